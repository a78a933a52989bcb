/*
 * Builds an access object whose two functions forward to the File functions; the lambdas capture
 * nothing, so copies of it share no state.
 */
#include "engine/sound/SoundFileAccess.h"

#include "platform/files/reading/FirstExistingRead.h"

SoundFileAccess SoundFileAccess::fileLayer()
{
    SoundFileAccess access;
    access.readWholeFile = [](const std::string& path, FileBuffer& buffer, std::int32_t& size, std::int32_t limit) {
        return File::readFileWithLimit(path, buffer, size, limit);
    };
    access.firstExisting = [](const std::vector<std::string>& paths) { return File::firstExistingResource(paths); };
    return access;
}

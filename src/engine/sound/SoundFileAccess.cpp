#include "engine/sound/SoundFileAccess.h"

SoundFileAccess SoundFileAccess::fileLayer()
{
    SoundFileAccess access;
    // The file layer's whole-file reads and its first-existing search are
    // not available yet: no resource file can be read until they are.
    access.readWholeFile = [](const std::string&, std::vector<std::uint8_t>& bytes, std::int64_t) {
        bytes.clear();
        return false;
    };
    access.firstExisting = [](const std::vector<std::string>&) { return std::string(); };
    return access;
}

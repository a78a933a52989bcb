#include "SaveFiles.h"

#include "SaveRoot.h"
#include "platform/routing/ResourceExistence.h"

namespace SaveFileManager {

namespace {

bool readInto(const std::string& path, FileBuffer& buffer, int32_t& size, std::string* usedPath, int32_t limit)
{
    if (!File::readFileWithLimit(path, buffer, size, limit) || !buffer) {
        buffer.reset();
        size = 0;
        return false;
    }
    if (usedPath)
        *usedPath = path;
    return true;
}

}  // namespace

bool readSaveFile(std::string_view name, FileBuffer& buffer, int32_t& size, std::string* usedPath, int32_t limit)
{
    buffer.reset();
    size = 0;
    if (name.empty())
        return false;

    // A file missing from the save is the normal case for lists the game
    // never rewrote, so it is looked up first instead of logged as a miss.
    const std::string savePath = currentSaveRoot() + std::string(name);
    if (File::exists(savePath) && readInto(savePath, buffer, size, usedPath, limit))
        return true;
    return readInto(std::string(baseSaveFolder) + std::string(name), buffer, size, usedPath, limit);
}

void onSaveFileWritten() {}

}  // namespace SaveFileManager

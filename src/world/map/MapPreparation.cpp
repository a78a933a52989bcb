/*
 * Turns map bytes or a map resource into a PreparedMap, with both routes ending in the parser with
 * tile-set loading on.
 */
#include "world/map/MapPreparation.h"

#include "platform/files/reading/WholeFileRead.h"

bool prepareMapFromBytes(const std::uint8_t* bytes, std::int32_t size, PreparedMap& out, const MapKeepGoing& keepGoing,
                         std::string_view fallbackFolder)
{
    // The parser writes `out` only on success, so without this a failed parse would leave the
    // previous map there.
    out.clear();
    return parseMapData(bytes, size, out, keepGoing, fallbackFolder, true);
}

bool prepareMapFile(std::string_view path, PreparedMap& out, const MapKeepGoing& keepGoing,
                    std::string_view fallbackFolder)
{
    out.clear();
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, MapFile::kMaxFileSize) || size < 1)
        return false;
    // The map keeps the buffer its tiles were read into.
    return parseMapFile(buffer, size, out, keepGoing, fallbackFolder, true);
}

/*
 * The path form reads the bytes and hands them to the other, which parses into a throwaway record.
 */
#include "world/map/MapValidation.h"

#include "platform/files/reading/WholeFileRead.h"
#include "world/map/MapParser.h"

bool validateMapFile(std::string_view path)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    // An empty file is refused before the parser sees it.
    if (!File::readFileWithLimit(path, buffer, size, MapFile::kMaxFileSize) || size < 1)
        return false;
    return validateMapBytes(reinterpret_cast<const std::uint8_t*>(buffer.get()), size);
}

bool validateMapBytes(const std::uint8_t* bytes, std::int32_t size)
{
    PreparedMap discarded;
    return parseMapData(bytes, size, discarded, {}, {}, false);
}

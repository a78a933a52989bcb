#include "IniResourceFile.h"

#include "INIReader.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/ResourceExistence.h"

#include <cstring>

std::int32_t readIniResourceFile(std::string_view path, INIReader& out, std::int32_t limit, std::int32_t caseMode)
{
    // Asked first so that a plain absence is not logged as a failed read.
    if (!File::exists(path))
        return IniResourceStatus::Missing;
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, limit) || !buffer || size < 0)
        return IniResourceStatus::Unreadable;
    if (size == 0)
        return IniResourceStatus::Empty;
    // The parser stops at the first NUL, which would silently drop the rest.
    if (std::memchr(buffer.get(), '\0', static_cast<std::size_t>(size)) != nullptr)
        return IniResourceStatus::Invalid;
    INIReader document = INIReader::fromText(buffer.get(), caseMode);
    if (document.parseError() != 0)
        return IniResourceStatus::Invalid;
    out = std::move(document);
    return IniResourceStatus::Loaded;
}

/*
 * Helpers for reading and writing numbered lists: the functions work on their arguments alone,
 * while the scope object opens a directory cache when built and closes it when destroyed, early
 * returns included.
 */
#include "actors/lists/ListFileCommon.h"

#include "npc/levels/StrictIniInt.h"
#include "platform/files/paths/DirectoryCache.h"
#include "platform/ini/INIReader.h"

#include <cstdio>

namespace ListFiles {

std::string sectionName(std::string_view prefix, std::int32_t index)
{
    char digits[16];
    // Three digits at least: 7 gives 007 and 1000 stays 1000. The buffer has room for the longest
    // 32-bit value.
    std::snprintf(digits, sizeof digits, "%03d", index);
    return std::string(prefix) + digits;
}

bool readCount(const INIReader& document, std::int32_t& count)
{
    // Read into a local, so a failed read leaves the caller's count as it was.
    std::int32_t value = 0;
    if (!readStrictIniInt(document, "Head", "Count", 0, kMaxSections, value))
        return false;
    count = value;
    return true;
}

std::int32_t contiguousSections(const INIReader& document, std::string_view prefix, std::int32_t limit)
{
    std::int32_t found = 0;
    while (found < limit && document.hasSection(sectionName(prefix, found)))
        ++found;
    return found;
}

bool acceptableBytes(std::string_view name, std::string_view bytes)
{
    return !name.empty() && !bytes.empty() && bytes.size() <= static_cast<std::size_t>(kReadLimit) &&
           bytes.find('\0') == std::string_view::npos;
}

DirectoryCacheScope::DirectoryCacheScope()
{
    File::beginDirectoryCacheScope();
}

DirectoryCacheScope::~DirectoryCacheScope()
{
    File::endDirectoryCacheScope();
}

}  // namespace ListFiles

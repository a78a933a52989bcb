#pragma once

// What the character and object list files share: the head's count, the
// numbered section names, the byte checks of lists handed in as bytes, and
// the directory-listing scope of a commit.
#include <cstdint>
#include <string>
#include <string_view>

class INIReader;

namespace ListFiles {

// The most sections a list holds and the largest list read.
inline constexpr std::int32_t kMaxSections = 4096;
inline constexpr std::int32_t kReadLimit = 16 * 1024 * 1024;

// "NPC000".."NPC999", then "NPC1000" and up (likewise for "OBJ").
std::string sectionName(std::string_view prefix, std::int32_t index);

// [Head] Count, written exactly (blanks around, an optional "-", digits),
// 0 to 4096; false for a missing key, an empty value or anything else.
bool readCount(const INIReader& document, std::int32_t& count);

// The number of sections present from index 0 on, stopping at the first
// gap or at `limit`.
std::int32_t contiguousSections(const INIReader& document, std::string_view prefix, std::int32_t limit);

// A list handed in as bytes needs a name and 1 byte to 16 MiB without a
// NUL; the bytes are then parsed as one NUL-terminated text.
bool acceptableBytes(std::string_view name, std::string_view bytes);

// Keeps directory listings cached for one commit on this thread.
class DirectoryCacheScope {
public:
    DirectoryCacheScope();
    ~DirectoryCacheScope();
    DirectoryCacheScope(const DirectoryCacheScope&) = delete;
    DirectoryCacheScope& operator=(const DirectoryCacheScope&) = delete;
};

}  // namespace ListFiles

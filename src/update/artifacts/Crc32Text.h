#pragma once

// The text forms of CRC-32 values: 8 hexadecimal digits, written in lower
// case, read in either case and lower-cased before any comparison; and comma
// lists of them, as the installed pack records keep them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace OnlineUpdate {

// Most CRC-32 values one list may hold (one per incremental chain element).
inline constexpr std::size_t kMaxCrc32ListItems = 64;

// Exactly 8 bytes, each 0-9, a-f or A-F.
bool isEightHexDigits(std::string_view text);

// 8 lower-case hexadecimal digits, leading zeros kept.
std::string formatCrc32Hex(std::uint32_t crc32);

// A comma list of CRC-32 texts, blanks around items allowed: each item
// lower-cased into `list`. An empty text is an empty list; a blank text is
// one empty item and fails. More than 64 items, or one bad item, fail and
// leave `list` empty.
bool parseCrc32List(std::string_view text, std::vector<std::string>& list);

}  // namespace OnlineUpdate

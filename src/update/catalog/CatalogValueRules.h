#pragma once

// The small rules catalog values are checked with. Pure functions of their
// text; none logs.

#include <cstdint>
#include <string_view>

namespace OnlineUpdate {

// A release name: an identifier (isValidCatalogIdentifier) that is also a
// valid pack folder name (isValidPackDirectoryName).
bool isValidReleaseName(std::string_view text);

// One or more ASCII digits and nothing else (no sign, no blank), at most
// 18446744073709551615. On false `value` is left unchanged.
bool parseDecimalUint64(std::string_view text, std::uint64_t& value);

// A prefix test with ASCII letters compared without regard to case.
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);

// The index of the first byte below 0x20 or equal to 0x7F, or npos.
std::size_t findControlCharacter(std::string_view text);

// The index of the first byte that is not 0-9, a-f or A-F, or npos.
std::size_t findNonHexDigit(std::string_view text);

// A plain text version: 1 to 128 bytes without a control byte.
bool isPlainTextVersion(std::string_view text);

// A display text (Name, Author): at most 256 bytes without a control byte.
bool isDisplayText(std::string_view text);

// "true", "yes", "on" or "1" in any letter case; anything else is false.
bool readCatalogBoolean(std::string_view text);

}  // namespace OnlineUpdate

#pragma once

#include <cstdint>
#include <string_view>

// Whole-text integer reads for values that must be one number and nothing
// else (saved counters, layout numbers). Both take optional leading white
// space, choose the base by prefix ("0x" or "0X" hexadecimal, a leading "0"
// octal, else decimal), allow only white space after the digits and check
// the 64-bit range before anything is narrowed. They never consult the
// locale. On failure `value` is left unchanged.

// No "-" (a "+" is taken, as C's unsigned conversion takes it).
bool parseUnsignedStrict(std::string_view text, std::uint64_t& value);
// One optional "+" or "-".
bool parseSignedStrict(std::string_view text, std::int64_t& value);

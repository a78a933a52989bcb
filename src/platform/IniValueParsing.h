#pragma once

#include <cstdint>
#include <string_view>

// Conversions of INI values shared by the INI documents. They follow the C
// library's text rules but never consult the process locale.

// Reads a leading integer the way C's strtoll does with base 0: leading
// whitespace, one optional sign, "0x"/"0X" for hexadecimal, a leading "0" for
// octal, and anything after the digits ignored ('12px' is 12, '08' is 0).
// False, with `value` untouched, when there are no digits or the number does
// not fit in 64 bits.
bool parseIntegerPrefix(std::string_view text, std::int64_t& value);

// "true", "yes", "on", "1" and "false", "no", "off", "0", in any ASCII case.
// False, with `value` untouched, for any other text.
bool parseBooleanWord(std::string_view text, bool& value);

#pragma once

#include <cstddef>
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

// The pieces of C number text that the signed, unsigned and floating readers
// share, so that all of them agree on blanks, signs and prefixes.

// The index after leading C whitespace and one optional sign; `negative`
// tells whether that sign was "-".
std::size_t skipBlanksAndSign(std::string_view text, bool& negative);

// Whether "0x" or "0X" starts at `at`.
bool isHexPrefix(std::string_view text, std::size_t at);

// The sign and digits of an integer text read as parseIntegerPrefix
// describes, the magnitude at most `positiveLimit`, or `negativeLimit` after
// a "-". False, with both outputs untouched, without digits or beyond the
// limit.
bool parseIntegerMagnitude(std::string_view text, std::uint64_t positiveLimit, std::uint64_t negativeLimit,
                           bool& negative, std::uint64_t& magnitude);

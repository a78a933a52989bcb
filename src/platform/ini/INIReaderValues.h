#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Value conversions of INIReader beyond those shared with IniDocument
// (IniValueParsing.h). They follow the C library's text rules but never
// consult the process locale, so a settings file reads and writes the same
// under any locale.

// Reads a leading unsigned number the way C's strtoull does with base 0:
// leading whitespace, one optional sign (a "-" negates modulo 2^64),
// "0x"/"0X" hexadecimal, leading-"0" octal, trailing text ignored. False,
// with `value` untouched, without digits or beyond 64 bits.
bool parseUnsignedPrefix(std::string_view text, std::uint64_t& value);

// Reads a leading floating number the way C's strtod does: leading
// whitespace, one optional sign, decimal or "0x" hexadecimal notation, "inf",
// "infinity" and "nan" in any case, trailing text ignored; then narrows it to
// float (beyond the float range it becomes an infinity). False, with `value`
// untouched, without a number or beyond the double range.
bool parseFloatPrefix(std::string_view text, float& value);

// A colour 0xAARRGGBB from one number or from "red,green,blue[,alpha]".
// A single number below 0x1000000 gets alpha 0xFF. In the list form the
// default's red, green and blue and alpha 255 are the starting point; a piece
// that is empty, not a number or above 255 keeps its channel; pieces after the
// fourth are ignored. An empty text or an unreadable single number gives
// `defaultColor`.
std::uint32_t parseColorValue(std::string_view text, std::uint32_t defaultColor);

// "red,green,blue", with ",alpha" appended only when alpha is not 255.
std::string formatColorValue(std::uint32_t color);

// Fixed notation with six decimals, as C's "%f" writes it ("1.500000").
std::string formatFloatFixed(float value);

#pragma once

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Text helpers used throughout the program. Texts are byte strings (UTF-8 by
// convention) and are never validated here. Nothing in this file depends on
// the process locale.

// printf-style formatting into a string. Numbers are always written as in
// the "C" locale. A null or unusable format gives an empty string.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Replaces every occurrence of `from`, left to right; the scan resumes after
// the inserted text, so inserted text is never searched again. An empty
// `from` leaves the text unchanged.
void replaceAll(std::string& text, std::string_view from, std::string_view to);

// Pieces between occurrences of `separator`; empty pieces are kept, so n
// separators give n + 1 pieces and an empty text gives one empty piece. An
// empty separator gives the whole text as the only piece.
std::vector<std::string> splitString(std::string_view text, std::string_view separator);

// Strict decimal: optional "-", at least one digit, nothing else, within the
// 32-bit range. On failure `value` is left unchanged.
bool parseInteger(std::string_view text, std::int32_t& value);

// The value of a hexadecimal digit ("0"-"9", "a"-"f", "A"-"F"), or -1.
int hexDigitValue(char c);

// Copy with "A" to "Z" lower-cased and every other byte unchanged.
std::string toLowerCopy(std::string_view text);

// Expands "%d" (next integer of the list) and "%%" only, for menu texts that
// come from data files. Fails, emptying `out`, on any other "%" form, on too
// few or too many integers, or on an empty format with integers.
bool formatIntegers(std::string_view format, std::span<const std::int32_t> integers, std::string& out);

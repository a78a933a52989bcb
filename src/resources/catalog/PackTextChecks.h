#pragma once

// Checks for text that a pack shows before it is activated (its description
// and release metadata): such text may come from an online catalog and must
// not carry control characters into the screens or logs that print it.

#include <string_view>

// True for a byte 0x00-0x08, 0x0B, 0x0C, 0x0E-0x1F or 0x7F, or the UTF-8
// form of U+0080 to U+009F (C2 80 to C2 9F). Tab, LF and CR are allowed.
bool containsControlCharacters(std::string_view text);

// The same check for a one-line field (a version): tab, LF and CR count as
// control characters too.
bool containsLineControlCharacters(std::string_view text);

// Well-formed UTF-8 without control characters.
bool isCleanText(std::string_view text);

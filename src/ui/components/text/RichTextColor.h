#pragma once

#include <cstdint>
#include <string_view>

// The value of a "<color=...>" tag in UI texts: a colour name or three or
// four comma-separated integers "r,g,b[,a]". Colours are 0xAARRGGBB.
//
// Names (any ASCII case) keep the alpha byte of `base`: red, green, blue,
// yellow, white, black; "default" is `base` itself. Numbers use their low
// eight bits (so -1 is 255); with three numbers the alpha comes from `base`.
// Blanks and tabs around the value and around each number are ignored.
//
// False, leaving `out` unchanged, for anything else: fewer than three or
// more than four numbers, an empty number, a malformed one, or one outside
// the signed 32-bit range. A bad tag value is never an error for the text
// that holds it; the caller simply keeps its colour.
bool parseRichTextColor(std::string_view value, std::uint32_t base, std::uint32_t& out);

#pragma once

#include <cstdint>
#include <string_view>

class INIReader;

// Reads a count that must be written exactly: optional blanks around it, an
// optional "-", then decimal digits only ("12a", "+12", "1e2" and "0x10" are
// refused, not read as their prefix). True with the value in `out` when it
// lies within [min, max]; otherwise false and `out` unchanged. Blanks are
// those of the C locale, whatever locale the program runs in.
bool readStrictIniInt(const INIReader& reader, std::string_view section, std::string_view key, std::int32_t min,
                      std::int32_t max, std::int32_t& out);

// The same check on a text.
bool parseStrictInt(std::string_view text, std::int32_t min, std::int32_t max, std::int32_t& out);

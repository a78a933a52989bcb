#pragma once

#include <cstdint>
#include <string_view>

class INIReader;

// The value readers of object sections that the general INI getters do not
// cover. None of them logs.
namespace ObjectIni {

// A count of milliseconds that must be written exactly: blanks (those of the
// C locale) around decimal digits only, within 64 bits. An empty text, a
// sign, any other character or an overflow gives `fallback`, so a broken
// value never turns into a huge or negative interval.
std::uint64_t parseStrictUnsigned64(std::string_view text, std::uint64_t fallback);
// The same on a key; `fallback` when the key is absent.
std::uint64_t readStrictUnsigned64(const INIReader& document, std::string_view section, std::string_view key,
                                   std::uint64_t fallback);

// An integer key (C integer text, as INIReader::getInteger reads it),
// clamped into 32 bits.
std::int32_t readInt32(const INIReader& document, std::string_view section, std::string_view key,
                       std::int32_t fallback);

}  // namespace ObjectIni

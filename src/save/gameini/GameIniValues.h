#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class INIReader;

// Number reads of the game manager's sections of "game.ini". A save may be
// edited by hand or damaged, so every value is read strictly (the whole
// value one number, see StrictIntegers.h); anything else reads as 0,
// silently, as an absent key does.

// A whole unsigned 64-bit number; 0 when absent or invalid.
std::uint64_t readUnsignedValue(const INIReader& document, std::string_view section, std::string_view key);
// A whole number from 0 to 2147483647; 0 when absent, invalid, negative or
// larger.
std::int32_t readNonNegativeInt(const INIReader& document, std::string_view section, std::string_view key);
// Deletes every key of the section, so that a writer that replaces the
// section leaves no key of an earlier write behind.
void removeSectionKeys(INIReader& document, std::string_view section);

// The prefix followed by the index in decimal ("Script7").
std::string indexedKey(std::string_view prefix, std::size_t index);

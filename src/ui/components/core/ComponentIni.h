#pragma once

#include "platform/ini/INIReader.h"

class Element;

#include <cstdint>
#include <optional>
#include <string_view>

// Reading of component INI files, shared by every component so that all of
// them apply the same limits to pack data.
namespace ComponentIni {

// The section every component INI file keeps its keys in.
inline constexpr std::string_view kInitSection = "Init";

// Component INI files are small; a larger file is treated as missing rather
// than parsed in part.
inline constexpr std::int32_t kMaxIniFileBytes = 1024 * 1024;

// The document of the component INI file at `resourcePath` (one leading
// separator allowed), read through the file layer and so never from outside
// the packs. Empty when the file is missing, empty, larger than the cap or the
// path is unusable; the file layer logs the miss.
std::optional<INIReader> readIniFile(std::string_view resourcePath);

// A 64-bit value clamped to the 32-bit range. Sums and products of sizes
// from pack files go through it, so a huge value saturates instead of wrapping.
std::int32_t clampToInt32(std::int64_t value);

// An integer key narrowed to 32 bits by clamping, so that a huge value in a
// pack file becomes the nearest representable size instead of wrapping.
// `current` is the default, as for every component key.
std::int32_t getInt32(const INIReader& ini, std::string_view section, std::string_view key, std::int32_t current);

// The same in section "Init".
inline std::int32_t getInitInt32(const INIReader& ini, std::string_view key, std::int32_t current)
{
    return ComponentIni::getInt32(ini, kInitSection, key, current);
}

// The element's place and size from "Left", "Top", "Width" and "Height" of
// section "Init"; a missing key keeps the element's value.
void readInitBounds(const INIReader& ini, Element& element);

// The largest text size a component INI file may ask for. A font size from a
// pack sizes glyph surfaces and, for labels that shrink their text, the
// number of layout passes; a real interface never needs more.
inline constexpr std::int32_t kMaxFontSize = 512;

// A font size from a pack, capped at kMaxFontSize. Sizes of 0 or less pass
// unchanged: each component gives them its own meaning.
std::int32_t capFontSize(std::int32_t size);

// The font size key `key` of section "Init", clamped to 32 bits and capped;
// `current` is the default.
std::int32_t getInitFontSize(const INIReader& ini, std::string_view key, std::int32_t current);

}  // namespace ComponentIni

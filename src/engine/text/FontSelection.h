#pragma once

#include "platform/files/reading/WholeFileRead.h"

#include <cstdint>
#include <string>
#include <vector>

// The game's text font comes from three layers: a pack may bring its own
// "font/font.ttf", the assets collection carries the engine font
// "engine/font/font.ttf", and the user may choose one of the extra fonts
// listed in the collection's "engine/font/fonts.ini" (the settings keep the
// chosen id, "default" for none). These functions only read and test files;
// installing the bytes (Engine::setFontData) is the caller's work. Any
// thread, but SDL's font library must be running for the font test.

// One selectable font.
struct FontListEntry {
    std::string id;    // what the settings store
    std::string name;  // what the player sees
    std::string file;  // below the collection's "engine/"; empty for the default entry
};

// Font bytes for Engine::setFontData; the caller takes both buffers over.
struct SelectedFontData {
    FileBuffer primary;
    std::int32_t primarySize = 0;
    FileBuffer fallback;
    std::int32_t fallbackSize = 0;
};

// The default entry first, then the usable entries of "engine/font/fonts.ini".
std::vector<FontListEntry> listAvailableFonts();

// The bytes of the listed font with this id, when they open as a font;
// otherwise false with an empty buffer and size 0.
bool loadListedFontData(const std::string& id, FileBuffer& bytes, std::int32_t& size);

// The pack's font alone when usePackFont and the pack brings one; else the
// chosen listed font with the engine font as its fallback; else the engine
// font alone.
SelectedFontData loadSelectedFontData(const std::string& id, bool usePackFont);

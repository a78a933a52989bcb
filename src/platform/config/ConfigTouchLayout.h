#pragma once

#include "ConfigSettings.h"

#include <array>
#include <cstdint>
#include <string_view>

class INIReader;

// The touch layout part of the settings file: section "TouchLayout" and one
// section "TouchLayout." + control name per touch control.
//
// Version 2 (what the program writes): SkillCount, SkillSlots (1-based slot
// numbers), MedicineCount. Version 1 (older files): Preset "Compact" with
// VisibleSkillSlots and MedicineEnabled. Both versions read the control
// sections (Anchor "BottomLeft"/"BottomRight", InsetX, InsetY, Diameter); any
// other version leaves the whole layout at its defaults.

// Reads a list such as "3, 1, 2": 1-based slot numbers 1 to 5 without
// repeats, separated by commas, blanks allowed around each number, at most
// five and at least `minimumCount`. The unnamed slots follow in ascending
// order. False, with `slots` untouched, for anything else.
bool parseSkillSlotList(std::string_view text, std::int32_t minimumCount,
                        std::array<std::int32_t, skillSlotCount>& slots);

// A fresh layout from the document; what fails its checks keeps its default.
TouchLayoutSettings readTouchLayout(const INIReader& document);

// Writes the layout as version 2, removing the version 1 keys and the
// placement keys of controls without a placement.
void writeTouchLayout(INIReader& document, const TouchLayoutSettings& layout);

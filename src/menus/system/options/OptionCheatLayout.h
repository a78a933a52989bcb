#pragma once

#include "engine/core/Rect.h"
#include "menus/system/options/OptionButtonLayout.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// The cheat panel's button column, top to bottom.
inline constexpr std::array<const char*, 8> kCheatButtonColumn{
    "cheatModeButton",         "invincibilityButton",      "runWithoutThewCostButton",  "restoreResourcesButton",
    "increaseMagicLevelButton", "increasePlayerLevelButton", "addMoneyButton", "cheatPanelBackButton"};

using CheatPanelLayout = std::map<std::string, OptionLayoutEntry>;

// Lays the cheat panel out in `area`: the title, the result label below it
// and the eight buttons as one centred column whose button height follows
// the area's height. `explicitEntries` are the parts the menu places itself;
// they keep their places, and when a computed button would overlap one the
// buttons between them are laid out again around it (or, without room for
// rows of 24 pixels, all eight buttons are stacked in one column). Worked
// in 64 bits; results beyond the 32-bit range are clamped.
CheatPanelLayout computeCheatPanelLayout(const Rect& area, const CheatPanelLayout& explicitEntries);

// Whether two of the rectangles overlap; rectangles without width or height
// never do, and touching edges do not count.
bool anyRectanglesOverlap(const std::vector<Rect>& rects);

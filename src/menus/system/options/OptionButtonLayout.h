#pragma once

#include "engine/core/Rect.h"

#include <cstdint>
#include <optional>

// Where a component of the settings panel goes: its rectangle and the font
// size of its caption (0: keep the font, or not a text button).
struct OptionLayoutEntry {
    Rect rect{0, 0, 0, 0};
    std::int32_t fontSize = 0;
};

// What the option block of the settings main page is laid out from: the
// panel, its return button (when it has one), the logical screen height,
// which of the optional buttons exist, and the anchor (the menu's own
// cheat-settings rectangle, when the block follows it).
struct MainButtonLayoutInput {
    Rect panel{0, 0, 0, 0};
    std::optional<Rect> returnButton;
    std::int32_t screenHeight = 0;
    bool hasTouch = false;
    bool hasTheme = false;
    bool hasAutomaticSave = false;
    std::optional<Rect> anchor;
};

// The rectangles the block gives its buttons; a button without an entry
// keeps its own. panelHeight is the panel's height afterwards.
struct MainButtonLayout {
    std::optional<OptionLayoutEntry> touchControls;
    std::optional<OptionLayoutEntry> cheatSettings;
    std::optional<OptionLayoutEntry> experienceMultiplier;
    std::optional<OptionLayoutEntry> theme;
    std::optional<OptionLayoutEntry> automaticSave;
    std::int32_t panelHeight = 0;
};

// Lays the option block out: one row of [touch controls | cheat settings |
// experience multiplier] 38 pixels above the panel's bottom (or just below
// the return button), and a second row of [theme | automatic save] 38
// pixels lower, which grows the panel, or on a short screen a row that ends
// 16 pixels left of the return button. With an anchor only the cheat
// settings and experience multiplier buttons are placed, sharing the
// anchor's rectangle. Integer arithmetic, divisions truncating; results
// beyond the 32-bit range are clamped.
MainButtonLayout computeMainButtonLayout(const MainButtonLayoutInput& input);

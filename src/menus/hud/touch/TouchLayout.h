#pragma once

// Where the on-screen touch controls are shown: the joystick, the attack,
// skill, jump, sit, medicine and minimap buttons and the group of four
// fast-interaction buttons. Their default rectangles come from the touch
// panels' menu files; the layout applies the user's touch layout settings
// (how many skill and medicine buttons, the skill slot order, placements
// made in the editor), keeps every control inside the layout area, clear of
// the other HUD elements and of each other, shrinks controls that find no
// free place, and reports which controls still conflict.
//
// Sizes are fractions of the layout unit U, the smaller side of the area;
// placements are normalised in 1/10000 of U, so that they survive a change
// of the screen size. Everything here is a pure function of its arguments:
// no state, no log, no engine; any thread may call it. The game controller
// lays out its touch panels with computeTouchLayoutWithFallback; the touch
// layout editor shows computeTouchLayout and stores dragged rectangles with
// normalizeTouchPlacement.

#include "engine/core/Rect.h"
#include "platform/config/ConfigSettings.h"
#include "platform/config/TouchControlNames.h"

#include <array>
#include <cstdint>
#include <vector>

// The touch controls by number (names: touchControlName). Controls 0 to 12
// are round; fastInteractionsControl (13) is the rectangular group.
namespace TouchControlId {
inline constexpr std::int32_t joystick = 0;
inline constexpr std::int32_t attackButton = 1;
inline constexpr std::int32_t firstSkillButton = 2;  // skill button positions 1 to 5: 2 to 6
inline constexpr std::int32_t jumpButton = 7;
inline constexpr std::int32_t sitButton = 8;
inline constexpr std::int32_t firstMedicineButton = 9;  // medicine buttons 1 to 3: 9 to 11
inline constexpr std::int32_t minimapButton = 12;
}  // namespace TouchControlId

inline constexpr std::size_t touchFastButtonCount = 4;

using TouchControlRects = std::array<Rect, static_cast<std::size_t>(touchControlCount)>;
using TouchControlFlags = std::array<bool, static_cast<std::size_t>(touchControlCount)>;
using TouchFastButtonRects = std::array<Rect, touchFastButtonCount>;

struct TouchLayoutInput {
    // What the controls must stay inside: the screen's safe area.
    Rect area;
    // Each control's default rectangle from its panel; an empty one means
    // the control does not exist. The group's entry (13) is not read: the
    // group is the union of its buttons.
    TouchControlRects defaultRects{};
    // The four fast-interaction buttons' default rectangles.
    TouchFastButtonRects fastButtonRects{};
    // The other HUD windows' interactive elements, kept clear of; empty ones
    // are ignored.
    std::vector<Rect> obstacles;
};

struct TouchLayoutResult {
    // Where each control is shown; empty: not shown.
    TouchControlRects controlRects{};
    // The fast-interaction buttons inside controlRects[13].
    TouchFastButtonRects fastButtonRects{};
    // The control is shown and the settings hold a placement for it (usable
    // or not).
    TouchControlFlags customApplied{};
    // The control found no free place, its placement was rejected, or it
    // ends outside the area, on an obstacle or on another control.
    TouchControlFlags conflict{};
    // Some control was moved, resized or given up by the placement.
    bool changed = false;
    // No conflict at all.
    bool valid = false;

    bool operator==(const TouchLayoutResult&) const = default;
};

// The layout for the input and settings. Unusable settings are repaired:
// the skill count is used clamped to 3..5, the medicine count to 0..3, and a
// skill slot order that is no permutation of 0..4 as the identity. An area
// reaching past the 32-bit coordinate range counts only up to its end, so
// that every rectangle placed in it has 32-bit edges; an area without size
// gives the all-zero result, which is not valid.
TouchLayoutResult computeTouchLayout(const TouchLayoutInput& input, const TouchLayoutSettings& settings);

// The game's layout: computeTouchLayout, and when that has conflicts, again
// without any of the user's placements and then with one medicine button
// fewer at a time until it has none. The last result, valid or not.
TouchLayoutResult computeTouchLayoutWithFallback(const TouchLayoutInput& input, const TouchLayoutSettings& settings);

// The placement that puts a control of this rectangle at this place of the
// area, anchored to the nearer side (the left one for a centre exactly in the
// middle). All zero when the area has no size.
TouchControlPlacement normalizeTouchPlacement(const Rect& rect, const Rect& area);

// The building blocks of the layout, for the editor's own drawing and checks.
// Whether two shapes overlap with `margin` between them (a round shape is the
// circle centred in its rectangle; empty rectangles overlap nothing; touching
// shapes do not overlap).
bool touchShapesOverlap(const Rect& a, bool aIsRect, const Rect& b, bool bIsRect, std::int32_t margin);
// The smallest rectangle holding the non-empty ones; all zero when none is.
Rect unionOfRects(const TouchFastButtonRects& rects);
// A rectangle of width `width` centred on `rect`, its height by the aspect of
// `rect` (at least 1).
Rect centredRectOfWidth(const Rect& rect, std::int32_t width);

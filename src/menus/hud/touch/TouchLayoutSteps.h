#pragma once

// The steps of computeTouchLayout, one file each, in the order the layout
// runs them. Used by the layout's own files only.

#include "menus/hud/touch/TouchGeometry.h"
#include "menus/hud/touch/TouchLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace TouchLayoutSteps {

using TouchGeometry::Box;
using ControlBoxes = std::array<Box, static_cast<std::size_t>(touchControlCount)>;
using FastButtonBoxes = std::array<Box, touchFastButtonCount>;

// What every step reads besides the settings.
struct LayoutFrame {
    // The area, cut where it would reach past the 32-bit coordinate range,
    // so that every rectangle placed inside it has 32-bit edges.
    Box area;
    std::int64_t unit = 0;  // U, the smaller side of the area
    std::int64_t gap = 0;   // kept between a control being placed and anything else
    std::vector<Box> obstacles;  // the non-empty obstacles, in input order
};

// The frame of the input; its unit is 0 or less when the area has no size.
LayoutFrame layoutFrameOf(const TouchLayoutInput& input);

// The fast-interaction buttons stacked in ascending y (equal y in index
// order): each non-empty one starts below the one before it.
FastButtonBoxes stackFastButtons(const TouchFastButtonRects& buttons);

// The rectangles the controls start from: the defaults, the stacked group as
// control 13, the skill buttons in the settings' slot order and count, and
// the medicine buttons in free skill places or their fixed places.
ControlBoxes workingRects(const TouchLayoutInput& input, const TouchLayoutSettings& settings, const LayoutFrame& frame,
                          const Box& group);

// How many positions and widths one layout may try in all. A real screen
// needs some tens of thousands (forty obstacles crowding the right half of
// 1920 x 1080: about 90,000), a control that shrinks on a fully crowded
// screen a few million at most; only absurd areas (2^31 x 3 pixels, say)
// reach it, and then the controls still to be placed are given up as if no
// place were free, instead of searching for hours.
inline constexpr std::int64_t placementBudget = std::int64_t{1} << 22;

// Where control `id` goes when started from `working`, keeping clear of the
// obstacles and of the controls placed so far (the non-empty entries of
// `placed`); nothing when it finds no free place even at its smallest width,
// or when the search spends the rest of `budget`.
std::optional<Box> placeControl(std::int32_t id, const Box& working, const LayoutFrame& frame,
                                const ControlBoxes& placed, std::int64_t& budget);

// Moves the shown controls that have a placement in the settings to it, or
// flags the placement as a conflict when it is unusable.
void applyCustomPlacements(const TouchLayoutSettings& settings, const LayoutFrame& frame, TouchLayoutResult& result);

// The fast-interaction buttons mapped from the stacked group into the
// group's placed rectangle.
void mapFastButtons(const FastButtonBoxes& stacked, const Box& group, TouchLayoutResult& result);

// Flags every control outside the area, on an obstacle or on another control.
void flagFinalConflicts(const LayoutFrame& frame, TouchLayoutResult& result);

}  // namespace TouchLayoutSteps

#pragma once

#include "engine/core/Rect.h"
#include "menus/control/focus/UIFocusDirection.h"

#include <cstdint>
#include <optional>

// How well a candidate rectangle fits a move from the current one in a
// direction; smaller is better, key by key: outside the 45-degree cone,
// squared edge gap, cross-axis gap, squared centre distance, index. The
// focus scopes' spatial search and the menu controller's move between
// windows rank their candidates this way.
struct FocusCandidateScore {
    std::int64_t index = 0;  // the candidate's position, as the caller passed it
    std::int64_t centreDistanceSquared = 0;
    std::int64_t crossGap = 0;     // separation across the direction; 0 when the spans overlap or touch
    std::int64_t gapSquared = 0;   // edge gap in the direction squared, plus the cross gap squared
    std::int32_t outsideCone = 0;  // 1 when the candidate lies more across than along the direction

    bool operator==(const FocusCandidateScore&) const = default;
};

// A rectangle with 64-bit edges: a search origin may lie past the 32-bit
// range (the strip beyond the far edge of rectangles that reach it).
struct WideRect {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t w = 0;
    std::int64_t h = 0;
};

inline WideRect widen(const Rect& rect)
{
    return {rect.x, rect.y, rect.w, rect.h};
}

// No value when the candidate's centre does not lie strictly in the
// direction, or for a direction outside 0-3. Rectangles are in
// logical-screen pixels; the arithmetic is 64-bit and saturates, so
// rectangles at the 32-bit limits neither wrap nor overflow.
std::optional<FocusCandidateScore> scoreDirectionalCandidate(const Rect& current, const Rect& candidate,
                                                             UIFocusDirection direction, std::int64_t index);
std::optional<FocusCandidateScore> scoreDirectionalCandidate(const WideRect& current, const WideRect& candidate,
                                                             UIFocusDirection direction, std::int64_t index);

// Whether `candidate` ranks strictly before `best`. Keeping the best of a
// list with it lets the first of equal scores win.
bool isCloserCandidate(const FocusCandidateScore& candidate, const FocusCandidateScore& best);

/*
 * Turns a pair of rectangles and a direction into a sortable score, or into no value when the
 * candidate does not lie that way. The 32-bit overload widens its rectangles and hands over to the
 * 64-bit one, which measures centre offsets and edge separations, then squares and adds them with
 * saturating helpers. isCloserCandidate compares two finished scores, so a caller scores each
 * candidate first and keeps the best. Nothing is stored between calls.
 */
#include "menus/control/focus/FocusCandidateScore.h"

#include <cstdlib>
#include <limits>
#include <tuple>

namespace {

constexpr std::int64_t kMaxScore = std::numeric_limits<std::int64_t>::max();
// The largest value whose square fits in 64 signed bits.
constexpr std::int64_t kMaxSquareRoot = 3037000499;

// Tests the magnitude before multiplying, because signed overflow is undefined: 3037000499 is
// still squared, 3037000500 already gives kMaxScore.
std::int64_t saturatingSquare(std::int64_t value)
{
    const std::int64_t magnitude = std::llabs(value);
    return magnitude > kMaxSquareRoot ? kMaxScore : magnitude * magnitude;
}

// b must not be negative, or kMaxScore - b would itself overflow; the callers here pass only
// squares.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    return a > kMaxScore - b ? kMaxScore : a + b;
}

// Integer division rounds toward zero, as for a 32-bit centre; the sum is
// 64-bit, so a rectangle at the 32-bit limit keeps its true centre. Wide
// rectangles stay far enough inside the 64-bit range for the sums to fit.
std::int64_t spanCentre(std::int64_t origin, std::int64_t size)
{
    return origin + size / 2;
}

// The distance between two spans along one axis; 0 when they overlap or touch.
std::int64_t spanSeparation(std::int64_t currentStart, std::int64_t currentSize, std::int64_t candidateStart,
                            std::int64_t candidateSize)
{
    const std::int64_t currentEnd = currentStart + currentSize;
    const std::int64_t candidateEnd = candidateStart + candidateSize;
    // Spans 0 to 10 and 15 to 20 give 5 in either order; a span starting exactly at 10 falls
    // through to 0.
    if (candidateStart > currentEnd)
        return candidateStart - currentEnd;
    if (candidateEnd < currentStart)
        return currentStart - candidateEnd;
    return 0;
}

}  // namespace

std::optional<FocusCandidateScore> scoreDirectionalCandidate(const Rect& current, const Rect& candidate,
                                                             UIFocusDirection direction, std::int64_t index)
{
    return scoreDirectionalCandidate(widen(current), widen(candidate), direction, index);
}

std::optional<FocusCandidateScore> scoreDirectionalCandidate(const WideRect& current, const WideRect& candidate,
                                                             UIFocusDirection direction, std::int64_t index)
{
    const std::int64_t dx = spanCentre(candidate.x, candidate.w) - spanCentre(current.x, current.w);
    const std::int64_t dy = spanCentre(candidate.y, candidate.h) - spanCentre(current.y, current.h);
    const std::int64_t horizontal = spanSeparation(current.x, current.w, candidate.x, candidate.w);
    const std::int64_t vertical = spanSeparation(current.y, current.h, candidate.y, candidate.h);

    std::int64_t primary = 0;
    std::int64_t gap = 0;
    std::int64_t crossGap = 0;
    // Measured between centres and used only for the cone test, so a wide neighbour can have a
    // crossGap of 0 and still be outside the cone.
    std::int64_t crossCentre = 0;
    switch (direction) {
    case UIFocusDirection::Up:
        primary = -dy;
        // With current y 100, candidate y 50 and both heights 20, the gap is 100 - 70 = 30, while
        // primary is 50.
        gap = current.y - (candidate.y + candidate.h);
        crossGap = horizontal;
        crossCentre = std::llabs(dx);
        break;
    case UIFocusDirection::Down:
        primary = dy;
        gap = candidate.y - (current.y + current.h);
        crossGap = horizontal;
        crossCentre = std::llabs(dx);
        break;
    case UIFocusDirection::Left:
        primary = -dx;
        gap = current.x - (candidate.x + candidate.w);
        crossGap = vertical;
        crossCentre = std::llabs(dy);
        break;
    case UIFocusDirection::Right:
        primary = dx;
        gap = candidate.x - (current.x + current.w);
        crossGap = vertical;
        crossCentre = std::llabs(dy);
        break;
    default:
        return std::nullopt;
    }
    // Equal centres are rejected too, so a rectangle never becomes a candidate for a move from
    // itself.
    if (primary <= 0)
        return std::nullopt;
    // Overlapping rectangles give a negative gap; unclamped, -30 would square to 900 and rank an
    // overlap like a distant candidate.
    if (gap < 0)
        gap = 0;

    FocusCandidateScore score;
    score.index = index;
    score.centreDistanceSquared = saturatingAdd(saturatingSquare(dx), saturatingSquare(dy));
    score.crossGap = crossGap;
    score.gapSquared = saturatingAdd(saturatingSquare(gap), saturatingSquare(crossGap));
    // A candidate exactly on the 45-degree line is inside.
    score.outsideCone = primary < crossCentre ? 1 : 0;
    return score;
}

bool isCloserCandidate(const FocusCandidateScore& candidate, const FocusCandidateScore& best)
{
    // The order of the tie is the ranking: any candidate inside the cone beats a nearer one
    // outside it, and the index decides only when all else is equal.
    return std::tie(candidate.outsideCone, candidate.gapSquared, candidate.crossGap, candidate.centreDistanceSquared,
                    candidate.index) <
           std::tie(best.outsideCone, best.gapSquared, best.crossGap, best.centreDistanceSquared, best.index);
}

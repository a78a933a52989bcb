// The spatial ranking of focus candidates.
#include "menus/control/focus/FocusCandidateScore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr Rect kCurrent{100, 100, 20, 20};  // centre (110, 110)

std::optional<FocusCandidateScore> score(const Rect& candidate, UIFocusDirection direction, std::int64_t index = 0)
{
    return scoreDirectionalCandidate(kCurrent, candidate, direction, index);
}

TEST(FocusCandidateScoreTest, WhatLiesInADirection)
{
    struct Case {
        const char* what;
        Rect candidate;
        UIFocusDirection direction;
        bool inDirection;
        std::int32_t outsideCone;
    };
    const Case cases[] = {
        {"straight below", {100, 300, 20, 20}, UIFocusDirection::Down, true, 0},
        {"straight above", {100, 0, 20, 20}, UIFocusDirection::Up, true, 0},
        {"left", {0, 100, 20, 20}, UIFocusDirection::Left, true, 0},
        {"right", {300, 100, 20, 20}, UIFocusDirection::Right, true, 0},
        {"below is not up", {100, 300, 20, 20}, UIFocusDirection::Up, false, 0},
        {"right is not left", {300, 100, 20, 20}, UIFocusDirection::Left, false, 0},
        // The centre decides, not the rectangle: a level centre is in neither
        // vertical direction even when the rectangle reaches below.
        {"level centre, taller, down", {100, 90, 20, 40}, UIFocusDirection::Down, false, 0},
        {"level centre, taller, up", {100, 90, 20, 40}, UIFocusDirection::Up, false, 0},
        {"level centre is right", {200, 90, 20, 40}, UIFocusDirection::Right, true, 0},
        // The 45-degree line belongs to the cone.
        {"on the 45-degree line", {150, 150, 20, 20}, UIFocusDirection::Down, true, 0},
        {"just past it", {151, 150, 20, 20}, UIFocusDirection::Down, true, 1},
        {"far to the side", {300, 130, 20, 20}, UIFocusDirection::Down, true, 1},
        {"direction 4", {100, 300, 20, 20}, static_cast<UIFocusDirection>(4), false, 0},
        {"direction -1", {100, 300, 20, 20}, static_cast<UIFocusDirection>(-1), false, 0},
    };
    for (const Case& c : cases) {
        const auto result = score(c.candidate, c.direction);
        ASSERT_EQ(result.has_value(), c.inDirection) << c.what;
        if (result) {
            EXPECT_EQ(result->outsideCone, c.outsideCone) << c.what;
        }
    }
}

TEST(FocusCandidateScoreTest, TheFieldsOfOneScore)
{
    // Below and to the right, the spans apart on both axes.
    const auto result = score({130, 160, 10, 10}, UIFocusDirection::Down, 7);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->index, 7);
    EXPECT_EQ(result->centreDistanceSquared, 25 * 25 + 55 * 55);  // dx 25, dy 55
    EXPECT_EQ(result->crossGap, 10);                              // 130 - 120
    EXPECT_EQ(result->gapSquared, 40 * 40 + 10 * 10);             // 160 - 120, then the cross gap
    EXPECT_EQ(result->outsideCone, 0);

    // Overlapping or touching spans have no cross gap; an overlap in the
    // direction has no gap.
    const auto touching = score({120, 115, 20, 40}, UIFocusDirection::Down);
    ASSERT_TRUE(touching);
    EXPECT_EQ(touching->crossGap, 0);
    EXPECT_EQ(touching->gapSquared, 0);
}

TEST(FocusCandidateScoreTest, TheRankingKeys)
{
    struct Case {
        const char* what;
        Rect winner;
        Rect loser;
        UIFocusDirection direction;
    };
    const Case cases[] = {
        // Straight below but far beats near but more to the side than below.
        {"the cone first", {100, 400, 20, 20}, {200, 150, 20, 20}, UIFocusDirection::Down},
        // Both in the cone: the smaller edge gap wins though its centre is farther.
        {"then the edge gap", {100, 125, 20, 200}, {100, 180, 20, 20}, UIFocusDirection::Down},
        {"the same to the left", {-180, 100, 275, 20}, {50, 100, 20, 20}, UIFocusDirection::Left},
        // The same squared gap (5 * 5 + 0 against 3 * 3 + 4 * 4): the smaller cross gap.
        {"then the cross gap", {100, 125, 20, 20}, {124, 123, 20, 60}, UIFocusDirection::Down},
        // Same gaps: the nearer centre.
        {"then the centre", {100, 200, 20, 20}, {110, 200, 20, 20}, UIFocusDirection::Down},
    };
    for (const Case& c : cases) {
        const auto winner = score(c.winner, c.direction, 1);
        const auto loser = score(c.loser, c.direction, 0);
        ASSERT_TRUE(winner && loser) << c.what;
        EXPECT_TRUE(isCloserCandidate(*winner, *loser)) << c.what;
        EXPECT_FALSE(isCloserCandidate(*loser, *winner)) << c.what;
    }
    // Equal but for the index: the lower index, and never strictly closer to itself.
    const auto first = score({100, 200, 20, 20}, UIFocusDirection::Down, 2);
    const auto second = score({100, 200, 20, 20}, UIFocusDirection::Down, 3);
    EXPECT_TRUE(isCloserCandidate(*first, *second));
    EXPECT_FALSE(isCloserCandidate(*first, *first));
}

TEST(FocusCandidateScoreTest, RectanglesAtTheLimitsNeitherWrapNorOverflow)
{
    constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
    const Rect huge{kInt32Min, kInt32Min, kInt32Max, kInt32Max};  // centre near -2^30
    const auto far = scoreDirectionalCandidate(huge, {kInt32Max - 1, kInt32Max - 1, 1, 1}, UIFocusDirection::Right, 0);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->centreDistanceSquared, std::numeric_limits<std::int64_t>::max()) << "saturated";
    EXPECT_GT(far->gapSquared, 0);
    // The centre of a rectangle at the right limit stays to the right.
    const Rect farRight{kInt32Max, 0, kInt32Max, 10};
    const auto edge = scoreDirectionalCandidate({0, 0, 10, 10}, farRight, UIFocusDirection::Right, 0);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->crossGap, 0);
    EXPECT_FALSE(scoreDirectionalCandidate({0, 0, 10, 10}, farRight, UIFocusDirection::Left, 0));
}

}  // namespace

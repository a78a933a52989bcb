// The isometric grid: neighbours, tile and pixel conversions both ways,
// position normalising and the two distances.
#include "world/element/GameElement.h"
#include "world/geometry/MapGeometry.h"

#include "WorldPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <queue>
#include <random>
#include <vector>

namespace {

// Holds each grid function to an answer reached another way: small tables fix the edge cases, then
// sweeps and seeded random inputs compare results with a full computation, a search over diamonds
// or a breadth-first walk. A tile is 64 pixels wide and 32 high, rows are 16 pixels apart and odd
// rows sit 32 pixels further right, so many cases start from both row parities. neighborTile has
// its own tests, because the search and distance tests build their expected answers from it.
// Results past the int32 range are expected to stop at its limits.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The pixel vector of one step in each direction, whatever the row parity.
const PointI kStepVector[8] = {{0, 32}, {-32, 16}, {-64, 0}, {-32, -16}, {0, -32}, {32, -16}, {64, 0}, {32, 16}};

TEST(MapGeometryNeighbourTest, TableCases)
{
    struct Case {
        TileCoord tile;
        int direction;
        TileCoord expected;
    };
    // Directions start at 0, two rows straight down, and turn clockwise on screen. For a diagonal
    // step the column change depends on parity: direction 1 moves a column left from row 0 but
    // keeps the column from row 1. At the limits each coordinate is held on its own, so direction
    // 7 from (kMax, 1) still reaches row 2.
    const Case cases[] = {
        {{0, 0}, 1, {-1, 1}},
        {{0, 1}, 1, {0, 2}},
        {{0, -1}, 7, {1, 0}},  // row -1 counts as odd
        {{0, -1}, 3, {0, -2}},
        {{0, -2}, 5, {0, -3}},
        {{4, 4}, 8, {4, 6}},    // only the low three bits count
        {{4, 4}, 9, {3, 5}},
        {{4, 4}, -1, {4, 5}},   // -1 is direction 7
        {{kMax, kMax}, 0, {kMax, kMax}},
        {{kMax, 1}, 7, {kMax, 2}},
        {{kMax, 0}, 6, {kMax, 0}},
        {{kMin, kMin}, 4, {kMin, kMin}},
        {{kMin, 0}, 1, {kMin, 1}},
        {{kMin, kMin + 1}, 3, {kMin, kMin}},
        {{kMin, 2}, 2, {kMin, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(neighborTile(c.tile, c.direction), c.expected) << c.tile << " direction " << c.direction;
}

TEST(MapGeometryNeighbourTest, EachStepHasItsPixelVectorAndTheOppositeStepReturns)
{
    for (std::int32_t y = -5; y <= 5; ++y) {
        for (std::int32_t x = -3; x <= 3; ++x) {
            const TileCoord tile{x, y};
            for (int d = 0; d < 8; ++d) {
                const TileCoord next = neighborTile(tile, d);
                EXPECT_EQ(tileToPixelOffsetRounded(next, tile, {}, {}), kStepVector[d]) << tile << " direction " << d;
                // d + 4 runs up to 11, which relies on only the low three bits counting: 7 + 4
                // becomes direction 3. The tiles stay far from the int32 limits, where a held step
                // would not lead back.
                EXPECT_EQ(neighborTile(next, d + 4), tile) << tile << " direction " << d;
                EXPECT_EQ(neighborTile(tile, d + 8), next);
            }
        }
    }
}

TEST(MapGeometryNeighbourTest, FindAcceptedTileAroundTriesTheTileThenDirectionsInOrder)
{
    const TileCoord centre{4, 7};
    std::vector<TileCoord> asked;
    // Makes a predicate that records every tile it is asked about in the shared list. The accepted
    // tiles are captured by value, as the parameter is gone by the time the predicate runs.
    const auto acceptOnly = [&asked](std::vector<TileCoord> accepted) {
        return [&asked, accepted](TileCoord tile) {
            asked.push_back(tile);
            for (const TileCoord& a : accepted)
                if (a == tile)
                    return true;
            return false;
        };
    };

    EXPECT_FALSE(findAcceptedTileAround(centre, {}).has_value());
    EXPECT_EQ(findAcceptedTileAround(centre, acceptOnly({centre, neighborTile(centre, 0)})), centre);

    asked.clear();
    // Direction 5 is listed first, yet 3 wins because the search goes by direction. It stops at
    // the first match after five questions: the centre and directions 0 to 3.
    EXPECT_EQ(findAcceptedTileAround(centre, acceptOnly({neighborTile(centre, 5), neighborTile(centre, 3)})),
              neighborTile(centre, 3));
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0], centre);
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(asked[static_cast<std::size_t>(d) + 1], neighborTile(centre, d));

    asked.clear();
    EXPECT_FALSE(findAcceptedTileAround(centre, acceptOnly({neighborTile(neighborTile(centre, 0), 0)})).has_value());
    EXPECT_EQ(asked.size(), 9u) << "no wider search than the eight neighbours";
}

TEST(MapGeometryPixelTest, TileToPixelOffsetAndItsRounding)
{
    EXPECT_EQ(tileToPixelOffset({1, 1}, {0, 0}, {}, {}), (PointF{96.0f, 16.0f}));
    EXPECT_EQ(tileToPixelOffset({0, 0}, {0, 1}, {}, {}), (PointF{-32.0f, -16.0f}));
    EXPECT_EQ(tileToPixelOffset({-1, -1}, {0, 0}, {}, {}), (PointF{-32.0f, -16.0f}));
    // The origin pixel is added and the origin offset subtracted: 128 + 400 - 0.25 across and 0 +
    // 300 + 0.5 down.
    EXPECT_EQ(tileToPixelOffset({2, 0}, {0, 0}, {400, 300}, {0.25f, -0.5f}), (PointF{527.75f, 300.5f}));

    struct Case {
        PointF originOffset;
        PointI expected;
    };
    // Halves go up, for negative values too; NaN gives 0.
    const Case cases[] = {
        {{0.5f, -0.5f}, {0, 1}},
        {{-0.5f, 0.5f}, {1, 0}},
        {{1.5f, -1.5f}, {-1, 2}},
        {{0.49f, -0.51f}, {0, 1}},
        {{std::nanf(""), std::nanf("")}, {0, 0}},
    };
    // The offset is subtracted before rounding, so 1.5 becomes -1.5 and goes up to -1, while -1.5
    // becomes 1.5 and gives 2.
    for (const Case& c : cases)
        EXPECT_EQ(tileToPixelOffsetRounded({0, 0}, {0, 0}, {}, c.originOffset), c.expected)
            << c.originOffset.x << ", " << c.originOffset.y;

    // Far-apart tiles clamp instead of wrapping.
    EXPECT_EQ(tileToPixelOffsetRounded({kMax, kMax}, {kMin, kMin}, {}, {}), (PointI{kMax, kMax}));
    EXPECT_EQ(tileToPixelOffsetRounded({kMin, kMin}, {kMax, kMax}, {}, {}), (PointI{kMin, kMin}));
    EXPECT_EQ(tileToPixelOffsetRounded({0, 0}, {0, 0}, {}, {-3.0e38f, 3.0e38f}), (PointI{kMax, kMin}));
}

// The whole-number pixel vector equals the rounded offset from a zero
// origin: every pair within a large map's reach from both row parities,
// and random pairs out to the int32 limits, where both saturate.
TEST(MapGeometryPixelTest, PixelVectorIsTheRoundedOffsetOfAZeroOrigin)
{
    for (const TileCoord origin : {TileCoord{300, 600}, TileCoord{300, 601}})
        for (std::int32_t dy = -600; dy <= 600; ++dy)
            for (std::int32_t dx = -300; dx <= 300; ++dx) {
                const TileCoord tile{origin.x + dx, origin.y + dy};
                ASSERT_EQ(tilePixelVector(tile, origin), tileToPixelOffsetRounded(tile, origin, {}, {}))
                    << dx << ", " << dy << " from row " << origin.y;
            }
    std::mt19937 random(3132);
    // With a reach of 1 << 20 the vectors fit an int32: at most 1 << 21 columns times 64 is 1 <<
    // 27. From 1 << 26 on columns can saturate, and from 1 << 27 on rows clearly can as well. The
    // last reach is kMax, whose negative still fits; kMin itself is left to the pairs below.
    for (const std::int32_t reach : {1 << 20, 1 << 26, 1 << 27, kMax}) {
        std::uniform_int_distribution<std::int32_t> coordinate(-reach, reach);
        for (int i = 0; i < 20000; ++i) {
            const TileCoord tile{coordinate(random), coordinate(random)};
            const TileCoord origin{coordinate(random), coordinate(random)};
            ASSERT_EQ(tilePixelVector(tile, origin), tileToPixelOffsetRounded(tile, origin, {}, {}))
                << tile.x << ", " << tile.y << " from " << origin.x << ", " << origin.y;
        }
    }
    for (const std::int32_t a : {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax})
        for (const std::int32_t b : {kMin, -1, 0, 1, kMax}) {
            const TileCoord tile{a, b};
            // Swapping the coordinates gives the two axes opposite signs, so one can stop at kMin
            // while the other stops at kMax.
            const TileCoord origin{b, a};
            EXPECT_EQ(tilePixelVector(tile, origin), tileToPixelOffsetRounded(tile, origin, {}, {}))
                << a << ", " << b;
        }
}

// Every anchor of a row equals the full computation of its tile, whether
// it was stepped or computed: halves, offsets that only just miss a half,
// tiny and huge offsets, NaN, positions near and past the stepping limit
// and rows that reach the int32 clamp.
TEST(MapGeometryPixelTest, RowAnchorsMatchEachTilesOwn)
{
    struct Case {
        const char* label;
        std::int32_t row;
        std::int32_t firstColumn;
        std::int32_t endColumn;
        TileCoord origin;
        PointI originPixel;
        PointF originOffset;
    };
    // The nearest floats on either side of one half. Adding 0.5 in float to the lower one rounds
    // to exactly 1, so careless rounding would be off by a pixel.
    const float justOverHalf = std::nextafter(0.5f, 1.0f);
    const float justUnderHalf = std::nextafter(0.5f, 0.0f);
    // Some rows are placed by their pixels: starting at (1 << 26) - 64 * 40, column 40 lands on 1
    // << 26 exactly. The last one crosses the int32 clamp within the row, since column 33554432
    // times 64 is one more than kMax.
    const Case cases[] = {
        {"camera at rest, even row", 40, 10, 60, {35, 41}, {320, 240}, {0.0f, 0.0f}},
        {"odd row against an even camera row", 41, 10, 60, {35, 40}, {320, 240}, {13.4f, -7.6f}},
        {"negative columns", -3, -40, 5, {0, 0}, {320, 240}, {-0.5f, 0.5f}},
        {"half offsets", 7, 0, 30, {3, 3}, {0, 0}, {0.5f, -0.5f}},
        {"odd halves", 8, 0, 30, {3, 3}, {0, 0}, {31.5f, -15.5f}},
        {"just over a half", 9, 0, 30, {1, 2}, {0, 0}, {justOverHalf, -justOverHalf}},
        {"just under a half", 9, 0, 30, {1, 2}, {0, 0}, {justUnderHalf, -justUnderHalf}},
        {"just over a half far out", 2, 0, 40, {0, 0}, {(1 << 26) - 64 * 40, 0}, {-justOverHalf, 0.0f}},
        {"just over a half past the limit", 2, 0, 40, {0, 0}, {1 << 30, 0}, {justOverHalf, 0.0f}},
        {"just over a half, crossing the limit", 2, -40, 40, {0, 0}, {1 << 26, 0}, {-justOverHalf, 0.0f}},
        {"tiny offset", 5, -10, 10, {0, 0}, {0, 0}, {1.0e-30f, -1.0e-30f}},
        {"denormal offset", 5, -10, 10, {0, 0}, {0, 0}, {-1.0e-44f, 1.0e-44f}},
        {"large offset with a fraction", 4, 0, 20, {0, 0}, {0, 0}, {4194304.5f, 0.0f}},
        {"offset at the limit", 4, 0, 20, {0, 0}, {0, 0}, {16777216.0f, 0.0f}},
        {"huge offset", 4, 0, 20, {0, 0}, {0, 0}, {-3.0e38f, 3.0e38f}},
        {"infinite offset", 4, 0, 20, {0, 0}, {0, 0}, {std::numeric_limits<float>::infinity(), 0.0f}},
        {"NaN offset", 4, 0, 20, {0, 0}, {0, 0}, {std::nanf(""), std::nanf("")}},
        {"row reaching the upper clamp", 0, kMax - 30, kMax, {0, 0}, {0, 0}, {0.0f, 0.0f}},
        {"row reaching the lower clamp", 1, kMin, kMin + 30, {kMax, 0}, {kMax, 0}, {0.5f, 0.0f}},
        {"row crossing the clamp", 0, 33554400, 33554500, {0, 0}, {0, 0}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const TileRowAnchors anchors(c.row, c.firstColumn, c.endColumn, c.origin, c.originPixel, c.originOffset);
        // A column or two beyond each end as well: those are computed in full.
        const std::int64_t from = std::max<std::int64_t>(kMin, std::int64_t{c.firstColumn} - 2);
        const std::int64_t to = std::min<std::int64_t>(kMax, std::int64_t{c.endColumn} + 2);
        // The bounds and the counter are 64-bit. Stepping two past kMin or kMax in 32 bits would
        // overflow, and with the end at kMax a 32-bit counter could never pass it to leave the
        // loop.
        for (std::int64_t column = from; column <= to; ++column) {
            const TileCoord tile{static_cast<std::int32_t>(column), c.row};
            ASSERT_EQ(anchors.at(tile.x), tileToPixelOffsetRounded(tile, c.origin, c.originPixel, c.originOffset))
                << c.label << ", column " << column;
        }
    }

    // And over many windows around varied cameras, with offsets that fall
    // on and near halves.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::int32_t> tileAt(-5000, 5000);
    std::uniform_int_distribution<std::int32_t> pixelAt(-(1 << 27), 1 << 27);
    std::uniform_int_distribution<std::int32_t> halves(-256, 256);
    std::uniform_int_distribution<int> nudge(-2, 2);
    for (int round = 0; round < 2000; ++round) {
        float ox = static_cast<float>(halves(random)) / 2.0f;
        // Moves the offset zero to two floats up or down from a whole or half number, and the sign
        // of n sets the way. From 0.5, n = -1 gives the float just below it.
        for (int n = nudge(random); n != 0; n += n > 0 ? -1 : 1)
            ox = std::nextafter(ox, n > 0 ? 1.0e9f : -1.0e9f);
        const TileCoord origin{tileAt(random), tileAt(random)};
        const PointI pixel{round % 2 ? pixelAt(random) : pixelAt(random) / 4096, pixelAt(random)};
        const PointF offset{ox, static_cast<float>(halves(random)) / 2.0f};
        const std::int32_t row = origin.y + tileAt(random) / 100;
        const std::int32_t first = origin.x + tileAt(random) / 100;
        const TileRowAnchors anchors(row, first, first + 40, origin, pixel, offset);
        for (std::int32_t column = first; column < first + 40; ++column)
            ASSERT_EQ(anchors.at(column), tileToPixelOffsetRounded({column, row}, origin, pixel, offset))
                << "origin " << origin << ", pixel " << pixel.x << ", offset " << ox << ", column " << column;
    }
}

// The tile whose diamond strictly holds the point, by testing every tile
// near it; none when the point lies within `margin` of an edge.
std::optional<TileCoord> containingTile(TileCoord origin, PointI drawnOrigin, PointF point, float margin)
{
    // Reaches 640 pixels up and down and 1280 to each side, more than the 400 by which the
    // caller's points stray from the drawn origin.
    for (std::int32_t dy = -40; dy <= 40; ++dy) {
        for (std::int32_t dx = -20; dx <= 20; ++dx) {
            const TileCoord tile{origin.x + dx, origin.y + dy};
            const PointF position = tileToPixelOffset(tile, origin, drawnOrigin, {});
            // The diamond hangs above the drawn position: centred 16 pixels higher.
            const double u = std::fabs(static_cast<double>(point.x) - position.x) / 32.0;
            // u and v are distances from the centre in half widths and half heights, so the inside
            // of the diamond is u + v < 1. Diamonds do not overlap, so the first match is the only
            // one and the scan order does not matter.
            const double v = std::fabs(static_cast<double>(point.y) - (position.y - 16.0)) / 16.0;
            if (u + v < 1.0 - margin)
                return tile;
        }
    }
    return std::nullopt;
}

TEST(MapGeometryPixelTest, PixelToTileAgreesWithDiamondContainment)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::int32_t> originCoordinate(-100000, 100000);
    std::uniform_int_distribution<std::int32_t> pixel(-600, 600);
    std::uniform_real_distribution<float> offset(-48.0f, 48.0f);
    std::uniform_real_distribution<float> spread(-400.0f, 400.0f);
    int checked = 0;
    for (int i = 0; i < 2000; ++i) {
        const TileCoord origin{originCoordinate(random), originCoordinate(random)};
        const PointI originPixel{pixel(random), pixel(random)};
        const PointF originOffset{offset(random), offset(random)};
        // The same rounding that pixelToTile applies to the offset, half away from zero, is done
        // here by std::round so that the search can work with a plain drawn origin.
        const PointI drawn{originPixel.x - static_cast<std::int32_t>(std::round(originOffset.x)),
                           originPixel.y - static_cast<std::int32_t>(std::round(originOffset.y))};
        const PointF point{static_cast<float>(drawn.x) + spread(random), static_cast<float>(drawn.y) + spread(random)};
        const std::optional<TileCoord> expected = containingTile(origin, drawn, point, 1.0e-4f);
        if (!expected)
            continue;
        ++checked;
        ASSERT_EQ(pixelToTile(origin, originPixel, point, originOffset), *expected)
            << "origin " << origin << " pixel " << originPixel << " offset " << originOffset << " point " << point;
    }
    // Without a floor on the count, the test would pass even if the search found no tile and every
    // sample were skipped.
    EXPECT_GT(checked, 1900);
}

// Points on diamond edges and corners follow the truncation rule; a floor
// based rule would keep the upper edges with the tile itself.
TEST(MapGeometryPixelTest, EdgeAndCornerPointsFollowTheTruncationRule)
{
    struct Case {
        PointI point;  // relative to the drawn position of tile (0, 0)
        TileCoord expected;
    };
    // Each edge or corner point goes to the neighbour it touches, above as well as below. The
    // drawn position is itself the lower corner, so it belongs to the tile two rows down, while a
    // point one pixel inside the right or upper corner stays with the tile.
    const Case cases[] = {
        {{0, -16}, {0, 0}},      // centre
        {{0, 0}, {0, 2}},        // lower corner
        {{0, -32}, {0, -2}},     // upper corner
        {{32, -16}, {1, 0}},     // right corner
        {{-32, -16}, {-1, 0}},   // left corner
        {{16, -8}, {0, 1}},      // lower right edge
        {{-16, -8}, {-1, 1}},    // lower left edge
        {{16, -24}, {0, -1}},    // upper right edge (floor + 1 would give (0, 0))
        {{-16, -24}, {-1, -1}},  // upper left edge (floor + 1 would give (0, 0))
        {{31, -16}, {0, 0}},
        {{0, -31}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixelToTile({0, 0}, {}, c.point, {}), c.expected) << c.point.x << ", " << c.point.y;
        const PointF asFloat{static_cast<float>(c.point.x), static_cast<float>(c.point.y)};
        EXPECT_EQ(pixelToTile({0, 0}, {}, asFloat, {}), c.expected) << c.point.x << ", " << c.point.y;
        // The same relative point from an odd origin row lands on the same step.
        const TileCoord fromOdd = pixelToTile({10, 7}, {100, 50}, PointI{c.point.x + 100, c.point.y + 50}, {});
        // Tile numbers differ by parity, so steps are compared as pixels: the lower right
        // neighbour is (0, 1) from (0, 0) but (11, 8) from (10, 7), and both are (32, 16) away.
        EXPECT_EQ(tileToPixelOffsetRounded(fromOdd, {10, 7}, {}, {}), tileToPixelOffsetRounded(c.expected, {0, 0}, {}, {}));
    }

    // The origin offset is rounded half away from zero before it applies.
    EXPECT_EQ(pixelToTile({0, 0}, {}, PointI{31, -16}, {0.5f, 0.0f}), (TileCoord{1, 0}));
    // -0.5 rounds to -1, which moves the drawn origin one pixel right. The point then lies 32 to
    // its left, on the corner, and goes to the next tile.
    EXPECT_EQ(pixelToTile({0, 0}, {}, PointI{-31, -16}, {-0.5f, 0.0f}), (TileCoord{-1, 0}));
    EXPECT_EQ(pixelToTile({0, 0}, {}, PointI{31, -16}, {0.49f, 0.0f}), (TileCoord{0, 0}));
    // Game values that are not numbers or lie far off give a tile, never a trap.
    EXPECT_EQ(pixelToTile({3, 3}, {}, PointF{std::nanf(""), std::nanf("")}, {}), (TileCoord{3, 3}));
    EXPECT_EQ(pixelToTile({0, 0}, {}, PointF{0.0f, 3.0e38f}, {}), (TileCoord{0, kMax}));
    EXPECT_EQ(pixelToTile({kMin, kMin}, {}, PointF{-3.0e38f, -3.0e38f}, {}), (TileCoord{kMin, kMin}));
}

TEST(MapGeometryPixelTest, NormalizePositionExamples)
{
    struct Case {
        TileCoord tile;
        PointF offset;
        TileCoord expectedTile;
        PointF expectedOffset;
    };
    // An offset leaves the tile when |x| / 32 + |y| / 16 passes 1: (20, 10) gives 1.25. A move can
    // span several tiles, as 200.25 is three columns of 64 with 8.25 left over. From row -1 the
    // move is two rows up and the offset gains 32, so -20 becomes 12.
    const Case cases[] = {
        {{5, 4}, {20.0f, 10.0f}, {5, 5}, {-12.0f, -6.0f}},
        {{5, 4}, {-20.0f, 10.0f}, {4, 5}, {12.0f, -6.0f}},
        {{5, 4}, {0.0f, 0.0f}, {5, 4}, {0.0f, 0.0f}},
        {{5, 4}, {0.9f, 0.9f}, {5, 4}, {0.9f, 0.9f}},       // truncated before the test, fraction kept
        {{5, 4}, {-31.9f, 0.0f}, {5, 4}, {-31.9f, 0.0f}},
        {{5, 4}, {200.25f, 0.0f}, {8, 4}, {8.25f, 0.0f}},
        {{0, -1}, {0.0f, -20.0f}, {0, -3}, {0.0f, 12.0f}},
    };
    for (const Case& c : cases) {
        TileCoord tile;
        PointF offset;
        GameElement::normalizePosition(c.offset, c.tile, &tile, &offset);
        EXPECT_EQ(tile, c.expectedTile) << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(offset, c.expectedOffset) << c.offset.x << ", " << c.offset.y;
        TileCoord tileOnly;
        // Either result pointer may be null. With both null, as in the last call, there is nothing
        // to compare and the call only has to return.
        GameElement::normalizePosition(c.offset, c.tile, &tileOnly, nullptr);
        EXPECT_EQ(tileOnly, c.expectedTile);
        GameElement::normalizePosition(c.offset, c.tile, nullptr, nullptr);
    }
}

TEST(MapGeometryPixelTest, NormalizingKeepsTheWorldPositionAndIsStable)
{
    std::mt19937 random(77);
    std::uniform_int_distribution<std::int32_t> coordinate(-1000, 1000);
    std::uniform_int_distribution<int> pixels(-300, 300);
    for (int i = 0; i < 2000; ++i) {
        const TileCoord tile{coordinate(random), coordinate(random)};
        // Quarters, halves and whole pixels of this size are exact in float, so the sums below can
        // be compared with ASSERT_EQ.
        const PointF offset{static_cast<float>(pixels(random)) + 0.25f, static_cast<float>(pixels(random)) - 0.5f};
        TileCoord newTile;
        PointF newOffset;
        GameElement::normalizePosition(offset, tile, &newTile, &newOffset);
        const PointF moved = tileToPixelOffset(newTile, tile, {}, {});
        ASSERT_EQ(moved.x + newOffset.x, offset.x) << tile << " " << offset.x << ", " << offset.y;
        ASSERT_EQ(moved.y + newOffset.y, offset.y) << tile << " " << offset.x << ", " << offset.y;
        TileCoord again;
        PointF againOffset;
        GameElement::normalizePosition(newOffset, newTile, &again, &againOffset);
        ASSERT_EQ(again, newTile);
        ASSERT_EQ(againOffset, newOffset);
    }
}

TEST(MapGeometryDistanceTest, TileDistance)
{
    // One step across an edge is the unit. A step over a corner is sqrt(2) whether it covers 64
    // pixels sideways or 32 down, so the measure evens out the flattened view.
    EXPECT_FLOAT_EQ(tileDistance({0, 0}, {0, 1}, {}, {}), 1.0f);
    EXPECT_FLOAT_EQ(tileDistance({0, 0}, {1, 0}, {}, {}), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(tileDistance({0, 0}, {0, 2}, {}, {}), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(tileDistance({5, 5}, {5, 5}, {}, {}), 0.0f);
    // Offsets count: a point half a diagonal step along lies on the neighbour.
    EXPECT_FLOAT_EQ(tileDistance({0, 0}, {0, 1}, {32.0f, 16.0f}, {}), 0.0f);
    EXPECT_FLOAT_EQ(tileDistance({0, 0}, {0, 0}, {}, {16.0f, 8.0f}), 0.5f);
    for (int d = 0; d < 8; ++d)
        EXPECT_FLOAT_EQ(tileDistance({3, 3}, neighborTile({3, 3}, d), {}, {}), d % 2 ? 1.0f : std::sqrt(2.0f));
}

TEST(MapGeometryDistanceTest, StepDistanceExamplesAndCap)
{
    // (2, 4) lies 128 pixels right and 64 down, which is four edge steps of (32, 16); (0, 4) takes
    // two straight steps of two rows.
    EXPECT_EQ(tileStepDistance({0, 0}, {2, 4}), 4);
    EXPECT_EQ(tileStepDistance({0, 0}, {0, 4}), 2);
    EXPECT_EQ(tileStepDistance({7, 7}, {7, 7}), 0);
    EXPECT_EQ(tileStepDistance({kMin, 0}, {kMax, 0}), kMax);
    EXPECT_EQ(tileStepDistance({kMax, kMin}, {kMin, kMax}), kMax);
}

// Breadth-first steps over neighborTile inside a box, from every tile of a
// window with both row parities and negative rows to every other.
TEST(MapGeometryDistanceTest, StepDistanceEqualsBreadthFirstSteps)
{
    constexpr std::int32_t kX0 = -3, kX1 = 3, kY0 = -5, kY1 = 4;
    constexpr std::int32_t kMargin = 6;
    const auto inBox = [](TileCoord t) {
        // The walk may leave the window by the margin, so routes that run outside it count too.
        // Rows get twice the margin because a straight vertical step covers two rows. Without the
        // box the walk would go on over the whole int32 grid.
        return t.x >= kX0 - kMargin && t.x <= kX1 + kMargin && t.y >= kY0 - 2 * kMargin && t.y <= kY1 + 2 * kMargin;
    };
    for (std::int32_t ay = kY0; ay <= kY1; ++ay) {
        for (std::int32_t ax = kX0; ax <= kX1; ++ax) {
            const TileCoord from{ax, ay};
            std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> steps;
            std::queue<TileCoord> queue;
            steps[{ax, ay}] = 0;
            queue.push(from);
            while (!queue.empty()) {
                const TileCoord tile = queue.front();
                queue.pop();
                for (int d = 0; d < 8; ++d) {
                    const TileCoord next = neighborTile(tile, d);
                    // emplace succeeds only on the first visit. Since the queue hands out tiles in
                    // order of distance, that first count is the shortest, and a later route
                    // neither changes it nor queues the tile again.
                    if (inBox(next) && steps.emplace(std::pair{next.x, next.y}, steps[{tile.x, tile.y}] + 1).second)
                        queue.push(next);
                }
            }
            // A tile the walk had missed would read as 0 here, because [] inserts a zero, and so
            // would fail against its real distance.
            for (std::int32_t by = kY0; by <= kY1; ++by)
                for (std::int32_t bx = kX0; bx <= kX1; ++bx)
                    ASSERT_EQ(tileStepDistance(from, {bx, by}), (steps[{bx, by}])) << from << " to " << TileCoord{bx, by};
        }
    }
}

}  // namespace

// Launch angles, their sectors and the start-position options.
#include "magic/launch/LaunchGeometry.h"

#include "magic/definition/Magic.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A circle is cut into `count` sectors, each centred on its direction, so the angle is rounded to
// the nearest one. With 8 sectors the first border lies at pi/8, about 0.393: 0.4 is in sector 1,
// and the border itself belongs to the upper sector. Whole turns drop out, so 7 pi equals pi and
// gives 4 of 8, and -pi/2 gives 3 of 4. Counts below 2 give 0.
TEST(LaunchGeometry, SectorsOfAngles)
{
    struct Case {
        int count;
        float angle;
        int expected;
    };
    const Case cases[] = {
        {8, -0.1f, 0},          {8, 0.4f, 1},          {16, kPi, 8},         {8, 7.0f * kPi, 4},
        {16, 7.0f * kPi, 8},    {8, kPi / 8.0f, 1},    {8, kPi / 8.0f - 0.001f, 0},
        {8, -kPi / 8.0f, 0},    {8, 2.0f * kPi, 0},    {8, -1e-7f, 0},       {4, -kPi / 2.0f, 3},
        {32, 0.0f, 0},          {1, 2.0f, 0},          {0, 2.0f, 0},         {-3, 1.0f, 0},
    };
    for (const Case& row : cases)
        EXPECT_EQ(directionIndex(row.count, row.angle), row.expected) << row.count << " " << row.angle;
    // Angles that are not finite must also give a usable index, here 0.
    EXPECT_EQ(directionIndex(8, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(directionIndex(8, std::numeric_limits<float>::infinity()), 0);
}

// Angle 0 points down the map and grows through left (pi/2), up and right, which makes left 2, up
// 4 and right 6 of eight. With 16 sectors the same upward angle is 8.
TEST(LaunchGeometry, AnglesBetweenTiles)
{
    const TileCoord from{5, 10};
    EXPECT_FLOAT_EQ(angleBetweenTiles(from, {5, 12}), 0.0f) << "two rows below";
    EXPECT_FLOAT_EQ(angleBetweenTiles(from, {4, 10}), kPi / 2.0f) << "the tile on the left";
    EXPECT_EQ(quantizedDirectionBetweenTiles(from, {4, 10}, 8), 2);
    EXPECT_EQ(quantizedDirectionBetweenTiles(from, {6, 10}, 8), 6);
    EXPECT_EQ(quantizedDirectionBetweenTiles(from, {5, 8}, 8), 4);
    EXPECT_EQ(quantizedDirectionBetweenTiles(from, {5, 8}, 16), 8);
    EXPECT_EQ(quantizedDirectionBetweenTiles(from, {4, 10}, 1), 0);
    EXPECT_EQ(quantizedDirectionBetweenTiles(from, {4, 10}, 0), 0);
    EXPECT_EQ(quantizeDirectionOrZero(1, 2.0f), 0);
    // The eight neighbours lie in their own direction's sector.
    for (int direction = 0; direction < 8; ++direction)
        EXPECT_EQ(quantizedDirectionBetweenTiles(from, neighborTile(from, direction), 8), direction) << direction;
}

// Directions repeat every eight in both senses, so -1 is 7 and 9 is 1; callers may step past
// either end.
TEST(LaunchGeometry, NeighbourDirectionsWrap)
{
    const TileCoord tile{3, 7};
    EXPECT_EQ(neighborTile(tile, -1), neighborTile(tile, 7));
    EXPECT_EQ(neighborTile(tile, -8), neighborTile(tile, 0));
    EXPECT_EQ(neighborTile(tile, 9), neighborTile(tile, 1));
}

// The flags are tried in the order mouse, user, aim, facing, and the first one set decides. The
// mouse moves the origin beside the destination, the user option pulls the destination onto the
// origin, and the last two put the destination one step from the origin.
TEST(LaunchGeometry, BeginPositions)
{
    const TileCoord origin{10, 20};
    const TileCoord destination{10, 30};
    struct Case {
        const char* name;
        BeginPositionFlags flags;
        TileCoord from;
        TileCoord to;
        TileCoord expectedOrigin;
        TileCoord expectedDestination;
    };
    // The origin lies above the destination, so one step back from the aim is direction 4 and one
    // step toward it is direction 0.
    const TileCoord shortOfAim = neighborTile(destination, 4);
    const TileCoord stepTowardAim = neighborTile(origin, 0);
    const Case cases[] = {
        {"none", {}, origin, destination, origin, destination},
        {"at mouse", {true, false, false, false}, origin, destination, shortOfAim, destination},
        {"at mouse wins over at user", {true, true, true, true}, origin, destination, shortOfAim, destination},
        {"at mouse on equal tiles", {true, false, false, false}, origin, origin, origin, origin},
        {"at user", {false, true, true, false}, origin, destination, origin, origin},
        {"toward the aim", {false, false, true, true}, origin, destination, origin, stepTowardAim},
        {"toward the aim on equal tiles", {false, false, true, false}, origin, origin, origin, origin},
        {"along the facing", {false, false, false, true}, origin, destination, origin, neighborTile(origin, 6)},
        {"along the facing on equal tiles", {false, false, false, true}, origin, origin, origin,
         TileCoord{11, 20}},
    };
    for (const Case& row : cases) {
        TileCoord from = row.from;
        TileCoord to = row.to;
        // Equal tiles have no direction between them, so 0 is passed. The mouse and aim options
        // then leave the tiles alone, while the facing still moves the destination, from {10, 20}
        // to {11, 20} for direction 6.
        const bool same = from == to;
        applyBeginPosition(row.flags, same ? 0 : directionBetweenTiles(to, from),
                           same ? 0 : directionBetweenTiles(from, to), 6, from, to);
        EXPECT_EQ(from, row.expectedOrigin) << row.name;
        EXPECT_EQ(to, row.expectedDestination) << row.name;
    }
}

// Any nonzero BeginAtUser counts, as does the offset along the aim; the offset along the user's
// facing and BeginAtMouse do not.
TEST(LaunchGeometry, BeginsAtUserAndLimits)
{
    Magic magic;
    EXPECT_FALSE(Magic::beginsAtUser(magic));
    magic.BeginAtUserAddDirectionOffset = 1;
    EXPECT_TRUE(Magic::beginsAtUser(magic));
    magic.BeginAtUserAddDirectionOffset = 0;
    magic.BeginAtUser = 2;
    EXPECT_TRUE(Magic::beginsAtUser(magic));
    magic.BeginAtUser = 0;
    magic.BeginAtUserAddUserDirectionOffset = 1;
    magic.BeginAtMouse = 1;
    EXPECT_FALSE(Magic::beginsAtUser(magic));

    // The limit is inclusive, 3 against 3 passes, and a false third argument refuses even 3
    // against 4.
    EXPECT_TRUE(isWithinLimit(3, 3, true));
    EXPECT_TRUE(isWithinLimit(3, 4, true));
    EXPECT_FALSE(isWithinLimit(3, 2, true));
    EXPECT_FALSE(isWithinLimit(3, 4, false));
}

}  // namespace

// The attack and evade that follow-up magics hand on, and where a launch
// heads when it goes away from the user.

#include "FollowUpFixture.h"

#include "effects/followup/FollowUpValues.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

namespace {

// Checks the choices behind a follow-up launch: which attack and evade it hands on, whether a link
// counts at all, and which tile it heads for. The effects are built without a world, and each
// function is called directly on fields set by hand. The last test builds on the direction scaling
// checked just before it, because a launch with no line away from the user falls back to the
// neighbour along the flight.
struct FollowUpValueCase {
    const char* name;
    // When false, the user is another effect and not a character, and the row's kind is unused.
    bool npcUser;
    std::int32_t kind;
    // 0 means the link has no value to give, so a kind 2 user falls back to its own attack.
    std::int32_t linkValue;
    FollowUpKind asking;
    std::int32_t attack;
    std::int32_t evade;
};

TEST(FollowUpValuesTest, AttackAndEvadeByUserAndLink)
{
    const FollowUpValueCase cases[] = {
        {"kind 2 takes the link's value", true, 2, 45, FollowUpKind::ExplodeMagicFile, 45, 7},
        {"kind 2 without a value keeps its attack", true, 2, 0, FollowUpKind::FlyMagic, 30, 7},
        {"other kinds keep their attack", true, 1, 45, FollowUpKind::MagicWhenNewPos, 30, 7},
        {"no character, fly magic takes the value", false, 0, 45, FollowUpKind::FlyMagic, 45, 12},
        {"no character, new-tile magic hands 0", false, 0, 45, FollowUpKind::MagicWhenNewPos, 0, 12},
        {"no character, explosion hands 0", false, 0, 45, FollowUpKind::ExplodeMagicFile, 0, 12},
        {"no character, parasite hands 0", false, 0, 45, FollowUpKind::ParasiticMagic, 0, 12},
    };
    for (const FollowUpValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto link = FollowUpTest::linkedMagic("link.ini", 1, c.linkValue);
        auto effect = EffectTest::effectOf(FollowUpTest::linkedMagic("own.ini"), 3);
        // Differs from the character's 7, so the result shows whose evade was handed on.
        effect->Evade = 12;
        if (c.npcUser) {
            auto npc = std::make_shared<FollowUpTest::FollowUpCaster>();
            npc->Kind = c.kind;
            npc->attackValue = 30;
            npc->evadeValue = 7;
            effect->User = npc;
        } else {
            effect->User = EffectTest::effectOf(link);
        }
        const FollowUpValues values = followUpValues(*effect, *link, c.asking);
        EXPECT_EQ(values.attack, c.attack);
        EXPECT_EQ(values.evade, c.evade);
    }
}

// A null link and an unloaded one are answered alike, so callers need no null check before asking.
TEST(FollowUpValuesTest, OnlyALoadedLinkCounts)
{
    auto link = FollowUpTest::linkedMagic("link.ini");
    EXPECT_TRUE(followUpLinkCounts(link));
    link->loaded = false;
    EXPECT_FALSE(followUpLinkCounts(link));
    EXPECT_FALSE(followUpLinkCounts(nullptr));
}

TEST(FollowUpValuesTest, FlightNeighbourScalesTheSpriteDirectionToEight)
{
    struct Case {
        int directions;  // 0: no flying sprite
        std::int32_t direction;
        int neighbour;
    };
    // The neighbour is direction * 8 / directions, rounded down: 15 of 16 gives 7.5 and so 7, and
    // 31 of 32 gives 7.75 and so 7. Without a sprite 16 directions are assumed, so 4 becomes 2.
    const Case cases[] = {{0, 4, 2}, {16, 4, 2}, {16, 15, 7}, {8, 2, 2}, {8, 7, 7}, {32, 8, 2}, {32, 31, 7}};
    const TileCoord tile{10, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.directions << " directions, direction " << c.direction);
        auto magic = FollowUpTest::linkedMagic("own.ini");
        if (c.directions > 0)
            TestSupport::MagicSpriteBuilder(*magic).flying(1, c.directions);
        auto effect = EffectTest::effectOf(magic);
        effect->direction = c.direction;
        const TileCoord expected = neighborTile(tile, c.neighbour);
        const TileCoord got = neighbourAlongFlight(*effect, tile);
        EXPECT_EQ(got.x, expected.x);
        EXPECT_EQ(got.y, expected.y);
    }
}

TEST(FollowUpValuesTest, AwayFromTheUser)
{
    auto effect = EffectTest::effectOf(FollowUpTest::linkedMagic("own.ini"));
    auto user = std::make_shared<NPC>();
    effect->User = user;
    effect->direction = 6;  // 16 directions: neighbour 3
    const TileCoord tile{10, 20};

    user->tileX = 8;
    user->tileY = 20;
    TileCoord got = awayFromUserDestination(*effect, tile);
    EXPECT_EQ(got.x, 12) << "two tiles to the left: two tiles to the right";
    EXPECT_EQ(got.y, 20);

    // Y is already 20 on both, so this puts the user exactly on the tile.
    user->tileX = 10;
    got = awayFromUserDestination(*effect, tile);
    EXPECT_EQ(got.x, neighborTile(tile, 3).x) << "user on the tile: the flight neighbour";
    EXPECT_EQ(got.y, neighborTile(tile, 3).y);

    // The user is back at 8, which gave 12 before. The flight vector now takes precedence over the
    // user's place.
    user->tileX = 8;
    effect->directionVectorX = 3;
    got = awayFromUserDestination(*effect, tile);
    EXPECT_EQ(got.x, neighborTile(tile, 3).x) << "a moving effect heads along its flight";
    EXPECT_EQ(got.y, neighborTile(tile, 3).y);
}

}  // namespace

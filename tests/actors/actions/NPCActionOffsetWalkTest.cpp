/*
 * Checks the slide that moves a character from its current pixel offset to another one without
 * leaving its tile. startOffsetWalk either refuses and changes nothing, or installs the state;
 * frames then interpolate the offset over a duration derived from the distance, and the last one
 * puts it on the target and returns to Stand. To the outside the slide looks like a walk, with its
 * sound and sprite, but it has no destination and reserves no tile. The tests drive it with
 * absolute clock times, so the elementTime set before the start is the zero point of the numbers
 * that follow.
 */
#include "WalkStateWorld.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/actions/NPCActionOffsetWalk.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

namespace {

using WalkStateTest::WalkWorld;
namespace Act = NPCActionKind;

// During a slide the character shows the ordinary Walk kind, so the type of the state is what
// identifies it. Gives null when another state is current; the pointer owns nothing and is good
// only while that state lives.
NPCActionOffsetWalk* offsetWalkOf(NPC& npc)
{
    return dynamic_cast<NPCActionOffsetWalk*>(npc.actionController->current().get());
}

// `units` tile units along direction 1 (one unit is a diagonal step).
PointF alongDirectionOne(float units)
{
    // One unit is 32 pixels left and 16 down, so 2 units give (-64, 32).
    return {-32.0f * units, 16.0f * units};
}

// The duration is the distance in tile units times the 125 ms step interval, rounded to whole
// milliseconds: 2 units take 250 ms, and half a unit takes 62.5, which becomes 63. A distance of
// zero still takes 1 ms.
TEST(NPCActionOffsetWalkTest, DurationIsTheWalkingTimeOfTheDistance)
{
    struct Row {
        const char* name;
        std::int32_t dir;
        PointF start;
        PointF target;
        std::uint64_t duration;
    };
    const Row rows[] = {
        {"no distance: 1 ms", 1, {5.0f, 3.0f}, {5.0f, 3.0f}, 1},
        {"two units on a diagonal at walk speed 1", 1, {}, alongDirectionOne(2.0f), 250},
        {"half a unit", 1, {}, alongDirectionOne(0.5f), 63},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WalkWorld world;
        auto npc = world.addNpc({10, 20});
        // The slide starts from the offset the character has at that moment, so it must be in
        // place before startOffsetWalk.
        npc->offsetX = row.start.x;
        npc->offsetY = row.start.y;
        npc->elementTime = 1000;
        // Guards the table itself. The tolerance absorbs the rounding: 63 / 125 is 0.504 for a
        // distance of 0.5, and 1 / 125 is 0.008 for a distance of 0.
        ASSERT_NEAR(tileDistance({10, 20}, {10, 20}, row.start, row.target),
                    static_cast<float>(row.duration) / 125.0f, 0.01f);
        ASSERT_TRUE(npc->actionController->startOffsetWalk(row.dir, row.target));
        ASSERT_NE(offsetWalkOf(*npc), nullptr);
        EXPECT_EQ(npc->stepInterval, 125u);
        EXPECT_EQ(offsetWalkOf(*npc)->duration(), row.duration);
        // A frame exactly at start plus duration already ends the slide; the offset is then
        // compared without tolerance, so the target has to be assigned and not merely approached.
        WalkWorld::frame(*npc, 1000 + row.duration);
        EXPECT_EQ(npc->offset(), row.target) << "ends exactly on the target";
        EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
        EXPECT_EQ(npc->tile(), (TileCoord{10, 20}));
    }
}

// Four units take 500 ms to reach (-128, 64), so the frame at 250 ms must show (-64, 32). The
// times are quarters of the duration, beginning with 0, where nothing may have moved yet.
TEST(NPCActionOffsetWalkTest, SlidesLinearlyOnItsTileWithTheWalkSpriteLooping)
{
    WalkWorld world;
    auto npc = world.addNpc({10, 20});
    npc->elementTime = 1000;
    const PointF target = alongDirectionOne(4.0f);  // 500 ms
    ASSERT_TRUE(npc->actionController->startOffsetWalk(1, target));
    EXPECT_EQ(npc->sounds, std::vector<std::int32_t>{Act::Walk});
    EXPECT_EQ(npc->actionKind, Act::Walk);
    EXPECT_EQ(npc->direction, 1);
    EXPECT_FALSE(npc->actionController->destination().has_value());
    EXPECT_TRUE(npc->actionController->destinations().empty());
    for (const std::uint64_t elapsed : {0u, 125u, 250u, 375u}) {
        SCOPED_TRACE(elapsed);
        WalkWorld::frame(*npc, 1000 + elapsed);
        const float ratio = static_cast<float>(elapsed) / 500.0f;
        EXPECT_FLOAT_EQ(npc->offsetX, target.x * ratio);
        EXPECT_FLOAT_EQ(npc->offsetY, target.y * ratio);
        EXPECT_EQ(npc->tile(), (TileCoord{10, 20}));
        // The neighbour in the sliding direction must stay unreserved, or other characters would
        // be kept off a tile that this one does not enter.
        EXPECT_EQ(world.stepping(neighborTile({10, 20}, 1)), 0);
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    // 250 ms into a 200 ms cycle of four 50 ms frames: the second frame of
    // direction 1's group.
    npc->elementTime = 1250;
    // Direction 0 takes up indices 0 to 3, so direction 1 begins at 4; 250 ms is 50 ms into the
    // second cycle, which adds 1.
    EXPECT_EQ(npc->actionController->draw(x, y).index, 4 + 1);
    EXPECT_EQ(npc->actionController->animationLength(), 200u);
    WalkWorld::frame(*npc, 1500);
    EXPECT_EQ(npc->offset(), target);
    EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
}

// An unchanged counter is the proof of refusal: comparing kinds would not do, since a slide
// replaced by a real walk could look the same.
TEST(NPCActionOffsetWalkTest, WalkRequestsAreRefusedAndARunReplacesIt)
{
    WalkWorld world;
    auto npc = world.addNpc({10, 20});
    ASSERT_TRUE(npc->actionController->startOffsetWalk(3, {-16.0f, -8.0f}));
    const std::uint64_t changes = npc->actionController->changeCounter();
    npc->actionController->request(Act::Walk, false);
    npc->actionController->request(Act::FightWalk, false);
    EXPECT_EQ(npc->actionController->changeCounter(), changes);
    ASSERT_NE(offsetWalkOf(*npc), nullptr);

    npc->path = WalkStateTest::straightPath({10, 20}, 5, 2);
    npc->actionController->request(Act::Run, false);
    EXPECT_EQ(npc->actionController->currentKind(), Act::Run);
    EXPECT_EQ(offsetWalkOf(*npc), nullptr);
}

// A refusal must leave kind, counter and offset as they were. The bouncing and forced-moving rows
// set just the movement data and switch no state, so the refusal has to look at that data as well
// as at the current kind.
TEST(NPCActionOffsetWalkTest, RefusedForCharactersThatCannotSlide)
{
    struct Row {
        const char* name;
        std::function<void(NPC&)> block;
    };
    const std::vector<Row> rows = {
        {"dying", [](NPC& n) { n.actionController->forceAction(Act::Death); }},
        {"hidden", [](NPC& n) { n.actionController->forceAction(Act::Hide); }},
        {"bouncing", [](NPC& n) { n.knockBack.bounceDistance = 20.0f; }},
        {"forced moving", [](NPC& n) { n.forcedMove.forcedMoveActive = true; }},
        {"no walk sprite", [](NPC& n) { n.actionResources[ActionResourceIndex::Walk].image.reset(); }},
        {"walk sprite without frames",
         [](NPC& n) { n.actionResources[ActionResourceIndex::Walk].image = std::make_shared<IMPImage>(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WalkWorld world;
        auto npc = world.addNpc({10, 20});
        // A nonzero offset, so that a reset to zero would be noticed as well as a move.
        npc->offsetX = 4.0f;
        row.block(*npc);
        // Read after the row's setup, because forcing Death or Hide changes both values.
        const std::int32_t kind = npc->actionController->currentKind();
        const std::uint64_t changes = npc->actionController->changeCounter();
        EXPECT_FALSE(npc->actionController->startOffsetWalk(1, {-32.0f, 16.0f}));
        EXPECT_EQ(npc->actionController->currentKind(), kind);
        EXPECT_EQ(npc->actionController->changeCounter(), changes);
        EXPECT_EQ(npc->offsetX, 4.0f);
    }
}

// From a Stand the slide costs one switch; from a Run it costs two, as the character passes
// through a Stand that also drops the path. Code that compares changeCounter values has to expect
// both.
TEST(NPCActionOffsetWalkTest, StartCountsItsSwitchesAndIsScripted)
{
    WalkWorld world;
    auto npc = world.addNpc({10, 20});
    npc->actionResources[ActionResourceIndex::Hurt].image = WalkStateTest::walkSprite(2, 50);
    npc->actionController->forceAction(Act::Stand);
    std::uint64_t changes = npc->actionController->changeCounter();
    ASSERT_TRUE(npc->actionController->startOffsetWalk(1, alongDirectionOne(1.0f)));
    EXPECT_EQ(npc->actionController->changeCounter(), changes + 1) << "from a Stand";
    EXPECT_TRUE(npc->actionController->current()->scripted);

    WalkWorld::startMove(*npc, WalkStateTest::straightPath({10, 20}, 5, 3), Act::Run, 0);
    ASSERT_EQ(npc->actionController->currentKind(), Act::Run);
    changes = npc->actionController->changeCounter();
    ASSERT_TRUE(npc->actionController->startOffsetWalk(1, alongDirectionOne(1.0f)));
    EXPECT_EQ(npc->actionController->changeCounter(), changes + 2) << "through a Stand";
    EXPECT_TRUE(npc->path.empty());

    // A Hurt that interrupts the slide carries its script flag.
    npc->hurt({0, 0});
    ASSERT_EQ(npc->actionController->currentKind(), Act::Hurt);
    EXPECT_TRUE(npc->actionController->current()->scripted);
}

// Two units last 250 ms, so the four frames at 50, 100, 150 and 200 ms fall within the slide, and
// one recovery is expected from each.
TEST(NPCActionOffsetWalkTest, PlayerRecoversDuringTheSlide)
{
    WalkWorld world;
    auto& player = *world.player;
    world.placePlayer({10, 20});
    player.elementTime = 0;
    ASSERT_TRUE(player.actionController->startOffsetWalk(1, alongDirectionOne(2.0f)));
    for (std::uint64_t t = 50; t <= 200; t += 50)
        WalkWorld::frame(player, t);
    EXPECT_EQ(player.recoveries, 4);
}

}  // namespace

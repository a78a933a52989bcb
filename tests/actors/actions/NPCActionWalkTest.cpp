/*
 * Checks how the walking state carries a character along its path, one half step at a time. In
 * phase 1 (stepState 1) the character still stands on the old tile and the path's front is
 * reserved; at the midpoint the tile changes, phase 0 begins and the tile just left stays reserved
 * until the arrival removes the front. WalkWorld::startMove sets the path and enters the state,
 * and WalkWorld::frame moves the clock, so each test picks the exact millisecond it looks at.
 * Further tests cover walled corners, an interruption by Hurt, a path replaced on the way, and a
 * path that runs empty.
 */
#include "WalkStateWorld.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/actions/NPCActionWalk.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using WalkStateTest::WalkWorld;
namespace Act = NPCActionKind;

// Offset of half a step, indexed by direction. Entries four apart are opposites: 1 is (-16, 8) and
// 5 is (16, -8).
constexpr std::array<PointF, 8> kStepHalfVectors = {{
    {0.0f, 16.0f},
    {-16.0f, 8.0f},
    {-32.0f, 0.0f},
    {-16.0f, -8.0f},
    {0.0f, -16.0f},
    {16.0f, -8.0f},
    {32.0f, 0.0f},
    {16.0f, 8.0f},
}};

NPCActionWalk* walkState(NPC& npc)
{
    return dynamic_cast<NPCActionWalk*>(npc.actionController->current().get());
}

std::optional<TileCoord> destinationOf(NPC& npc)
{
    return npc.actionController->destination();
}

TEST(NPCActionWalkTest, OneTileWalkEntersCrossesAndArrives)
{
    WalkWorld world;
    const TileCoord from{10, 20};
    const TileCoord to = neighborTile(from, 1);
    auto npc = world.addNpc(from);
    WalkWorld::startMove(*npc, {to}, Act::Walk, 1000);

    ASSERT_NE(walkState(*npc), nullptr);
    EXPECT_EQ(npc->stepState, 1);
    EXPECT_EQ(npc->sounds, std::vector<std::int32_t>{Act::Walk});
    EXPECT_EQ(npc->stepInterval, 125u) << "walk speed 1 on a diagonal neighbour";
    EXPECT_EQ(world.standing(from), 1);
    EXPECT_EQ(world.stepping(to), 1);
    EXPECT_EQ(destinationOf(*npc), to);

    // One millisecond before the half step of 125 ms is over.
    WalkWorld::frame(*npc, 1000 + 124);
    EXPECT_EQ(npc->tile(), from) << "the tile changes only at the midpoint";

    WalkWorld::frame(*npc, 1000 + 125);
    EXPECT_EQ(npc->tile(), to);
    EXPECT_EQ(npc->stepState, 0);
    // Minus the half vector of direction 1. The old tile plus half a step and the new tile minus
    // half a step are the same point, so the sprite does not jump when the tile changes.
    EXPECT_EQ(npc->offset(), (PointF{16.0f, -8.0f}));
    EXPECT_EQ(npc->stepStartTime, 1125u);
    EXPECT_EQ(destinationOf(*npc), from);
    EXPECT_EQ(world.standing(to), 1);
    EXPECT_EQ(world.stepping(from), 1) << "the tile left stays reserved";
    ASSERT_EQ(npc->path.size(), 1u) << "the front stays until the arrival";

    // The second half ends at 1125 + 125 = 1250. With no tile left in the path the state hands
    // over to Stand and gives up the reservation on the tile it came from.
    WalkWorld::frame(*npc, 1000 + 250);
    EXPECT_TRUE(npc->path.empty());
    EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
    EXPECT_EQ(npc->offset(), (PointF{0.0f, 0.0f}));
    EXPECT_EQ(world.standing(to), 1);
    EXPECT_EQ(world.standing(from), 0);
    EXPECT_EQ(world.stepping(from), 0);
    EXPECT_EQ(world.stepping(to), 0);
    EXPECT_FALSE(destinationOf(*npc).has_value());
}

TEST(NPCActionWalkTest, DestinationFollowsThePhase)
{
    WalkWorld world;
    auto npc = world.addNpc({10, 20});
    WalkWorld::startMove(*npc, {neighborTile({10, 20}, 1)}, Act::Walk, 0);
    NPCActionWalk& walk = *walkState(*npc);
    // The fields are set by hand from here on, without frames, to reach each branch of
    // destination() separately.
    npc->path.clear();
    EXPECT_FALSE(walk.destination().has_value()) << "phase 1 without a front";
    npc->stepState = 0;
    npc->advancingStep = true;
    EXPECT_FALSE(walk.destination().has_value()) << "while arriving";
    EXPECT_TRUE(walk.destinations().empty());
    npc->advancingStep = false;
    EXPECT_EQ(walk.destination(), (TileCoord{10, 20}));
    // A negative x marks that there is no previous tile, whatever y holds.
    walk.previousTile = {-1, 5};
    EXPECT_FALSE(walk.destination().has_value()) << "no step taken yet";
}

TEST(NPCActionWalkTest, MidpointOffsetIsMinusTheHalfVectorInEveryDirection)
{
    for (std::int32_t dir = 0; dir < 8; ++dir) {
        SCOPED_TRACE(dir);
        WalkWorld world;
        const TileCoord from{10, 20};
        auto npc = world.addNpc(from);
        WalkWorld::startMove(*npc, {neighborTile(from, dir)}, Act::Walk, 1000);
        const std::uint64_t interval = npc->stepInterval;
        // Integer division: an interval of 125 gives 62 ms. The ratio below uses the same
        // truncated value, so direction 1 expects -16 * 62 / 125 = -7.936 for x.
        WalkWorld::frame(*npc, 1000 + interval / 2);
        const float ratio = static_cast<float>(interval / 2) / static_cast<float>(interval);
        const PointF half = kStepHalfVectors[static_cast<std::size_t>(dir)];
        EXPECT_FLOAT_EQ(npc->offsetX, half.x * ratio);
        EXPECT_FLOAT_EQ(npc->offsetY, half.y * ratio);
        WalkWorld::frame(*npc, 1000 + interval);
        EXPECT_EQ(npc->offset(), (PointF{-half.x, -half.y}));
    }
}

TEST(NPCActionWalkTest, LongFrameCoversSeveralHalfStepsOnWholeIntervals)
{
    WalkWorld world;
    const TileCoord from{10, 20};
    auto npc = world.addNpc(from);
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 3);
    WalkWorld::startMove(*npc, path, Act::Walk, 1000);
    // The frame at 1437 covers three half steps, ending at 1125, 1250 and 1375: onto path[0],
    // arrival there, onto path[1]. The 62 ms left over count toward the fourth, so the step starts
    // at 1375 and not at the frame's time.
    WalkWorld::frame(*npc, 1000 + 125 * 3 + 62);
    EXPECT_EQ(npc->tile(), path[1]);
    EXPECT_EQ(npc->stepState, 0);
    EXPECT_EQ(npc->stepStartTime, 1000u + 125 * 3);
    EXPECT_EQ(npc->path.size(), 2u);
    const float ratio = 62.0f / 125.0f;
    EXPECT_FLOAT_EQ(npc->offsetX, 16.0f * (1.0f - ratio));
}

TEST(NPCActionWalkTest, OneFootstepPerAnimationCycle)
{
    WalkWorld world;
    const TileCoord from{10, 20};
    auto npc = world.addNpc(from);
    WalkWorld::startMove(*npc, WalkStateTest::straightPath(from, 1, 10), Act::Walk, 1000);
    ASSERT_EQ(npc->GameElement::actionDuration, 200u);
    // Ten tiles take 2500 ms, so the character is still walking at 2000. The 200 ms animation
    // starts over at 1200, 1400, 1600, 1800 and 2000, which with the enter makes six sounds.
    for (std::uint64_t t = 1000; t <= 2000; t += 50)
        WalkWorld::frame(*npc, t);
    EXPECT_EQ(npc->sounds.size(), 6u) << "the enter's sound and one per 200 ms";
    EXPECT_EQ(npc->actionStartTime, 2000u);
}

struct CornerRow {
    const char* name;
    std::int32_t dir;
    std::int32_t kind;
    std::vector<std::int32_t> walledSides;  // directions from the middle tile
    std::size_t tilesWalked;
};

TEST(NPCActionWalkTest, StraightStepsMayNotCutAnImpassableCorner)
{
    // The walls stand beside the middle tile, so they matter for the second step. An even
    // direction looks at the two neighbours on either side of it, 1 and 3 for direction 2, and one
    // wall is enough to stop the walk on the middle tile.
    const CornerRow rows[] = {
        {"straight, one side walled", 2, 0, {1}, 1},
        {"straight, other side walled", 2, 0, {3}, 1},
        {"straight, terrain-free kind passes", 2, 7, {1, 3}, 2},
        {"odd step is not checked", 1, 0, {0, 2}, 2},
        {"straight, open sides", 6, 0, {}, 2},
    };
    for (const CornerRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TileCoord from{10, 20};
        const std::deque<TileCoord> path = WalkStateTest::straightPath(from, row.dir, 2);
        WalkWorld world([&](MapTileGrid& tiles) {
            for (const std::int32_t side : row.walledSides)
                WalkWorld::wall(tiles, neighborTile(path[0], side));
        });
        auto npc = world.addNpc(from, row.kind);
        WalkWorld::startMove(*npc, path, Act::Walk, 0);
        for (std::uint64_t t = 0; t <= 2000; t += 20)
            WalkWorld::frame(*npc, t);
        EXPECT_EQ(npc->tile(), path[row.tilesWalked - 1]);
        EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
        EXPECT_TRUE(npc->path.empty());
    }
}

TEST(NPCActionWalkTest, HurtInTheSecondHalfResumesTheSameStep)
{
    WalkWorld world;
    const TileCoord from{10, 20};
    auto npc = world.addNpc(from);
    npc->actionResources[ActionResourceIndex::Hurt].image = WalkStateTest::walkSprite(2, 50);
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 2);
    WalkWorld::startMove(*npc, path, Act::Walk, 1000);
    // The tile changed at 1125, so the interruption comes 50 ms into the second half.
    WalkWorld::frame(*npc, 1175);
    ASSERT_EQ(npc->stepState, 0);
    const PointF before = npc->offset();

    npc->hurt(neighborTile(path[0], 4));
    ASSERT_EQ(npc->actionController->currentKind(), Act::Hurt);
    const std::size_t sounds = npc->sounds.size();
    EXPECT_EQ(world.stepping(from), 1) << "the Hurt keeps the reservation";

    // The Hurt ends 300 ms later and the walk resumes.
    npc->elementTime = 1475;
    npc->actionController->setAction(Act::Walk);
    EXPECT_EQ(npc->sounds.size(), sounds) << "no footstep on resuming";
    EXPECT_FALSE(npc->interruptedMoveActive);
    EXPECT_EQ(npc->direction, 1);
    EXPECT_EQ(npc->stepState, 0);
    // The start moves on by the 300 ms spent in Hurt, so at 1475 the step is again 50 ms old and
    // the offset matches the one before the hit.
    EXPECT_EQ(npc->stepStartTime, 1125u + 300);
    EXPECT_EQ(walkState(*npc)->previousTile, from);
    EXPECT_EQ(world.stepping(from), 1);
    WalkWorld::frame(*npc, 1475);
    EXPECT_EQ(npc->offset(), before);
    EXPECT_EQ(npc->tile(), path[0]);

    // The resumed half ends at 1425 + 125 = 1550, and the second tile takes another 250 ms.
    WalkWorld::frame(*npc, 1425 + 125 + 250);
    EXPECT_EQ(npc->tile(), path[1]);
    EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
}

TEST(NPCActionWalkTest, ContinuePathRestartsTheStepTowardTheNewFront)
{
    WalkWorld world;
    const TileCoord from{10, 20};
    auto npc = world.addNpc(from);
    npc->actionResources[ActionResourceIndex::FightWalk].image = WalkStateTest::walkSprite(3, 50);
    const std::deque<TileCoord> oldPath = WalkStateTest::straightPath(from, 1, 2);
    WalkWorld::startMove(*npc, oldPath, Act::Walk, 1000);
    WalkWorld::frame(*npc, 1050);
    ASSERT_NE(npc->offset(), (PointF{0.0f, 0.0f}));

    // A movement request replaces the path in the first half.
    npc->elementTime = 1060;
    npc->fighting = true;
    // Released before the path is replaced: in phase 1 the destination is the path's front, so
    // afterwards the old tile could no longer be read from it.
    npc->clearReservedTileInOccupancy();
    npc->path = WalkStateTest::straightPath(from, 5, 2);
    npc->direction = 5;
    npc->actionController->current()->continuePath();

    EXPECT_EQ(npc->offset(), (PointF{0.0f, 0.0f}));
    EXPECT_EQ(npc->stepState, 1);
    EXPECT_EQ(npc->stepStartTime, 1060u);
    EXPECT_EQ(npc->direction, 5);
    EXPECT_EQ(npc->actionKind, Act::FightWalk) << "the sprite kind is written again";
    EXPECT_EQ(npc->GameElement::actionDuration, 150u);
    EXPECT_EQ(world.stepping(npc->path.front()), 1);
    EXPECT_EQ(world.stepping(oldPath.front()), 0);
    // The new step counts from the 1060 at which it was restarted, so its midpoint is 1185. The 60
    // ms spent on the old step are not credited.
    WalkWorld::frame(*npc, 1060 + 125);
    EXPECT_EQ(npc->tile(), neighborTile(from, 5));

    // An emptied path stands the character.
    npc->path.clear();
    npc->actionController->current()->continuePath();
    EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
}

TEST(NPCActionWalkTest, EmptyPathStandsAtEnterAndAtTheMidpoint)
{
    WalkWorld world;
    auto npc = world.addNpc({10, 20});
    npc->path.clear();
    npc->actionController->request(Act::Walk, false);
    EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);

    WalkWorld::startMove(*npc, {neighborTile({10, 20}, 1)}, Act::Walk, 0);
    // Emptied in the first half, so the midpoint has no tile to change to and the character stands
    // where it began.
    npc->path.clear();
    WalkWorld::frame(*npc, 125);
    EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
    EXPECT_EQ(npc->tile(), (TileCoord{10, 20}));
}

TEST(NPCActionWalkTest, RefusesOnlyItsOwnKinds)
{
    WalkWorld world;
    auto npc = world.addNpc({10, 20});
    WalkWorld::startMove(*npc, {neighborTile({10, 20}, 1)}, Act::Walk, 0);
    // Held as a shared pointer because starting the run replaces the current state, which could
    // otherwise free this one before the loop uses it.
    const std::shared_ptr<NPCActionBase> walkHeld = npc->actionController->current();
    WalkWorld::startMove(*npc, {neighborTile({10, 20}, 1)}, Act::Run, 0);
    const std::shared_ptr<NPCActionBase> runHeld = npc->actionController->current();
    const NPCActionBase& walk = *walkHeld;
    const NPCActionBase& run = *runHeld;
    EXPECT_EQ(run.kind(), Act::Run);
    for (std::int32_t kind = -1; kind <= 26; ++kind) {
        EXPECT_EQ(walk.canSwitchTo(kind), kind != Act::Walk && kind != Act::FightWalk) << kind;
        EXPECT_EQ(run.canSwitchTo(kind), kind != Act::Run && kind != Act::FightRun) << kind;
    }
}

}  // namespace

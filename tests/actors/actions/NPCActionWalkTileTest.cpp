/*
 * Checks what happens when a walking or running character reaches a tile of its path. For the
 * player that means traps, queued actions, a pending interaction and the thew a run costs; for
 * other characters the target scan, then following or chasing a leader. The callbacks onTrap,
 * onHandOver, onScan and onStep let a test change the character in the middle of an update, and
 * the state must notice when it is no longer current or the character is gone. WalkWorld and its
 * characters log each reaction in lists and counters, which the tests compare after frames at
 * chosen times. The last tests cover waiting on a held tile and steps of zero length.
 */
#include "WalkStateWorld.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using WalkStateTest::WalkWorld;
namespace Act = NPCActionKind;

// Frames every `every` ms from `from` to `to`.
void runFrames(NPC& npc, std::uint64_t from, std::uint64_t to, std::uint64_t every = 10)
{
    // The end is included, so a frame at `to` itself still runs when `every` divides the span.
    for (std::uint64_t t = from; t <= to; t += every)
        WalkWorld::frame(npc, t);
}

// The tile `steps` straight steps from `from` in direction `dir`.
TileCoord stepsAway(TileCoord from, std::int32_t dir, std::int32_t steps)
{
    for (std::int32_t i = 0; i < steps; ++i)
        from = neighborTile(from, dir);
    return from;
}

// ---- Running and thew ----

struct ThewRow {
    const char* name;
    std::int32_t thew;
    bool scripted;
    bool freeRunning;
    bool automatic;
    // Counts from one: 2 means that the run ended on path[1].
    std::size_t tilesRun;    // tiles reached while running
    std::int32_t thewAfter;
    bool notice;
    // The state that follows the run: Stand, or Walk when an automatic run falls back.
    std::int32_t kindAfterRun;
};

TEST(NPCActionRunTest, ThewDecidesHowFarThePlayerRuns)
{
    // A tile reached with path still ahead costs 2 thew. With 3, path[0] leaves 1, which does not
    // pay for going on from path[1], so two tiles are reached with one payment. With 10, the first
    // three of four tiles cost 6 and leave 4; the last has nothing ahead and is free.
    const ThewRow rows[] = {
        {"3 thew: one paid step, then the notice", 3, false, false, false, 2, 1, true, Act::Stand},
        {"2 thew: one paid step, then the notice", 2, false, false, false, 2, 0, true, Act::Stand},
        {"automatic run walks on", 3, false, false, true, 2, 1, false, Act::Walk},
        {"scripted run pays nothing", 0, true, false, false, 4, 0, false, Act::Stand},
        {"free running pays nothing", 0, false, true, false, 4, 0, false, Act::Stand},
        {"enough thew for the path", 10, false, false, false, 4, 4, false, Act::Stand},
    };
    for (const ThewRow& row : rows) {
        SCOPED_TRACE(row.name);
        WalkWorld world;
        auto& player = *world.player;
        const TileCoord from{10, 20};
        world.placePlayer(from);
        player.Thew = row.thew;
        player.freeRunning = row.freeRunning;
        player.automaticRun = row.automatic;
        const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 4);
        WalkWorld::startMove(player, path, Act::Run, 1000, row.scripted);
        ASSERT_EQ(player.actionController->currentKind(), Act::Run);
        std::uint64_t t = 1000;
        // The time is advanced inside the call, so after the loop t is the time of the last frame,
        // which the automatic row continues from. The limit of 3000 keeps a run that never stops
        // from hanging the test.
        while (player.actionController->isRunning() && t < 3000)
            WalkWorld::frame(player, t += 5);
        EXPECT_EQ(player.tile(), path[row.tilesRun - 1]);
        EXPECT_EQ(player.Thew, row.thewAfter);
        EXPECT_EQ(player.actionController->currentKind(), row.kindAfterRun);
        const std::vector<std::string> notices =
            row.notice ? std::vector<std::string>{"体力不足!"} : std::vector<std::string>{};
        EXPECT_EQ(world.manager->notices, notices);
        EXPECT_EQ(player.recoveries, 0) << "a running player does not regenerate";
        EXPECT_FALSE(player.recoveryResets.empty()) << "a stop restarts the recovery timers";
        if (row.automatic) {
            EXPECT_EQ(player.fallBacks, 1);
            // The fallback keeps the path instead of clearing it: the run ended on path[1], so
            // path[2] is next.
            EXPECT_EQ(player.path.front(), path[2]) << "the walk takes the rest of the path";
            runFrames(player, t, t + 2000);
            EXPECT_EQ(player.tile(), path[3]);
            EXPECT_GT(player.recoveries, 0) << "walking regenerates";
        }
    }
}

TEST(NPCActionRunTest, NonPlayerRunPaysNothingAndEndsWithoutRecovery)
{
    WalkWorld world;
    const TileCoord from{10, 20};
    auto npc = world.addNpc(from);
    npc->Thew = 0;
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 7, 3);
    WalkWorld::startMove(*npc, path, Act::Run, 0);
    EXPECT_EQ(npc->sounds, std::vector<std::int32_t>{Act::Run});
    runFrames(*npc, 0, 1000);
    EXPECT_EQ(npc->tile(), path[2]);
    EXPECT_EQ(npc->Thew, 0);
    // The recovery timers belong to the player, and another character's run must leave them alone.
    EXPECT_TRUE(world.player->recoveryResets.empty());
}

// ---- The player at a reached tile ----

TEST(NPCActionWalkTileTest, ArmedTrapStopsThePlayerAndRunsItsScriptOnce)
{
    const TileCoord from{10, 20};
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 3);
    for (const std::int32_t kind : {Act::Walk, Act::Run}) {
        SCOPED_TRACE(kind);
        WalkWorld world([&](MapTileGrid& tiles) { WalkWorld::trap(tiles, path[0], 7); });
        // The map tile only carries the index 7; binding a script to that index for this map is
        // what arms the trap.
        world.manager->traps()->set(WalkWorld::kMapName, 7, "trap.lua");
        auto& player = *world.player;
        world.placePlayer(from);
        // Queued in advance to show that the trap wins: the action is dropped and no hand-over is
        // even tried.
        player.queuedKind = Act::Attack;
        WalkWorld::startMove(player, path, kind, 1000);
        runFrames(player, 1000, 1600);
        // The frames run on to 1600, long after the tile was reached, and the player stays on it,
        // yet the script runs only once.
        EXPECT_EQ(world.manager->trapRuns, std::vector<std::int32_t>{7});
        EXPECT_EQ(player.drops, 1);
        EXPECT_EQ(player.queuedKind, -1);
        EXPECT_EQ(player.tile(), path[0]);
        EXPECT_EQ(player.offset(), (PointF{0.0f, 0.0f}));
        EXPECT_TRUE(player.path.empty());
        EXPECT_EQ(player.actionController->currentKind(), Act::Stand);
        EXPECT_TRUE(player.handOvers.empty());
        // A stopped run restarts the recovery (the run state and the player's stand both do).
        EXPECT_EQ(player.recoveryResets.empty(), kind != Act::Run);
    }
}

TEST(NPCActionWalkTileTest, UnboundTrapIndexIsWalkedOver)
{
    const TileCoord from{10, 20};
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 2);
    WalkWorld world([&](MapTileGrid& tiles) { WalkWorld::trap(tiles, path[0], 7); });
    // No script is bound to index 7 here, so the tile must act like any other.
    world.placePlayer(from);
    WalkWorld::startMove(*world.player, path, Act::Walk, 0);
    runFrames(*world.player, 0, 600);
    EXPECT_TRUE(world.manager->trapRuns.empty());
    EXPECT_EQ(world.player->tile(), path[1]);
}

TEST(NPCActionWalkTileTest, QueuedMoveIsHandedOverMidPath)
{
    WalkWorld world;
    auto& player = *world.player;
    const TileCoord from{10, 20};
    world.placePlayer(from);
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 3);
    // Starts at path[0], the tile where the hand-over is expected, and not at the starting tile.
    const std::deque<TileCoord> turn = WalkStateTest::straightPath(path[0], 7, 2);
    player.queuedKind = Act::Run;
    // Does what the player would do on taking the queued move: empties the queue, sets the new
    // path and direction, then requests the run. The path comes first because the state needs it
    // on entry.
    player.onHandOver = [&](WalkStateTest::WalkingPlayer& p, bool) {
        p.queuedKind = -1;
        p.path = turn;
        p.direction = 7;
        p.actionController->request(Act::Run, false);
        return true;
    };
    WalkWorld::startMove(player, path, Act::Walk, 1000);
    // A walked tile takes 250 ms, so the last frame is the arrival at path[0]. Stopping there
    // leaves the new path whole for the comparison.
    runFrames(player, 1000, 1250);
    using HandOver = WalkStateTest::WalkingPlayer::HandOver;
    EXPECT_EQ(player.handOvers, (std::vector<HandOver>{HandOver{false, false}}));
    EXPECT_EQ(player.actionController->currentKind(), Act::Run);
    EXPECT_EQ(player.path, turn);
}

TEST(NPCActionWalkTileTest, QueuedMoveThatIsNotHandedOverLetsTheWalkGoOn)
{
    WalkWorld world;
    auto& player = *world.player;
    const TileCoord from{10, 20};
    world.placePlayer(from);
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 2);
    // No onHandOver is set, so the move is offered but not taken. It must stay a mere offer and
    // not stop the walk.
    player.queuedKind = Act::FightWalk;
    WalkWorld::startMove(player, path, Act::Walk, 0);
    runFrames(player, 0, 600);
    using HandOver = WalkStateTest::WalkingPlayer::HandOver;
    EXPECT_EQ(player.tile(), path[1]);
    // At each tile of the path, then once more at its end.
    EXPECT_EQ(player.handOvers, (std::vector<HandOver>{{false, false}, {false, false}, {true, false}}));
    EXPECT_EQ(player.actionController->currentKind(), Act::Stand);
}

TEST(NPCActionWalkTileTest, OtherQueuedKindStopsThePlayerAtTheTile)
{
    for (const std::int32_t kind : {Act::Walk, Act::Run}) {
        SCOPED_TRACE(kind);
        WalkWorld world;
        auto& player = *world.player;
        const TileCoord from{10, 20};
        world.placePlayer(from);
        // Plenty of thew, so that the run row stops because of the queued action and not for lack
        // of strength.
        player.Thew = 100;
        const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 3);
        player.queuedKind = Act::Magic;
        WalkWorld::startMove(player, path, kind, 0);
        runFrames(player, 0, 600);
        EXPECT_EQ(player.tile(), path[0]);
        EXPECT_EQ(player.actionController->currentKind(), Act::Stand);
        EXPECT_TRUE(player.path.empty());
        EXPECT_EQ(player.queuedKind, Act::Magic) << "it stays queued for the player";
        // The queued action is offered once, at the tile where the player stops; the frames after
        // that do not offer it again from this state.
        EXPECT_EQ(player.handOvers.size(), 1u);
        // A stopped run restarts the recovery (the run state and the player's stand both do).
        EXPECT_EQ(player.recoveryResets.empty(), kind != Act::Run);
    }
}

TEST(NPCActionWalkTileTest, PendingInteractionIsTriedWhenNothingIsQueued)
{
    struct Row {
        std::int32_t mode;
        std::int32_t queued;
        bool takesOver;
        std::int32_t tries;
        std::size_t lastTileIndex;
    };
    // Tries at each tile until the interaction takes over.
    const Row rows[] = {{1, -1, true, 1, 0}, {1, -1, false, 2, 1}, {0, -1, true, 0, 1}, {2, Act::Walk, true, 0, 1}};
    for (const Row& row : rows) {
        WalkWorld world;
        auto& player = *world.player;
        const TileCoord from{10, 20};
        world.placePlayer(from);
        const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 2);
        player.interactionMode = row.mode;
        player.queuedKind = row.queued;
        player.interactionTakesOver = row.takesOver;
        WalkWorld::startMove(player, path, Act::Walk, 0);
        runFrames(player, 0, 600);
        EXPECT_EQ(player.interactions, row.tries) << row.mode << " " << row.queued;
        EXPECT_EQ(player.tile(), path[row.lastTileIndex]);
    }
}

// ---- Scan, follow and chase at a tile ----

TEST(NPCActionWalkTileTest, FollowerStopsNearTheLeaderAndRunsWhenFarBehind)
{
    struct Row {
        const char* name;
        std::int32_t leaderSteps;  // from the first tile of the walk
        std::int32_t kindAfter;
        std::int32_t how;  // the follow step taken, -1 none
    };
    // Distances count from path[0], where the decision falls. At 1 step the follower stands
    // although its path has a tile left, at 3 it takes a walking step (0) and at 6 a running one
    // (1).
    const Row rows[] = {
        {"within the follow radius: stand", 1, Act::Stand, -1},
        {"between the radii: walk on", 3, Act::Walk, 0},
        {"beyond the run radius: run", 6, Act::Run, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WalkWorld world;
        const TileCoord from{10, 20};
        const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 2);
        auto leader = world.addNpc(stepsAway(path[0], 1, row.leaderSteps));
        leader->Name = "Leader";
        auto npc = world.addNpc(from);
        npc->followTargetName = "Leader";
        WalkWorld::startMove(*npc, path, Act::Walk, 0);
        // Exactly the arrival at the first tile, two half steps of 125 ms, so one follow decision
        // is seen and no second tile.
        WalkWorld::frame(*npc, 250);
        EXPECT_EQ(npc->tile(), path[0]);
        EXPECT_EQ(npc->actionController->currentKind(), row.kindAfter);
        if (row.how < 0) {
            EXPECT_TRUE(npc->steps.empty());
        } else {
            using Step = WalkStateTest::FollowStep;
            EXPECT_EQ(npc->steps, std::vector<Step>{(Step{row.how, leader->tile()})});
            EXPECT_FALSE(npc->path.empty());
        }
    }
}

TEST(NPCActionWalkTileTest, HostileLeaderIsChasedOrGivenUp)
{
    struct Row {
        const char* name;
        std::int32_t leaderSteps;    // from the first tile of the walk
        bool dead;
        std::int32_t sightingSteps;  // a remembered sighting; -1 none
        bool chases;
    };
    // Vision is 5, so 3 steps is seen and 9 is not. An unseen leader is chased only by way of a
    // remembered sighting, and one only a step away counts as already reached: nobody is there, so
    // the chase ends.
    const Row rows[] = {
        {"visible: steps at it", 3, false, -1, true},
        {"dead: gives up", 3, true, -1, false},
        {"unseen, no sighting: gives up", 9, false, -1, false},
        {"unseen, sighting two steps away: heads there", 9, false, 2, true},
        {"unseen, sighting one step away: gives up", 9, false, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WalkWorld world;
        const TileCoord from{10, 20};
        const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 2);
        auto& player = *world.player;
        player.Name = "Hero";
        player.Life = row.dead ? 0 : 100;
        world.placePlayer(stepsAway(path[0], 1, row.leaderSteps));
        auto npc = world.addNpc(from, NPCKind::Fighter);
        npc->Relation = NPCRelation::Enemy;
        npc->VisionRadius = 5;
        npc->followTargetName = "Hero";
        // Replaces the path with a single tile toward the target. Without a path the walk could
        // not go on, and the check for a new phase 1 would fail.
        npc->onStep = [](WalkStateTest::WalkerNpc& self, std::int32_t, TileCoord target) {
            self.path = {neighborTile(self.tile(), directionBetweenTiles(self.tile(), target))};
        };
        // The -1 for no sighting is raised to 0 only to keep the step count valid; the tile is not
        // used in those rows.
        const TileCoord sighting = stepsAway(path[0], 1, std::max(row.sightingSteps, 0));
        if (row.sightingSteps >= 0) {
            // Both the combat target and the seen target point at the player, so the sighting
            // belongs to the leader being chased.
            npc->lastCombatTarget = world.player;
            npc->lastSeenTarget = world.player;
            npc->lastSeenTime = 100;
            npc->lastSeenTile = sighting;
            npc->hasLastSeen = true;
        }
        WalkWorld::startMove(*npc, path, Act::Walk, 0);
        WalkWorld::frame(*npc, 250);
        EXPECT_EQ(npc->tile(), path[0]);
        using Step = WalkStateTest::FollowStep;
        if (row.chases) {
            const TileCoord aim = row.sightingSteps >= 0 ? sighting : player.tile();
            EXPECT_EQ(npc->steps, std::vector<Step>{(Step{2, aim})});
            EXPECT_EQ(npc->actionController->currentKind(), Act::Walk);
            EXPECT_EQ(npc->stepState, 1);
            // Heading for a remembered tile does not set a target, since the leader has not been
            // seen again.
            EXPECT_EQ(npc->hasAttackTarget(), row.sightingSteps < 0) << "a visible leader becomes the target";
        } else {
            EXPECT_TRUE(npc->steps.empty());
            EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
            EXPECT_FALSE(npc->hasAttackTarget());
            EXPECT_TRUE(npc->path.empty());
        }
    }
}

TEST(NPCActionWalkTileTest, PartnerFollowsThePlayerWithThePartnerRadii)
{
    WalkWorld world;
    world.manager->global()->partnerFollowRadiusTiles = 3;
    const TileCoord from{10, 20};
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 4);
    // At 3 steps an ordinary follower walks on, as the follower rows show. The partner stands,
    // which shows that its own radius of 3 is the one in use.
    world.placePlayer(stepsAway(path[0], 1, 3));
    auto partner = world.addNpc(from, NPCKind::Partner);
    WalkWorld::startMove(*partner, path, Act::Walk, 0);
    WalkWorld::frame(*partner, 250);
    EXPECT_EQ(partner->tile(), path[0]);
    EXPECT_EQ(partner->actionController->currentKind(), Act::Stand);
}

TEST(NPCActionWalkTileTest, ScanThatSwitchesTheStateEndsTheArrival)
{
    WalkWorld world;
    const TileCoord from{10, 20};
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 3);
    auto leader = world.addNpc(stepsAway(path[0], 1, 3));
    leader->Name = "Leader";
    auto npc = world.addNpc(from, NPCKind::Fighter);
    npc->followTargetName = "Leader";
    // Standing inside the scan replaces the walk while its arrival is still being worked through,
    // so the follow that comes next must be skipped.
    world.npcs->onScan = [](const std::shared_ptr<NPC>& seeker) {
        seeker->stand();
        return true;
    };
    WalkWorld::startMove(*npc, path, Act::Walk, 0);
    WalkWorld::frame(*npc, 250);
    EXPECT_EQ(world.npcs->scans, 1);
    EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
    EXPECT_TRUE(npc->steps.empty()) << "no follow after the scan took over";

    // A scan that leaves the walk running lets the arrival go on.
    world.npcs->onScan = [](const std::shared_ptr<NPC>&) { return true; };
    // For a walker the scan's result alone does not end the arrival; the walk must really have
    // been replaced. This differs from standing, where true ends the tick. The arrival at 550 is
    // 300 ms after the first scan, so a second one is due, and the leader, now 2 steps away, still
    // calls for a follow step.
    WalkWorld::startMove(*npc, {neighborTile(npc->tile(), 1)}, Act::Walk, 300);
    WalkWorld::frame(*npc, 550);
    EXPECT_EQ(world.npcs->scans, 2);
    EXPECT_EQ(npc->steps.size(), 1u);
}

TEST(NPCActionWalkTileTest, ScanThatRemovesTheWalkerEndsTheUpdate)
{
    WalkWorld world;
    const TileCoord from{10, 20};
    std::weak_ptr<NPC> watched;
    NPC* walker = nullptr;
    {
        // This handle ends with the block, so the walker's life then hangs on the world's list and
        // on whatever the update itself holds. The raw pointer outside is used for the one frame
        // only.
        auto npc = world.addNpc(from, NPCKind::Fighter);
        watched = npc;
        walker = npc.get();
        WalkWorld::startMove(*npc, WalkStateTest::straightPath(from, 1, 3), Act::Walk, 0);
    }
    // The manager's removal stops the character, then it leaves the list.
    world.npcs->onScan = [&world](const std::shared_ptr<NPC>& seeker) {
        world.npcs->removeNpc(seeker);
        world.npcs->remove(seeker);
        return true;
    };
    // At 1000 the whole path of 750 ms would be covered in one frame. The single scan shows that
    // the update stops at the first tile once the walker is removed.
    WalkWorld::frame(*walker, 1000);
    EXPECT_TRUE(watched.expired()) << "freed once the update returned";
    EXPECT_EQ(world.npcs->scans, 1);
}

TEST(NPCActionWalkTileTest, TrapScriptThatSwitchesThePlayerEndsTheUpdate)
{
    const TileCoord from{10, 20};
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 3);
    WalkWorld world([&](MapTileGrid& tiles) { WalkWorld::trap(tiles, path[0], 9); });
    world.manager->traps()->set(WalkWorld::kMapName, 9, "trap.lua");
    auto& player = *world.player;
    player.actionResources[ActionResourceIndex::Special].image = WalkStateTest::walkSprite(2, 500);
    // Switches the state from within the trap script, while the walk's update is still running.
    world.manager->onTrap = [&player](std::int32_t) { player.actionController->forceAction(Act::Special); };
    world.placePlayer(from);
    WalkWorld::startMove(player, path, Act::Walk, 0);
    // Long enough for all three tiles. The player must nevertheless end on path[0] in Special,
    // because the rest of the elapsed time no longer belongs to the walk.
    WalkWorld::frame(player, 1000);
    EXPECT_EQ(player.actionController->currentKind(), Act::Special);
    EXPECT_EQ(player.tile(), path[0]);
    EXPECT_EQ(world.manager->trapRuns.size(), 1u);
}

// ---- Waiting on a held tile, and steps of no length ----

TEST(NPCActionWalkTileTest, BlockedFollowerWaitsOneArrivalPerFrameThenWalksOn)
{
    WalkWorld world;
    const TileCoord from{10, 20};
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 1);
    auto leader = world.addNpc(stepsAway(path[0], 1, 4));
    leader->Name = "Leader";
    // Stands on the tile the follower needs next, between it and the leader.
    auto blocker = world.addNpc(neighborTile(path[0], 1));
    auto npc = world.addNpc(from);
    npc->followTargetName = "Leader";
    // The follower plans its step straight toward the leader.
    npc->onStep = [](WalkStateTest::WalkerNpc& self, std::int32_t, TileCoord target) {
        self.path = {neighborTile(self.tile(), directionBetweenTiles(self.tile(), target))};
    };
    WalkWorld::startMove(*npc, path, Act::Walk, 0);
    // The arrival leaves the path empty, but the leader is 4 steps away, so the follower plans a
    // step and finds its tile held.
    WalkWorld::frame(*npc, 250);
    EXPECT_EQ(npc->tile(), path[0]);
    EXPECT_EQ(npc->steps.size(), 1u) << "one arrival pass, then the frame ends";
    // While it waits, the state stays Walk in phase 0 and each frame runs the arrival again,
    // planning anew: three frames, three steps. It neither stands nor loops within a single frame.
    WalkWorld::frame(*npc, 260);
    WalkWorld::frame(*npc, 270);
    EXPECT_EQ(npc->steps.size(), 3u);
    EXPECT_EQ(npc->actionController->currentKind(), Act::Walk);
    EXPECT_EQ(npc->stepState, 0);

    world.npcs->remove(blocker);
    // The first frame after the tile is free plans once more and this time reserves it, which
    // begins phase 1.
    WalkWorld::frame(*npc, 280);
    EXPECT_EQ(npc->stepState, 1);
    EXPECT_EQ(world.stepping(neighborTile(path[0], 1)), 1);
    // The step begun at 280 changes tile about 405 and arrives about 530. The follower then sets
    // out again, but 600 is too early for the next change of tile.
    runFrames(*npc, 290, 600);
    EXPECT_EQ(npc->tile(), neighborTile(path[0], 1));
}

TEST(NPCActionWalkTileTest, StepsOfNoLengthTakeOneHalfStepPerFrame)
{
    WalkWorld world;
    const TileCoord from{10, 20};
    auto npc = world.addNpc(from);
    // So fast that the interval comes out as 0, where speed 1 gives 125 ms. Any elapsed time would
    // then cover endless half steps, so the state must limit itself to one per frame.
    npc->WalkSpeed = 1000;
    const std::deque<TileCoord> path = WalkStateTest::straightPath(from, 1, 5);
    WalkWorld::startMove(*npc, path, Act::Walk, 100);
    ASSERT_EQ(npc->stepInterval, 0u);
    // Five tiles are ten half steps. The clock stands still at 100, and nine frames bring the
    // character onto path[4] with the last half still open; the tenth finishes it.
    for (int i = 0; i < 9; ++i)
        WalkWorld::frame(*npc, 100);
    EXPECT_EQ(npc->tile(), path[4]);
    EXPECT_EQ(npc->actionController->currentKind(), Act::Walk);
    WalkWorld::frame(*npc, 100);
    EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
}

}  // namespace

/*
 * Checks the standing state frame by frame: which idle animation it plays, when it scans for
 * targets, and when it follows, chases, backs off or retries a kept destination. Each test builds
 * a fresh IdleWorld, sets the character's fields by hand, enters Stand through the action
 * controller and then runs frames at chosen times. Movement shows up as entries in the character's
 * orders list, so a test reads the decision itself. Order within a tick matters: backing off comes
 * before the target scan, and the scan before the follow decision and the idle animation. Backing
 * off, or a scan that starts something, ends the tick.
 */
#include "IdleStateWorld.h"
#include "ScriptedRandom.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/actions/NPCActionStand.h"
#include "npc/records/ScriptWait.h"
#include "platform/config/Config.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

namespace {

using IdleStateTest::IdleWorld;
using IdleStateTest::MoveOrder;

// Sprite lengths that tell the records apart: stand 100, stand1 120, fight 140 ms.
void giveStandSprites(NPC& npc, bool stand, bool stand1, bool fight)
{
    if (stand)
        npc.actionResources[ActionResourceIndex::Stand].image = IdleStateTest::idleSprite(2, 50);
    if (stand1)
        npc.actionResources[ActionResourceIndex::Stand1].image = IdleStateTest::idleSprite(2, 60);
    if (fight)
        npc.actionResources[ActionResourceIndex::FightStand].image = IdleStateTest::idleSprite(2, 70);
}

NPCActionStand* standState(NPC& npc)
{
    // The cast gives null when another state is current. The pointer owns nothing, so use it at
    // once: a state change may free the object behind it.
    return dynamic_cast<NPCActionStand*>(npc.actionController->current().get());
}

// Runs frames at each cycle's end; the mirror kind after enter and after each cycle.
std::vector<std::int32_t> idleCycles(NPC& npc, std::int32_t cycles)
{
    std::vector<std::int32_t> kinds = {npc.actionKind};
    for (std::int32_t i = 0; i < cycles; ++i) {
        // The frame falls exactly on the end of the cycle. The start time is read again on each
        // pass because the state moves it when a cycle begins: a 100 ms stand entered at 1000 is
        // framed at 1100, and a 120 ms stand1 after it at 1220.
        IdleWorld::frame(npc, npc.actionStartTime + npc.GameElement::actionDuration);
        kinds.push_back(npc.actionKind);
    }
    return kinds;
}

// A tile on the character's row `steps` steps away.
TileCoord tileAtSteps(TileCoord from, std::int32_t steps)
{
    // Tries x from 0 to 39 and, for each, y from from.y to 79, and takes the first match, so the
    // same arguments give the same tile on every run.
    for (std::int32_t x = 0; x < 40; ++x)
        for (std::int32_t y = from.y; y < 80; ++y)
            if (tileStepDistance(from, {x, y}) == steps)
                return {x, y};
    // ADD_FAILURE marks the test as failed but does not leave it, so some tile must still be
    // returned.
    ADD_FAILURE() << "no tile at " << steps << " steps";
    return from;
}

struct CycleRow {
    const char* name;
    bool fighting;
    bool stand;
    bool stand1;
    bool fight;
    // Values for the state's random choice, in turn: 0 picks stand1, 3 keeps the plain stand.
    std::vector<int> draws;
    // The mirror kind on entry, then after each of four cycles, hence five entries.
    std::vector<std::int32_t> kinds;
};

TEST(NPCActionStandTest, IdleCyclesFollowStanceAndSprites)
{
    // First row traced: entry plays 0, the draw 0 picks 1, the cycle after a stand1 is 0 without a
    // draw, the draw 3 gives 0 and the last draw 0 gives 1. In the third row the character fights
    // but lacks the stance sprite, so it idles as if at peace. In the fourth it is at peace, but
    // with no stand sprite it falls back to the stance.
    const CycleRow rows[] = {
        {"stand1 never twice running", false, true, true, true, {0, 3, 0}, {0, 1, 0, 0, 1}},
        {"combat stance", true, true, true, true, {0}, {20, 20, 20, 20, 20}},
        {"stance without its sprite", true, true, true, false, {0}, {0, 1, 0, 1, 0}},
        {"only the stance sprite", false, false, true, true, {0}, {20, 20, 20, 20, 20}},
        {"no stand1", false, true, false, false, {0}, {0, 0, 0, 0, 0}},
    };
    for (const CycleRow& row : rows) {
        SCOPED_TRACE(row.name);
        IdleWorld world;
        EngineTest::ScriptedRandom random(row.draws);
        auto npc = world.addNpc({5, 5}, 0);
        giveStandSprites(*npc, row.stand, row.stand1, row.fight);
        npc->fighting = row.fighting;
        // Entering the state takes the cycle's start from elementTime, so the cycles count from
        // 1000.
        npc->elementTime = 1000;
        npc->actionController->forceAction(NPCActionKind::Stand);
        EXPECT_EQ(idleCycles(*npc, 4), row.kinds);
        EXPECT_EQ(npc->sounds.size(), 5u) << "one sound per cycle";
        // The state's own kind stays Stand while the mirror in actionKind moves between 0, 1 and
        // 20.
        EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
    }
}

// The setting changes only the picture. With it off, the kind, the sound and the length still come
// from the stance, 2 frames of 70 ms making 140, while the image is the plain stand. Turning it on
// again shows the stance without entering the state anew.
TEST(NPCActionStandTest, PlayerHidingTheStanceDrawsPlainButTimesTheStance)
{
    IdleWorld world;
    auto& player = *world.player;
    giveStandSprites(player, true, false, true);
    player.fighting = true;
    // The settings outlive this test, so the old value is put back on the last line. The checks in
    // between are EXPECTs, which carry on after a failure; an ASSERT here could leave the test
    // before the value is restored.
    const bool saved = Config::settings().showCombatStance;
    Config::settings().showCombatStance = false;
    player.actionController->forceAction(NPCActionKind::Stand);
    std::int32_t x = 0;
    std::int32_t y = 0;
    EXPECT_EQ(player.actionKind, NPCActionKind::FightStand);
    EXPECT_EQ(player.actionController->draw(x, y).image, player.actionResources[ActionResourceIndex::Stand].image);
    EXPECT_EQ(player.actionController->current()->animationLength(), 140u);
    EXPECT_EQ(player.sounds.back(), NPCActionKind::FightStand);
    Config::settings().showCombatStance = true;
    EXPECT_EQ(player.actionController->draw(x, y).image,
              player.actionResources[ActionResourceIndex::FightStand].image);
    Config::settings().showCombatStance = saved;
}

TEST(NPCActionStandTest, StandRequestWhileStandingKeepsTheCycle)
{
    IdleWorld world;
    EngineTest::ScriptedRandom random({0});
    auto npc = world.addNpc({5, 5}, 0);
    giveStandSprites(*npc, true, true, false);
    npc->elementTime = 1000;
    npc->actionController->forceAction(NPCActionKind::Stand);
    // The 100 ms stand begun at 1000 ends here and the draw 0 picks stand1. That leaves a cycle in
    // progress which a restart of the state would visibly throw away.
    IdleWorld::frame(*npc, 1100);
    ASSERT_TRUE(standState(*npc)->isPlayingStand1());
    const auto changes = npc->actionController->changeCounter();
    // Plain stand, stand1 and the combat stance all count as the state already running, so none of
    // the three may restart it.
    for (const std::int32_t kind : {0, 1, 20})
        npc->actionController->request(kind, false);
    EXPECT_EQ(npc->actionController->changeCounter(), changes);
    EXPECT_TRUE(standState(*npc)->isPlayingStand1());
    EXPECT_EQ(npc->actionStartTime, 1100u);
    EXPECT_EQ(npc->actionKind, NPCActionKind::Stand1);
}

TEST(NPCActionStandTest, TargetSurvivesEnterOnlyForThePlayersTalkOrCancellableInteraction)
{
    struct Row {
        bool player;
        std::int32_t mode;
        bool cancellable;
        bool kept;
    };
    // Mode 1 keeps the target even without the cancellable flag, mode 2 only with it, and mode 0
    // not even then. The last row gives the player mode 1 but stands another character, whose
    // target is dropped all the same.
    const Row rows[] = {{true, 1, false, true}, {true, 2, true, true}, {true, 2, false, false},
                        {true, 0, true, false}, {false, 1, true, false}};
    for (const Row& row : rows) {
        IdleWorld world;
        // This handle keeps the other character alive through the row, so an expired targetRef
        // means that the state reset it, not that its object went away.
        auto other = world.addNpc({9, 9}, 0);
        NPC& subject = row.player ? static_cast<NPC&>(*world.player) : static_cast<NPC&>(*world.addNpc({5, 5}, 0));
        world.player->interactionMode = row.mode;
        world.player->interactionCancellable = row.cancellable;
        subject.targetRef = other;
        subject.actionController->forceAction(NPCActionKind::Stand);
        EXPECT_EQ(!subject.targetRef.expired(), row.kept) << row.player << row.mode << row.cancellable;
    }
}

TEST(NPCActionStandTest, KeptDestinationIsRetriedUntilReached)
{
    IdleWorld world;
    auto npc = world.addNpc({5, 5}, 0);
    auto blocker = world.addNpc({10, 10}, 0);
    npc->actionController->forceAction(NPCActionKind::Stand);
    npc->destinationWalkActive = true;
    npc->destinationWalkTile = {10, 10};
    IdleWorld::frame(*npc, 100);
    EXPECT_TRUE(npc->orders.empty()) << "blocked: nothing ordered";
    world.npcs->remove(blocker);
    // With the blocker gone, two frames 16 ms apart give two equal orders: the retry has no
    // waiting time of its own.
    IdleWorld::frame(*npc, 116);
    IdleWorld::frame(*npc, 132);
    EXPECT_EQ(npc->orders, (std::vector<MoveOrder>{{0, {10, 10}}, {0, {10, 10}}})) << "retried every frame";
    // Placed by hand on the destination, so the next frame must clear the flag and add no third
    // order.
    npc->tileX = 10;
    npc->tileY = 10;
    IdleWorld::frame(*npc, 148);
    EXPECT_FALSE(npc->destinationWalkActive);
    EXPECT_EQ(npc->orders.size(), 2u);

    // A script waiting on the player takes its kept destination away.
    auto& player = *world.player;
    player.actionController->forceAction(NPCActionKind::Stand);
    player.destinationWalkActive = true;
    player.destinationWalkTile = {20, 20};
    // The player gets a bare pointer to this local node, which is destroyed before the world is.
    // The pointer is therefore cleared right after the frame.
    ScriptWaitNode wait;
    player.scriptWaitTop = &wait;
    IdleWorld::frame(player, 200);
    player.scriptWaitTop = nullptr;
    EXPECT_FALSE(player.destinationWalkActive);
    EXPECT_TRUE(player.orders.empty());
    // Losing the destination does not cut the frame short: the standing player still recovers
    // once.
    EXPECT_EQ(player.recoveries, 1);
}

TEST(NPCActionStandTest, TargetScanRunsForFightersAndFightingPartnersEvery80Ms)
{
    struct Row {
        std::int32_t kind;
        bool partnerCombat;
        bool scans;
    };
    // Kind 1 scans without partnerCombat, kind 3 only with it, and the switch does nothing for
    // kinds 0 and 6.
    const Row rows[] = {{1, false, true}, {3, true, true}, {3, false, false}, {0, true, false}, {6, true, false}};
    for (const Row& row : rows) {
        IdleWorld world;
        world.manager->global()->partnerCombat = row.partnerCombat;
        auto npc = world.addNpc({5, 5}, row.kind);
        npc->partnerStays = true;
        npc->actionController->forceAction(NPCActionKind::Stand);
        npc->lastCombatThinkTime = 1000;  // an attack ended here
        // At 79 ms after the last combat think the scan is not yet due, at 80 ms it is. The scan
        // at 1080 starts a new wait, so 1159 adds nothing and 1160 brings the second.
        IdleWorld::frame(*npc, 1079);
        EXPECT_EQ(world.npcs->scans, 0) << row.kind;
        IdleWorld::frame(*npc, 1080);
        IdleWorld::frame(*npc, 1159);
        EXPECT_EQ(world.npcs->scans, row.scans ? 1 : 0) << row.kind;
        IdleWorld::frame(*npc, 1160);
        EXPECT_EQ(world.npcs->scans, row.scans ? 2 : 0) << row.kind;
    }
    IdleWorld world;
    world.player->actionController->forceAction(NPCActionKind::Stand);
    // 5000 is far beyond the 80 ms wait, so the missing scan cannot be a matter of timing.
    IdleWorld::frame(*world.player, 5000);
    EXPECT_EQ(world.npcs->scans, 0) << "never the player";
}

TEST(NPCActionStandTest, ScanThatStartsSomethingEndsTheTick)
{
    IdleWorld world;
    EngineTest::ScriptedRandom random({0});
    auto leader = world.addNpc({5, 12}, 0);
    leader->Name = "Lead";
    auto npc = world.addNpc({5, 5}, 1);
    npc->Relation = 0;
    leader->Relation = 0;
    giveStandSprites(*npc, true, false, false);
    npc->followTargetName = "Lead";
    // A time already in the past makes the follow decision due on the first frame. Left unset,
    // that frame would only schedule one.
    npc->nextIdleThinkTime = 1;
    npc->elementTime = 1000;
    npc->actionController->forceAction(NPCActionKind::Stand);
    world.npcs->onScan = [](const std::shared_ptr<NPC>&) { return true; };
    // At 1200 the scan, the follow and the end of the 100 ms stand are all due. The scan reports
    // that it started something, so the other two must not happen in this tick.
    IdleWorld::frame(*npc, 1200);
    EXPECT_EQ(world.npcs->scans, 1);
    EXPECT_TRUE(npc->orders.empty()) << "no follow";
    EXPECT_EQ(npc->actionStartTime, 1000u) << "no idle animation";
    world.npcs->onScan = {};
    // The last scan was 100 ms ago, so another is due before the follow gets its turn.
    IdleWorld::frame(*npc, 1300);
    EXPECT_FALSE(npc->orders.empty()) << "the scan found nothing: the follow runs";
}

TEST(NPCActionStandTest, ScanThatRemovesOrSwitchesTheSeekerEndsCleanly)
{
    IdleWorld world;
    auto npc = world.addNpc({5, 5}, 1);
    npc->actionController->forceAction(NPCActionKind::Stand);
    world.npcs->onScan = [&world](const std::shared_ptr<NPC>& seeker) {
        world.npcs->remove(seeker);
        return true;
    };
    // Observes without owning. Once the scan has taken the character off the list, held is the
    // last owner the test knows of, so watch expires at the end of the block only if the state
    // kept no owner of its own.
    std::weak_ptr<NPC> watch = npc;
    {
        // The frame loop holds the character while it updates it.
        std::shared_ptr<NPC> held = std::move(npc);
        IdleWorld::frame(*held, 2000);
    }
    EXPECT_TRUE(watch.expired());

    auto walker = world.addNpc({8, 8}, 1);
    walker->actionController->forceAction(NPCActionKind::Stand);
    world.npcs->onScan = [](const std::shared_ptr<NPC>& seeker) {
        // The path is filled before Walk is requested, because a walk entered without one goes
        // straight back to standing. The state changes in the middle of the standing update, which
        // must not undo it afterwards.
        seeker->path.assign(1, neighborTile(seeker->tile(), 1));
        seeker->actionController->request(NPCActionKind::Walk, false);
        return true;
    };
    IdleWorld::frame(*walker, 2000);
    EXPECT_EQ(walker->actionController->currentKind(), NPCActionKind::Walk);
}

TEST(NPCActionStandTest, FollowDecisionsComeEvery200To499Ms)
{
    IdleWorld world;
    // Each wait is 200 ms plus a draw. The draw 0 gives 1000 + 200 = 1200, and the draw 299 gives
    // 1200 + 200 + 299 = 1699.
    EngineTest::ScriptedRandom random({0, 299, 0});
    auto npc = world.addNpc({5, 5}, 0);
    auto leader = world.addNpc(tileAtSteps({5, 5}, 3), 0);
    leader->Name = "Lead";
    npc->followTargetName = "Lead";
    npc->actionController->forceAction(NPCActionKind::Stand);
    IdleWorld::frame(*npc, 1000);
    EXPECT_EQ(npc->nextIdleThinkTime, 1200u);
    IdleWorld::frame(*npc, 1199);
    EXPECT_TRUE(npc->orders.empty());
    IdleWorld::frame(*npc, 1200);
    EXPECT_EQ(npc->orders, (std::vector<MoveOrder>{{1, leader->tile()}}));
    EXPECT_EQ(npc->lastMoveOrderTime, 1200u);
    EXPECT_EQ(npc->nextIdleThinkTime, 1699u);
    IdleWorld::frame(*npc, 1698);
    EXPECT_EQ(npc->orders.size(), 1u);

    // Due while walking: taken on the first standing frame.
    npc->actionController->request(NPCActionKind::Walk, false);
    IdleWorld::frame(*npc, 3000);
    npc->actionController->forceAction(NPCActionKind::Stand);
    IdleWorld::frame(*npc, 3001);
    EXPECT_EQ(npc->orders.size(), 2u);
}

TEST(NPCActionStandTest, UnmatchedLeaderNameIsForgotten)
{
    IdleWorld world;
    auto npc = world.addNpc({5, 5}, 0);
    npc->followTargetName = "Nobody";
    npc->actionController->forceAction(NPCActionKind::Stand);
    // Twenty frames, the last at 2900. A wait lasts 499 ms at most, so the decision scheduled at
    // 1000 is taken by the frame at 1500, finds nobody of that name and clears it.
    for (std::uint64_t t = 1000; t < 3000; t += 100)
        IdleWorld::frame(*npc, t);
    EXPECT_TRUE(npc->followTargetName.empty());
    EXPECT_TRUE(npc->orders.empty());
}

TEST(NPCActionStandTest, FollowerStandsWalksOrRunsByDistance)
{
    struct Row {
        const char* name;
        bool partner;
        std::int32_t steps;
        bool canRun;
        std::int32_t order;  // -1 none
    };
    const Row rows[] = {
        {"within r", false, 1, true, -1},        {"beyond r", false, 3, true, 1},
        {"beyond R", false, 6, true, 2},         {"beyond R, no run sprite", false, 6, false, 1},
        {"partner within its r", true, 2, true, -1}, {"partner beyond its r", true, 3, true, 1},
        {"partner beyond its R", true, 5, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IdleWorld world;
        // With partner radii of 2 and 4, a partner 2 steps away stands, at 3 it walks and at 5 it
        // runs.
        world.manager->global()->partnerFollowRadiusTiles = 2;
        world.manager->global()->partnerFollowRunRadiusTiles = 4;
        auto npc = world.addNpc({5, 5}, row.partner ? 3 : 0);
        if (row.canRun)
            npc->actionResources[ActionResourceIndex::Run].image = IdleStateTest::idleSprite(2, 50);
        const TileCoord target = tileAtSteps({5, 5}, row.steps);
        // A partner follows the player without any name set; the other characters find their
        // leader by followTargetName.
        if (row.partner) {
            world.player->tileX = target.x;
            world.player->tileY = target.y;
        } else {
            auto leader = world.addNpc(target, 0);
            leader->Name = "Lead";
            npc->followTargetName = "Lead";
        }
        npc->nextIdleThinkTime = 1;
        npc->actionController->forceAction(NPCActionKind::Stand);
        IdleWorld::frame(*npc, 1000);
        if (row.order < 0) {
            EXPECT_TRUE(npc->orders.empty());
        } else {
            EXPECT_EQ(npc->orders, (std::vector<MoveOrder>{{row.order, target}}));
        }
        // The time is written with the decision, even when the decision is to stay put.
        EXPECT_EQ(npc->lastMoveOrderTime, 1000u);
    }
}

TEST(NPCActionStandTest, HostileFollowerChasesOrGivesUp)
{
    struct Row {
        const char* name;
        std::int32_t steps;
        bool dead;
        bool ordered;
    };
    const Row rows[] = {
        {"visible: straight at it", 3, false, true},
        {"dead: gives up", 3, true, false},
        {"unseen, no sighting: gives up", 9, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IdleWorld world;
        auto npc = world.addNpc({5, 5}, 1);
        npc->Relation = 1;
        // With a radius of 5 the player is seen at 3 steps and unseen at 9.
        npc->VisionRadius = 5;
        auto& player = *world.player;
        player.Name = "Hero";
        const TileCoord target = tileAtSteps({5, 5}, row.steps);
        player.tileX = target.x;
        player.tileY = target.y;
        player.Life = row.dead ? 0 : 100;
        npc->followTargetName = "Hero";
        npc->nextIdleThinkTime = 1;
        npc->actionController->forceAction(NPCActionKind::Stand);
        // The scan is out of the way.
        npc->lastCombatThinkTime = 1000;
        // No time has passed since the last combat think, and a scan needs 80 ms, so an order or a
        // target here can only come from the follow.
        IdleWorld::frame(*npc, 1000);
        if (row.ordered) {
            EXPECT_EQ(npc->orders, (std::vector<MoveOrder>{{3, target}}));
        } else {
            EXPECT_TRUE(npc->orders.empty());
            EXPECT_FALSE(npc->hasAttackTarget());
        }
        EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
    }
}

TEST(NPCActionStandTest, KeepingAwayFromAFriendsKillerEndsTheTick)
{
    for (const bool killerNear : {true, false}) {
        SCOPED_TRACE(killerNear);
        IdleWorld world;
        auto npc = world.addNpc({5, 5}, 1);
        giveStandSprites(*npc, true, false, false);
        npc->KeepRadiusWhenFriendDeath = 3;
        // The manager names this character as the killer to fear. At 1 step it is inside the keep
        // radius of 3, at 4 steps outside. The character remembers it either way, but backs off
        // only in the first case.
        world.npcs->feared = world.addNpc(tileAtSteps({5, 5}, killerNear ? 1 : 4), 1);
        npc->elementTime = 1000;
        npc->actionController->forceAction(NPCActionKind::Stand);
        IdleWorld::frame(*npc, 1000 + 100);
        EXPECT_EQ(npc->fearedCharacter.lock(), world.npcs->feared);
        // Backing off ends the tick before the scan.
        EXPECT_EQ(world.npcs->scans, killerNear ? 0 : 1);
        const std::vector<MoveOrder> backedOff = {{4, world.npcs->feared->tile()}};
        EXPECT_EQ(npc->orders, killerNear ? backedOff : std::vector<MoveOrder>{});
    }
}

}  // namespace

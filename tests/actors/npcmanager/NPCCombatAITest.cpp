// The manager's combat think: the target priorities, the scan with its
// ties, tracked targets, the roaming AI types, the partners' conditions
// and the chase of a target that stepped out of sight.
#include "DeathWorld.h"

#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

namespace DeathTest {
namespace {

// A fighter whose engagement and moves are recorded instead of planned.
class EngagingNpc : public NPC {
public:
    // Returning true reports the target as taken on. Nothing is attacked and nobody moves, so the
    // scene is unchanged for the next think.
    bool engageTarget(const std::shared_ptr<GameElement>& target) override
    {
        engaged.push_back(target);
        return true;
    }
    bool combatStep() override { return true; }
    std::int32_t walkToWithin(TileCoord target, std::int32_t distance, bool) override
    {
        moves.emplace_back(target, distance);
        return 0;
    }
    std::int32_t walkAlongPath(TileCoord target, std::int32_t distance) override
    {
        moves.emplace_back(target, distance);
        return 0;
    }

    std::vector<std::shared_ptr<GameElement>> engaged;
    std::vector<std::pair<TileCoord, std::int32_t>> moves;
};

class NPCCombatAITest : public DeathFixture {
protected:
    std::shared_ptr<EngagingNpc> seeker(TileCoord tile, std::int32_t kind = NPCKind::Fighter,
                                        std::int32_t relation = NPCRelation::Enemy)
    {
        auto npc = std::make_shared<EngagingNpc>();
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->elementTime = 10000;
        world->list->addNpc(npc, true);
        return npc;
    }
    std::shared_ptr<NPC> other(TileCoord tile, std::int32_t kind, std::int32_t relation, std::int32_t group = 0)
    {
        auto npc = world->join(tile, kind, relation);
        npc->Group = group;
        return npc;
    }
    // Runs the think with a scripted roll and answers whom it engaged.
    std::shared_ptr<GameElement> think(const std::shared_ptr<EngagingNpc>& npc, std::vector<int> draws = {})
    {
        // The scripted draws serve this one think. `engaged` is emptied first, so the answer is
        // what this call chose, and null means that it engaged nobody, whatever runCombatAI
        // returned.
        EngineTest::ScriptedRandom random(std::move(draws));
        npc->engaged.clear();
        world->list->runCombatAI(npc);
        return npc->engaged.empty() ? nullptr : npc->engaged.back();
    }
    void placePlayer(TileCoord tile) const
    {
        world->player->tileX = tile.x;
        world->player->tileY = tile.y;
    }
};

TEST_F(NPCCombatAITest, ThePriorityTable)
{
    struct Case {
        const char* what;
        std::int32_t seekerKind, seekerRelation, noAutoAttack;
        std::int32_t kind, relation;
        bool sameGroup;
        // Rank 0 is preferred to rank 1. The -1 is turned into kNoHostilityRank below, and
        // canTarget must then answer false.
        std::int32_t expected;  // -1: none
    };
    // Group matters where hostile meets hostile: the second row puts both into group 4 and the
    // rank vanishes. NoAutoAttackPlayer takes away the rank 1 targets and leaves the rank 0 ones
    // of another group. The seekers of relation 2 and of Kind 0 have no target.
    const Case cases[] = {
        {"hostile vs hostile of another group", 1, 1, 0, 1, 1, false, 0},
        {"hostile vs its own group", 1, 1, 0, 1, 1, true, -1},
        {"hostile vs player-like Kind 2", 1, 1, 0, 2, 0, false, 1},
        {"hostile vs friendly fighter", 1, 1, 0, 1, 0, false, 1},
        {"hostile vs partner", 1, 1, 0, 3, 0, false, 1},
        {"hostile vs Relation 3 fighter", 1, 1, 0, 1, 3, false, 1},
        {"hostile vs neutral fighter", 1, 1, 0, 1, 2, false, -1},
        {"hostile vs plain friend", 1, 1, 0, 0, 0, false, -1},
        {"NoAutoAttackPlayer: another group still", 1, 1, 1, 1, 1, false, 0},
        {"NoAutoAttackPlayer: no player side", 1, 1, 1, 2, 0, false, -1},
        {"NoAutoAttackPlayer: no partner", 1, 1, 1, 3, 0, false, -1},
        {"friendly fighter vs hostile", 1, 0, 0, 1, 1, false, 0},
        {"partner vs Relation 3 fighter", 3, 0, 0, 1, 3, false, 0},
        {"friendly fighter vs neutral", 1, 0, 0, 1, 2, false, -1},
        {"friendly fighter vs Kind 3 hostile", 1, 0, 0, 3, 1, false, -1},
        {"Relation 3 vs player-like", 1, 3, 0, 2, 0, false, 0},
        {"Relation 3 vs partner", 1, 3, 0, 3, 0, false, 0},
        {"Relation 3 vs hostile fighter", 1, 3, 0, 1, 1, false, 0},
        {"Relation 3 vs fellow Relation 3", 1, 3, 0, 1, 3, false, -1},
        {"Relation 3 vs Kind 3 Relation 3", 1, 3, 0, 3, 3, false, 0},
        {"neutral fighter", 1, 2, 0, 1, 1, false, -1},
        {"plain hostile", 0, 1, 0, 2, 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = ManagerTest::ManagerWorld::make({1, 1}, c.seekerKind);
        a->Relation = c.seekerRelation;
        a->NoAutoAttackPlayer = c.noAutoAttack;
        a->Group = 4;
        auto b = ManagerTest::ManagerWorld::make({2, 2}, c.kind);
        b->Relation = c.relation;
        b->Group = c.sameGroup ? 4 : 5;
        const std::int32_t expected = c.expected < 0 ? kNoHostilityRank : c.expected;
        EXPECT_EQ(NPCManager::targetPriority(world->manager.get(), a, b), expected);
        EXPECT_EQ(NPCManager::canTarget(world->manager.get(), a, b), c.expected >= 0);
    }
    auto hostile = ManagerTest::ManagerWorld::make({1, 1}, 1);
    hostile->Relation = 1;
    EXPECT_EQ(NPCManager::targetPriority(world->manager.get(), hostile, world->player), 1) << "the player";
    EXPECT_EQ(NPCManager::targetPriority(world->manager.get(), nullptr, world->player), kNoHostilityRank);
}

// The player is nearest with 3 steps but has rank 1, so the rank 0 rivals go first. Of those, 4
// steps beat 6, and the two at 4 steps are settled by list order, in which nearFirst joined
// earlier.
TEST_F(NPCCombatAITest, TheScanPrefersPriorityThenDistanceThenListOrderWithThePlayerLast)
{
    auto npc = seeker({10, 20});
    npc->Group = 1;
    placePlayer({10, 26});  // priority 1, distance 3
    auto far = other({10, 32}, 1, 1, 2);        // priority 0, distance 6
    auto nearFirst = other({10, 28}, 1, 1, 2);  // priority 0, distance 4
    auto nearSecond = other({10, 12}, 1, 1, 2);
    ASSERT_EQ(tileStepDistance(npc->tile(), world->player->tile()), 3);
    ASSERT_EQ(tileStepDistance(npc->tile(), nearSecond->tile()), 4);
    EXPECT_EQ(think(npc), nearFirst);
    EXPECT_TRUE(npc->fighting);
    EXPECT_EQ(npc->fightingTimeLeft, 10000u);
    EXPECT_EQ(npc->currentCombatTarget.lock(), nearFirst);
    (void)far;
    (void)nearSecond;

    // A second scene, far from the first. Friend and player stand 2 steps off on opposite sides,
    // both with rank 1, so nothing but the order of the candidates decides.
    auto lone = seeker({30, 60});
    auto friendA = other({30, 64}, 1, 0);
    placePlayer({30, 56});
    EXPECT_EQ(think(lone), friendA) << "same priority and distance: the listed one before the player";
}

// The candidates are relation 0 fighters, which a hostile seeker would attack, so each is passed
// over for its state or, at 6 steps, for its distance.
TEST_F(NPCCombatAITest, InvalidAndUnseenCandidatesAreSkipped)
{
    auto npc = seeker({10, 20});
    npc->VisionRadius = 5;
    placePlayer({39, 79});
    auto dying = other({10, 22}, 1, 0);
    dying->actionKind = 11;
    auto hidden = other({10, 18}, 1, 0);
    hidden->actionKind = 255;
    auto invisible = other({11, 21}, 1, 0);
    invisible->specialStateRemaining = 100;
    auto withdrawn = other({9, 21}, 1, 0);
    withdrawn->isWithdrawn = true;
    auto absent = other({10, 24}, 1, 0);
    absent->isPresent = false;
    auto beyond = other({10, 32}, 1, 0);
    EXPECT_EQ(think(npc), nullptr);
    // Ten rows are 5 steps, exactly the vision, which still counts as seen. The unfit ones within
    // sight are nearer and listed earlier, so one slipping through would be chosen instead.
    auto visible = other({10, 30}, 1, 0);
    EXPECT_EQ(think(npc), visible);
    (void)beyond;
}

// A plain scan would pick `scanned` in all three rounds, even at extra 0, where both are 4 steps
// away and it is listed first. So `tracked` wins by being the current target: it holds at 4
// against 4 and at 6 against 4, and loses at 7 against 4.
TEST_F(NPCCombatAITest, ATrackedTargetHoldsUpToTwoStepsFartherThanTheScannedOne)
{
    for (const auto& [extra, keeps] : std::vector<std::pair<int, bool>>{{0, true}, {2, true}, {3, false}}) {
        SCOPED_TRACE(extra);
        // The characters of the round before would still be there to be scanned, so each round
        // starts from an empty list.
        world->list->clear(false);
        auto npc = seeker({10, 40});
        placePlayer({39, 79});
        auto scanned = other({10, 48}, 1, 0);             // distance 4, listed first
        auto tracked = other({10, 32 - 2 * extra}, 1, 0);  // distance 4 + extra
        ASSERT_EQ(tileStepDistance(npc->tile(), tracked->tile()), 4 + extra);
        npc->currentCombatTarget = tracked;
        const std::shared_ptr<GameElement> expected = keeps ? tracked : scanned;
        EXPECT_EQ(think(npc), expected);
    }
}

// The limit lies between the first two rolls: 70 leaves the player alone, 71 adopts it. The later
// thinks roll 99, so a refusal there is not due to the roll.
TEST_F(NPCCombatAITest, RoamingAITypesAdoptOnlyWhileIdleOnAHighRoll)
{
    auto npc = seeker({10, 20});
    npc->AI_TYPE = 1;
    placePlayer({10, 26});
    EXPECT_EQ(think(npc, {70}), nullptr);
    EXPECT_EQ(think(npc, {71}), world->player);
    // The think before adopted the player. Left in place, that target could be taken up again as a
    // tracked one instead of a scanned one.
    npc->clearTarget();
    npc->actionKind = 2;  // walking: not idle
    EXPECT_EQ(think(npc, {99}), nullptr);
    npc->actionKind = 0;
    npc->StopFindingTarget = 1;
    EXPECT_EQ(think(npc, {99}), nullptr) << "StopFindingTarget never adopts a scan";
}

// Player and partner stand 1 and 2 steps away and are passed over, while the rival of group 2 is
// taken at 7 steps. The setting spares the player's side and does not stop the fighter from
// fighting.
TEST_F(NPCCombatAITest, NoAutoAttackPlayerStillFightsAnotherGroup)
{
    auto npc = seeker({10, 20});
    npc->NoAutoAttackPlayer = 1;
    npc->Group = 1;
    placePlayer({10, 22});
    other({10, 24}, 3, 0);
    EXPECT_EQ(think(npc), nullptr);
    auto rival = other({10, 34}, 1, 1, 2);
    EXPECT_EQ(think(npc), rival);
}

// The foe stays listed two steps away throughout, so the partner's refusals stem from the magic or
// the switch and not from a lack of targets.
TEST_F(NPCCombatAITest, PartnersFightOnlyWithTheSwitchAndALoadedMagic)
{
    auto partner = seeker({10, 20}, NPCKind::Partner, NPCRelation::Friend);
    auto foe = other({10, 24}, 1, 1);
    partner->fighting = true;
    partner->currentCombatTarget = foe;
    EXPECT_FALSE(world->list->runCombatAI(partner));
    EXPECT_TRUE(partner->engaged.empty());
    EXPECT_FALSE(partner->fighting) << "without a loaded magic the partner forgets its target";

    // A Magic that exists but was never loaded must count like none at all.
    auto unloaded = std::make_shared<Magic>();
    partner->flyIniMagic = unloaded;
    EXPECT_FALSE(world->list->runCombatAI(partner));
    EXPECT_TRUE(partner->engaged.empty());

    world->manager->global()->partnerCombat = false;
    // Set again because the first think cleared it. Both a think that gives up and one that never
    // runs return false here; the flag surviving tells them apart.
    partner->fighting = true;
    EXPECT_FALSE(world->list->runCombatAI(partner));
    EXPECT_TRUE(partner->fighting) << "switch off: the think does not run at all";

    auto plain = seeker({12, 20}, NPCKind::Plain);
    EXPECT_FALSE(world->list->runCombatAI(plain));
    auto disabled = seeker({14, 20});
    disabled->IsAIDisabled = true;
    EXPECT_FALSE(world->list->runCombatAI(disabled));
    EXPECT_FALSE(world->list->runCombatAI(nullptr));
}

// The answer tells whether there was something to do. With nobody engaged and no candidate it is
// false, while giving up an engagement counts as handled and returns true.
TEST_F(NPCCombatAITest, WithoutAChoiceAnEngagedSeekerLetsGo)
{
    auto npc = seeker({10, 20});
    placePlayer({39, 79});
    EXPECT_FALSE(world->list->runCombatAI(npc)) << "nothing to fight, nothing remembered";
    npc->fighting = true;
    EXPECT_TRUE(world->list->runCombatAI(npc));
    EXPECT_FALSE(npc->fighting);
}

TEST_F(NPCCombatAITest, ALostTargetIsChasedToWhereItWasLastSeenThenForgotten)
{
    auto npc = seeker({10, 20});
    npc->VisionRadius = 5;
    placePlayer({39, 79});
    auto target = other({10, 36}, 1, 0);  // 8 steps: out of sight
    ASSERT_EQ(tileStepDistance(npc->tile(), target->tile()), 8);
    npc->currentCombatTarget = target;
    // These fields make up one sighting, filled in by hand as if the target had been seen 1000
    // time units before the seeker's clock of 10000, on a tile 3 steps away.
    npc->lastSeenTarget = target;
    npc->lastSeenTile = {10, 26};
    npc->lastSeenTime = 9000;
    npc->hasLastSeen = true;
    EXPECT_TRUE(world->list->pursueTarget(npc, target));
    ASSERT_EQ(npc->moves.size(), 1u);
    EXPECT_EQ(npc->moves[0], (std::pair<TileCoord, std::int32_t>{{10, 26}, 1}));
    EXPECT_TRUE(npc->hasLastSeen);

    // Rows 24 to 26 are one step, the distance the walk asked for, so the place counts as reached.
    // No second move is made, and the sighting and the target are forgotten together.
    npc->tileY = 24;  // one step from the last-seen tile
    EXPECT_TRUE(world->list->pursueTarget(npc, target));
    EXPECT_EQ(npc->moves.size(), 1u);
    EXPECT_FALSE(npc->hasLastSeen);
    EXPECT_FALSE(npc->currentCombatTarget.lock()) << "forgotten";

    npc->tileY = 20;
    EXPECT_TRUE(world->list->pursueTarget(npc, target)) << "no sighting: the target is let go";
    EXPECT_EQ(npc->moves.size(), 1u);
    EXPECT_FALSE(world->list->pursueTarget(npc, nullptr));
}

// Fourteen rows are 7 steps: in sight, but outside the reach of 3. The move aims at the target's
// own tile and may end within that reach.
TEST_F(NPCCombatAITest, AVisibleTargetBeyondReachIsApproachedWithinReach)
{
    auto npc = seeker({10, 20});
    npc->AttackRadius = 3;
    auto target = other({10, 34}, 1, 0);
    ASSERT_EQ(tileStepDistance(npc->tile(), target->tile()), 7);
    EXPECT_TRUE(world->list->pursueTarget(npc, target));
    ASSERT_EQ(npc->moves.size(), 1u);
    EXPECT_EQ(npc->moves[0], (std::pair<TileCoord, std::int32_t>{{10, 34}, 3}));
    EXPECT_EQ(npc->currentCombatTarget.lock(), target);

    // In reach, an attack that does not start (no attack sprite) gives way
    // to a move within the reach, which stops at twice the vision.
    npc->AttackRadius = 99;
    EXPECT_TRUE(world->list->pursueTarget(npc, target));
    ASSERT_EQ(npc->moves.size(), 2u);
    // The distance asked for is 36, twice the default vision of 18, and not the attack radius of
    // 99.
    EXPECT_EQ(npc->moves[1], (std::pair<TileCoord, std::int32_t>{{10, 34}, 36}));
}

}  // namespace
}  // namespace DeathTest

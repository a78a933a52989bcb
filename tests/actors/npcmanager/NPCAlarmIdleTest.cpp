// Death alarms (who records them, who mourns whom, how long they last) and
// the idle pass (shy characters, wanderers, route walkers and the
// characters whose own script runs).
#include "DeathWorld.h"
#include "ScriptRecorder.h"

#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <functional>

namespace DeathTest {
namespace {

// ---- Death alarms ----

class NPCDeathAlarmTest : public DeathFixture {
protected:
    // Files the alarm for a freshly joined character whose last attacker is `fighter`. It is not
    // put into a dying state first, so the tests cover the record itself, and it stays in the list
    // afterwards.
    std::shared_ptr<NPC> killedBy(const std::shared_ptr<NPC>& fighter, std::int32_t kind, std::int32_t relation)
    {
        auto dead = world->join({10, 20}, kind, relation);
        dead->lastCombatTarget = fighter;
        world->list->recordDeathAlarm(dead);
        return dead;
    }
};

TEST_F(NPCDeathAlarmTest, TheAlarmNamesTheFighterOfTheDead)
{
    auto fighter = world->join({10, 24}, 1, 0);
    auto dead = killedBy(fighter, 1, 1);
    ASSERT_EQ(world->list->deathAlarms.size(), 1u);
    const DeathAlarm& alarm = world->list->deathAlarms.front();
    EXPECT_EQ(alarm.tile, (TileCoord{10, 20}));
    EXPECT_EQ(alarm.kind, 1);
    EXPECT_EQ(alarm.relation, 1);
    EXPECT_EQ(alarm.fighter.lock(), fighter);
    EXPECT_EQ(alarm.remaining, 2);

    // Without a character as last attacker the attack target counts; an
    // invalid fighter leaves no alarm.
    world->list->deathAlarms.clear();
    // A bare Object can be a last attacker but is no character, so the record must fall back to
    // currentCombatTarget. The list was just cleared, so the one alarm counted below stems from
    // this call.
    dead->lastCombatTarget = std::make_shared<Object>();
    dead->currentCombatTarget = fighter;
    world->list->recordDeathAlarm(dead);
    EXPECT_EQ(world->list->deathAlarms.size(), 1u);
    // The fighter is still the attack target, but withdrawn. The count stays at 1 from the call
    // before; an accepted fighter would have made it 2.
    fighter->isWithdrawn = true;
    world->list->recordDeathAlarm(dead);
    EXPECT_EQ(world->list->deathAlarms.size(), 1u);
    world->list->recordDeathAlarm(nullptr);
}

// An alarm has to outlive the first update, or no ally could react to it in the following frame.
// Starting with `remaining` at 2, it still answers after the first update and is dropped by the
// second.
TEST_F(NPCDeathAlarmTest, SeenInTheNextFrameAndGoneAfterTheSecondUpdate)
{
    auto fighter = world->join({10, 24}, 1, 0);
    auto ally = world->join({10, 16}, 1, 1);
    killedBy(fighter, 1, 1);
    world->list->update();
    EXPECT_EQ(world->list->findDeathAlarmTarget(ally, 10), fighter);
    world->list->update();
    EXPECT_EQ(world->list->findDeathAlarmTarget(ally, 10), nullptr);
    EXPECT_TRUE(world->list->deathAlarms.empty());

    killedBy(fighter, 1, 1);
    // Without this the alarm would last until the second update, as above; a dying fighter makes
    // the very first one drop it.
    fighter->actionKind = 11;  // the fighter dies too
    world->list->update();
    EXPECT_TRUE(world->list->deathAlarms.empty()) << "an invalid fighter ends the alarm";
}

TEST_F(NPCDeathAlarmTest, WhoMournsWhom)
{
    struct Case {
        std::int32_t deadKind, deadRelation, seekerKind, seekerRelation;
        bool mourns;
    };
    // Read as dead kind and relation, then seeker kind and relation. In relation 1 a Kind 1 seeker
    // mourns a Kind 1 dead, and a Kind 3 on either side breaks the bond. In relation 0 the kinds 1
    // and 3 mourn each other freely. A dead of relation 2 or of Kind 0 is mourned by nobody here.
    const Case cases[] = {
        {1, 1, 1, 1, true},  {1, 1, 1, 0, false}, {1, 1, 1, 2, false}, {1, 1, 1, 3, false}, {1, 1, 3, 1, false},
        {1, 3, 1, 3, true},  {1, 3, 1, 1, false}, {1, 0, 1, 0, true},  {3, 0, 1, 0, true},  {1, 0, 3, 0, true},
        {3, 0, 3, 0, true},  {0, 0, 1, 0, false}, {1, 2, 1, 2, false}, {3, 1, 1, 1, false},
    };
    auto fighter = world->join({10, 24}, 1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deadKind) + "/" + std::to_string(c.deadRelation) + " for " +
                     std::to_string(c.seekerKind) + "/" + std::to_string(c.seekerRelation));
        // An alarm left from an earlier row could answer for this one: the last row's seeker, 1/1,
        // would match the alarm of the first row.
        world->list->deathAlarms.clear();
        killedBy(fighter, c.deadKind, c.deadRelation);
        auto seeker = ManagerTest::ManagerWorld::make({10, 16}, c.seekerKind);
        seeker->Relation = c.seekerRelation;
        EXPECT_EQ(world->list->findDeathAlarmTarget(seeker, 10) == fighter, c.mourns);
    }
    world->list->deathAlarms.clear();
    killedBy(fighter, 1, 1);
    auto ally = ManagerTest::ManagerWorld::make({10, 16}, 1);
    ally->Relation = 1;
    // Four rows make two steps, so radius 1 falls short and radius 2 just reaches: the bound is
    // inclusive.
    ASSERT_EQ(tileStepDistance(ally->tile(), {10, 20}), 2);
    EXPECT_EQ(world->list->findDeathAlarmTarget(ally, 1), nullptr) << "beyond the radius";
    EXPECT_EQ(world->list->findDeathAlarmTarget(ally, 2), fighter);
    EXPECT_EQ(world->list->findDeathAlarmTarget(nullptr, 2), nullptr);
}

// ---- The idle pass ----

// A character whose keep-away moves are recorded: (distance, with path).
class ShyNpc : public NPC {
public:
    // Records the move and reports success without moving. The character keeps its tile, so the
    // distances a test set up still hold at the next idle pass.
    bool walkToElement(TileCoord, const std::shared_ptr<GameElement>& element, std::int32_t distance) override
    {
        moves.push_back({distance, false, element});
        return true;
    }
    bool approachElement(TileCoord, const std::shared_ptr<GameElement>& element, std::int32_t distance) override
    {
        moves.push_back({distance, true, element});
        return true;
    }
    struct Move {
        std::int32_t distance;
        bool alongPath;
        std::shared_ptr<GameElement> from;
    };
    std::vector<Move> moves;
};

class NPCIdleBehaviourTest : public DeathFixture {
protected:
    // The clock of 20000 is what idle times are measured against: a renewed time is 20000 plus a
    // draw, and a wait is over once the old time plus 5000 is earlier than it. The fields are set
    // before the character is listed.
    std::shared_ptr<ShyNpc> shy(TileCoord tile, std::int32_t kind = NPCKind::IdleReaction)
    {
        auto npc = std::make_shared<ShyNpc>();
        npc->Kind = kind;
        npc->Relation = NPCRelation::Neutral;
        npc->VisionRadius = 10;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->elementTime = 20000;
        world->list->addNpc(npc, true);
        return npc;
    }
    void placePlayer(TileCoord tile) const
    {
        world->player->tileX = tile.x;
        world->player->tileY = tile.y;
    }
    // Counts on the newest character standing last in the list, which must not be empty. Dropping
    // it between cases keeps it from acting, or drawing random numbers, in the next one.
    void dropLast() const { world->list->removeNpcAt(static_cast<std::int32_t>(world->list->npcs().size()) - 1); }
};

// The retreat distance is the vision less the steps to the player: six rows are 3 steps, and 10 -
// 3 = 7.
TEST_F(NPCIdleBehaviourTest, AShyCharacterRetreatsByVisionMinusDistance)
{
    placePlayer({10, 26});
    auto npc = shy({10, 20});
    ASSERT_EQ(tileStepDistance(npc->tile(), world->player->tile()), 3);
    EngineTest::ScriptedRandom random({4321});
    world->list->updateIdleBehaviour();
    ASSERT_EQ(npc->moves.size(), 1u);
    EXPECT_EQ(npc->moves[0].distance, 7);
    EXPECT_EQ(npc->moves[0].from, world->player);
    EXPECT_EQ(npc->moves[0].alongPath, npc->usesPathFinder());
    EXPECT_EQ(npc->aiTimerBase, 20000u + 4321u);

    placePlayer({10, 30});  // 5 steps: the argument leaves nothing to retreat, the call still comes
    world->list->updateIdleBehaviour();
    ASSERT_EQ(npc->moves.size(), 2u);
    EXPECT_EQ(npc->moves[1].distance, 5);
    placePlayer({10, 40});  // 10 steps: not closer than the vision
    world->list->updateIdleBehaviour();
    // Twenty rows are 10 steps, equal to the vision. A player has to be strictly nearer to cause a
    // move, so the count stays at 2.
    EXPECT_EQ(npc->moves.size(), 2u);
}

// The player stands 3 steps from the tested character in each case, near enough for a retreat, so
// an empty move list means that the switch or the busy state held it back.
TEST_F(NPCIdleBehaviourTest, NothingWithTheAISwitchOffOrForABusyCharacter)
{
    placePlayer({10, 26});
    auto npc = shy({10, 20});
    world->manager->global()->npcAIEnabled = false;
    world->list->updateIdleBehaviour();
    EXPECT_TRUE(npc->moves.empty());
    world->manager->global()->npcAIEnabled = true;

    // Each entry sets a single field, which shows that it is enough on its own; a destination
    // column without a row already counts as busy.
    const std::vector<std::function<void(NPC&)>> busy = {
        [](NPC& n) { n.fighting = true; },
        [](NPC& n) { n.actionKind = 2; },
        [](NPC& n) { n.DestinationMapPosX = 3; },
        [](NPC& n) { n.IsAIDisabled = true; },
        [](NPC& n) { n.isPresent = false; },
    };
    for (std::size_t i = 0; i < busy.size(); ++i) {
        SCOPED_TRACE(i);
        auto other = shy({20, 20 + static_cast<std::int32_t>(i) * 2});
        placePlayer({20, 26 + static_cast<std::int32_t>(i) * 2});
        busy[i](*other);
        world->list->updateIdleBehaviour();
        EXPECT_TRUE(other->moves.empty());
        dropLast();
    }
}

// The idle pass runs from inside the script, while `running` is still the character whose script
// is under way. The second shy character proves that the pass did act: it gets its one move while
// `running` gets none.
TEST_F(NPCIdleBehaviourTest, ACharacterWhoseOwnScriptRunsIsLeftAlone)
{
    placePlayer({10, 26});
    auto running = shy({10, 20});
    auto idle = shy({10, 22});
    TestSupport::ScriptRecorder scripts(*world->manager);
    scripts.script("talk.txt");
    scripts.onRun = [this](const std::shared_ptr<NPC>&, const std::string&) { world->list->updateIdleBehaviour(); };
    world->manager->runNpcScript(running, "talk.txt", false);
    EXPECT_TRUE(running->moves.empty());
    EXPECT_EQ(idle->moves.size(), 1u);
}

// Each character is dropped before the next one joins. The draw counts depend on that, as they
// cannot tell which character drew.
TEST_F(NPCIdleBehaviourTest, WanderersByActionAITypeRouteAndTheirIdleTime)
{
    placePlayer({39, 79});
    // Kept wander targets show the wander of a character without AI type.
    auto wanderer = shy({10, 20}, NPCKind::Plain);
    wanderer->Action = 1;
    wanderer->aiTimerBase = 15000;  // + 5000 is not earlier than 20000
    world->list->updateIdleBehaviour();
    EXPECT_TRUE(wanderer->wanderTargets.empty());
    // 14999 + 5000 = 19999 is earlier than the clock of 20000, so the wait is over; one unit more,
    // as above, and it is not.
    wanderer->aiTimerBase = 14999;
    world->list->updateIdleBehaviour();
    EXPECT_FALSE(wanderer->wanderTargets.empty());
    dropLast();

    // A roaming AI type wanders at every idle frame, keeping no targets;
    // the draws of its target points show it.
    auto roamer = shy({10, 30}, NPCKind::Plain);
    roamer->AI_TYPE = 2;
    // This time lies far ahead of the clock and would hold back a wanderer by Action. That draws
    // happen all the same shows that the AI type does not wait for it.
    roamer->aiTimerBase = 1000000;
    {
        EngineTest::ScriptedRandom random({3});
        world->list->updateIdleBehaviour();
        EXPECT_GT(random.draws(), 0u);
        EXPECT_TRUE(roamer->wanderTargets.empty());
    }
    roamer->AI_TYPE = 0;
    {
        EngineTest::ScriptedRandom random({3});
        world->list->updateIdleBehaviour();
        EXPECT_EQ(random.draws(), 0u) << "no Action, no AI type: stays";
    }
    dropLast();

    // A route walker walks its route and always renews its idle time.
    auto patrol = shy({10, 40}, NPCKind::Plain);
    patrol->Action = 2;
    patrol->fixedPosPoints = {{10, 40}, {10, 44}};
    patrol->aiTimerBase = 0;
    EngineTest::ScriptedRandom random({777});
    world->list->updateIdleBehaviour();
    // The clock plus the scripted draw, 20777, replaces the old time of 0.
    EXPECT_EQ(patrol->aiTimerBase, 20000u + 777u);
}

// A name is dropped when no listed character bears it, the follower is present and its AI is on.
// Kind, Action and AI type make no difference in these rows.
TEST_F(NPCIdleBehaviourTest, AFollowedNameNobodyBearsIsForgottenWhereTheFreeTestReachesIt)
{
    placePlayer({39, 79});
    auto leader = shy({30, 60}, NPCKind::Plain);
    leader->Name = "Leader";
    struct Case {
        std::int32_t kind;
        std::int32_t action;
        std::int32_t aiType;
        const char* follows;
        bool aiDisabled;
        bool present;
        bool forgets;
    };
    // Characters that never idle (a fighter, a plain one without Action)
    // as well as those that may: the test of whether one is free comes to
    // the follow check only for a shown character whose AI runs.
    const Case cases[] = {
        {NPCKind::Fighter, 0, 0, "Nobody", false, true, true},
        {NPCKind::Plain, 0, 0, "Nobody", false, true, true},
        {NPCKind::Plain, 1, 0, "Nobody", false, true, true},
        {NPCKind::Plain, 0, 2, "Nobody", false, true, true},
        {NPCKind::IdleReaction, 0, 0, "Nobody", false, true, true},
        {NPCKind::Fighter, 0, 0, "Leader", false, true, false},
        {NPCKind::Plain, 1, 0, "Leader", false, true, false},
        {NPCKind::Fighter, 0, 0, "Nobody", true, true, false},
        {NPCKind::Plain, 1, 0, "Nobody", true, true, false},
        {NPCKind::Fighter, 0, 0, "Nobody", false, false, false},
        {NPCKind::Plain, 1, 0, "Nobody", false, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        auto npc = shy({10, 20 + static_cast<std::int32_t>(i) * 2}, c.kind);
        npc->Action = c.action;
        npc->AI_TYPE = c.aiType;
        npc->followTargetName = c.follows;
        npc->IsAIDisabled = c.aiDisabled;
        npc->isPresent = c.present;
        world->list->updateIdleBehaviour();
        EXPECT_EQ(npc->followTargetName.empty(), c.forgets);
        dropLast();
    }
}

// A wanderer is tested for being free only once its turn comes, yet the
// follow check forgets for it whenever the free test would have reached
// that check: while it waits and while it is busy alike.
TEST_F(NPCIdleBehaviourTest, AWaitingOrBusyWandererForgetsAsAFreeOneWould)
{
    placePlayer({39, 79});
    struct Case {
        const char* what;
        std::function<void(NPC&)> set;
        bool forgets;
    };
    // The rows that keep the name combine two states on purpose. Waiting or fighting alone still
    // forgets, as the rows above them show, so keeping it must be due to the AI switch, the
    // absence or the Partner kind.
    const Case cases[] = {
        {"waits for its turn", [](NPC& n) { n.aiTimerBase = 1000000; }, true},
        {"its turn came", [](NPC& n) { n.aiTimerBase = 0; }, true},
        {"fights", [](NPC& n) { n.fighting = true; }, true},
        {"walks", [](NPC& n) { n.actionKind = 2; }, true},
        {"has a destination", [](NPC& n) { n.DestinationMapPosX = 3; }, true},
        {"waits with its AI off", [](NPC& n) { n.aiTimerBase = 1000000; n.IsAIDisabled = true; }, false},
        {"fights while absent", [](NPC& n) { n.fighting = true; n.isPresent = false; }, false},
        {"a partner that waits", [](NPC& n) { n.aiTimerBase = 1000000; n.Kind = NPCKind::Partner; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto npc = shy({10, 20}, NPCKind::Plain);
        npc->Action = 1;
        npc->followTargetName = "Nobody";
        // Applied last, so that a row can override the common set-up: the partner row turns a
        // character listed as Plain into a Partner before the pass.
        c.set(*npc);
        world->list->updateIdleBehaviour();
        EXPECT_EQ(npc->followTargetName.empty(), c.forgets);
        dropLast();
    }
}

}  // namespace
}  // namespace DeathTest

// The AI switches, SetAllNpcIsEnemy and Watch through real Lua calls.
#include "NpcCommandFixture.h"

#include "actors/NPCManager.h"
#include "npc/core/NPCKinds.h"
#include "player/partners/PartnerManager.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace NpcCommandTest {
namespace {

constexpr const char* kDepartureRefused = "伙伴资料保存失败，无法离队或改变阵营：Scout";

// A character that counts the times it was told to stand.
class CountingNpc : public NPC {
public:
    // Counts first and then hands on to the real stand, so the character still ends up in its
    // normal standing state.
    void stand() override
    {
        ++stands;
        NPC::stand();
    }
    int stands = 0;
};

// A partner roster whose record writes fail for one name.
class RefusingRoster : public PartnerManager {
public:
    // Notes the name before deciding, so a refused character is listed in `written` as well. The
    // base class is not called, so the answer depends on the name alone.
    bool updateCharacterRecord(NPC& character) override
    {
        written.push_back(character.Name);
        return character.Name != refused;
    }
    // The one name whose record write is reported as failed. It has to be set before the command
    // runs.
    std::string refused;
    std::vector<std::string> written;
};

class NpcAiCommandsTest : public NpcCommandTest {
protected:
    // Fills in kind, relation and tile before the character joins the list, so the list receives
    // it complete and already at its tile.
    std::shared_ptr<CountingNpc> addCounting(const std::string& name, std::int32_t kind, std::int32_t relation,
                                             TileCoord tile)
    {
        auto npc = std::make_shared<CountingNpc>();
        npc->Name = name;
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npcs().addNpc(npc, false);
        // Whatever joining the list did to the counter is dropped here, so a later count of 1
        // means one stand caused by the command.
        npc->stands = 0;
        return npc;
    }
};

// ---- The AI switches ----

TEST_F(NpcAiCommandsTest, TheSwitchesActOnTheWorldOrOneCharacter)
{
    const auto guard = addNpc("Guard", 1, {2, 2});
    // A name made of a digit: the chunks pass the Lua number 7, and it has to match this text.
    const auto numbered = addNpc("7", 1, {3, 3});
    struct Step {
        const char* chunk;
        bool world;
        bool guardDisabled;
        bool numberedDisabled;
    };
    // The rows build on each other, since nothing is reset between them. Each row lists the full
    // state after its chunk, so inserting or moving one changes what later rows must expect. A
    // lone argument is the world's value, so setnpcaienabled(1) turns the world on and looks for
    // no character "1". With two arguments the first is the name: ("Guard", "off") disables the
    // guard while the world stays on.
    const Step steps[] = {
        {"disablenpcai()", false, false, false},
        {"enablenpcai(nil)", true, false, false},
        {"disablenpcai(nil)", false, false, false},
        {"enablenpcai()", true, false, false},
        {"setnpcaienabled(\"off\")", false, false, false},
        {"setnpcaienabled()", true, false, false},
        {"setnpcaienabled(false)", false, false, false},
        {"setnpcaienabled(1)", true, false, false},
        {"setnpcaienabled(\"Guard\", \"off\")", true, true, false},
        {"setnpcaienabled(\"Guard\", \"yes\")", true, false, false},
        {"disablenpcai(\"Guard\")", true, true, false},
        {"enablenpcai(\"Guard\")", true, false, false},
        {"disablenpcai(7)", true, false, true},
        {"setnpcaienabled(7, true)", true, false, false},
        // No script runs: an empty name has no character.
        {"disablenpcai(\"\") setnpcaienabled(\"\", 0)", true, false, false},
        {"disablenpcai(\"guard\") setnpcaienabled(\"Nobody\", \"no\")", true, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.chunk);
        run(step.chunk);
        // All three flags are checked after each chunk, which also catches a command that switches
        // the wrong one.
        EXPECT_EQ(state().npcAIEnabled, step.world);
        EXPECT_EQ(guard->IsAIDisabled, step.guardDisabled);
        EXPECT_EQ(numbered->IsAIDisabled, step.numberedDisabled);
    }
}

TEST_F(NpcAiCommandsTest, AnEmptyNameSwitchesTheScriptTarget)
{
    const auto guard = addNpc("Guard", 1, {2, 2});
    const auto talker = addNpc("Talker", 0, {3, 3});
    // While the talker's own script runs, the empty name stands for the talker. Neither the guard
    // nor the world switch may change with it.
    runAsNpcScript(talker, "disablenpcai(\"\")\r\n");
    EXPECT_TRUE(talker->IsAIDisabled);
    EXPECT_FALSE(guard->IsAIDisabled);
    EXPECT_TRUE(state().npcAIEnabled);
    runAsNpcScript(talker, "enablenpcai(\"\")\r\n");
    EXPECT_FALSE(talker->IsAIDisabled);
    runAsNpcScript(talker, "setnpcaienabled(\"\", \"off\")\r\n");
    EXPECT_TRUE(talker->IsAIDisabled);
}

TEST_F(NpcAiCommandsTest, ADisabledChaserForgetsThePlayerForGood)
{
    const auto guard = addNpc("Guard", 1, {2, 2});
    // Both ways of disabling must clear the same chase state, so each starts from a freshly armed
    // guard.
    for (const char* chunk : {"disablenpcai(\"Guard\")", "setnpcaienabled(\"Guard\", \"off\")"}) {
        SCOPED_TRACE(chunk);
        guard->IsAIDisabled = false;
        guard->currentCombatTarget = playerCharacter();
        guard->lastCombatTarget = playerCharacter();
        // Both times start away from zero, so the zeros expected below can come only from the
        // command.
        guard->nextIdleThinkTime = 500;
        guard->lastCombatThinkTime = 700;
        run(chunk);
        EXPECT_TRUE(guard->IsAIDisabled);
        // The game still holds the player, so an expired pointer here means the guard's reference
        // was cleared, not that the target ceased to exist.
        EXPECT_TRUE(guard->currentCombatTarget.expired());
        EXPECT_TRUE(guard->lastCombatTarget.expired());
        EXPECT_EQ(guard->nextIdleThinkTime, 0u);
        EXPECT_EQ(guard->lastCombatThinkTime, 0u);
        run("enablenpcai(\"Guard\")");
        EXPECT_FALSE(guard->IsAIDisabled);
        EXPECT_TRUE(guard->currentCombatTarget.expired()) << "enabling brings no target back";
    }
}

// ---- SetAllNpcIsEnemy ----

TEST_F(NpcAiCommandsTest, EveryListedCharacterBecomesAHostileFighterAndStands)
{
    auto roster = std::make_shared<RefusingRoster>();
    // The roster has to be in place before the command runs, because the partner's departure
    // writes its record through it.
    game().setPartnerManager(roster);
    // One friend, one partner and one neutral who is already a fighter. Each needs a different
    // change to end as Fighter and Enemy.
    const std::vector<std::shared_ptr<CountingNpc>> cast = {
        addCounting("Townsman", NPCKind::Plain, NPCRelation::Friend, {2, 2}),
        addCounting("Scout", NPCKind::Partner, NPCRelation::Friend, {3, 3}),
        addCounting("Bandit", NPCKind::Fighter, NPCRelation::Neutral, {4, 4}),
    };
    const std::int32_t playerKind = player().Kind;
    run("setallnpcisenemy()");
    for (const auto& npc : cast) {
        SCOPED_TRACE(npc->Name);
        EXPECT_EQ(npc->Kind, NPCKind::Fighter);
        EXPECT_EQ(npc->Relation, NPCRelation::Enemy);
        // Exactly one stand each: the bandit, whose kind was right from the start, is told to
        // stand as well, and nobody is told twice.
        EXPECT_EQ(npc->stands, 1);
    }
    EXPECT_EQ(roster->written, (std::vector<std::string>{"Scout"})) << "the partner's record kept as it left";
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(player().Kind, playerKind) << "the player is no listed character";
}

TEST_F(NpcAiCommandsTest, APartnerThatCannotLeaveStopsTheCommandAndTheScript)
{
    auto roster = std::make_shared<RefusingRoster>();
    roster->refused = "Scout";
    game().setPartnerManager(roster);
    // The order of adding matters here: one character ahead of the refusing partner and one behind
    // it show where the command stops.
    const auto before = addCounting("Townsman", NPCKind::Plain, NPCRelation::Friend, {2, 2});
    const auto scout = addCounting("Scout", NPCKind::Partner, NPCRelation::Friend, {3, 3});
    const auto after = addCounting("Bandit", NPCKind::Fighter, NPCRelation::Neutral, {4, 4});

    // The assignment sits in the same chunk after the command, so a global `reached` would prove
    // that the chunk had gone on.
    const auto outcome = world->runExpectingError("setallnpcisenemy() reached = 1");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.log.find(std::string("Lua runtime error: ") + kDepartureRefused), std::string::npos)
        << outcome.log;
    EXPECT_EQ(world->globalType("reached"), "nil") << "the chunk ended after the command";
    EXPECT_EQ(messages(), (std::vector<std::string>{kDepartureRefused}));

    // What was changed before the refusal stays changed. The command does not roll the earlier
    // character back.
    EXPECT_EQ(before->Kind, NPCKind::Fighter);
    EXPECT_EQ(before->stands, 1);
    // The refused partner is left whole: kind and relation are as before, and it was not told to
    // stand.
    EXPECT_EQ(scout->Kind, NPCKind::Partner);
    EXPECT_EQ(scout->Relation, NPCRelation::Friend);
    EXPECT_EQ(scout->stands, 0);
    // The bandit was a fighter from the start, so its kind alone proves little. The neutral
    // relation and the zero stands show it was not reached.
    EXPECT_EQ(after->Kind, NPCKind::Fighter);
    EXPECT_EQ(after->Relation, NPCRelation::Neutral) << "characters after it keep their side";
    EXPECT_EQ(after->stands, 0);
}

// ---- Watch ----

TEST_F(NpcAiCommandsTest, WatchTurnsTheTwoByMode)
{
    const auto guard = addNpc("Guard", 0, {5, 5});
    const auto monk = addNpc("Monk", 0, {5, 15});
    const auto hero = playerCharacter();
    // The expected directions are taken from the tiles before any chunk runs, since turning a
    // character does not move it.
    const std::int32_t guardToMonk = guard->directionTo(monk->tile());
    const std::int32_t monkToGuard = monk->directionTo(guard->tile());
    const std::int32_t guardToHero = guard->directionTo(hero->tile());
    const std::int32_t heroToGuard = hero->directionTo(guard->tile());
    // If both directions were equal, a command that gave each character the other's direction
    // would pass unnoticed.
    ASSERT_NE(guardToMonk, monkToGuard);
    // Directions run from 0 to 7, so 99 cannot result from a turn and marks a field nobody wrote.
    constexpr std::int32_t kUntouched = 99;
    struct Case {
        const char* chunk;
        std::int32_t guard;
        std::int32_t monk;
        std::int32_t hero;
    };
    // Mode 0, also the default, turns both, mode 1 turns the first one alone, and 2 or -1 turn
    // neither. For example, ("Guard", "Monk", 1) gives the guard its direction to the monk and
    // leaves the monk at 99. The player can be either name's match, as "Hero" or "#name". If one
    // of the two is not found, the other does not turn either.
    const Case cases[] = {
        {"watch(\"Guard\", \"Monk\")", guardToMonk, monkToGuard, kUntouched},
        {"npcwatch(\"Guard\", \"Monk\", 0)", guardToMonk, monkToGuard, kUntouched},
        {"watch(\"Guard\", \"Monk\", 1)", guardToMonk, kUntouched, kUntouched},
        {"watch(\"Guard\", \"Monk\", 2)", kUntouched, kUntouched, kUntouched},
        {"watch(\"Guard\", \"Monk\", -1)", kUntouched, kUntouched, kUntouched},
        {"watch(\"Guard\", \"Hero\", 0)", guardToHero, kUntouched, heroToGuard},
        {"watch(\"Guard\", \"#name\", 1)", guardToHero, kUntouched, kUntouched},
        {"watch(\"Nobody\", \"Monk\", 0)", kUntouched, kUntouched, kUntouched},
        {"watch(\"Guard\", \"Nobody\", 0)", kUntouched, kUntouched, kUntouched},
        {"watch(\"Guard\")", kUntouched, kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        guard->direction = monk->direction = hero->direction = kUntouched;
        run(c.chunk);
        EXPECT_EQ(guard->direction, c.guard);
        EXPECT_EQ(monk->direction, c.monk);
        EXPECT_EQ(hero->direction, c.hero);
    }
}

TEST_F(NpcAiCommandsTest, AllNpcTurnsEveryShownCharacterTowardTheWatcher)
{
    // Added ahead of its shown namesake, so the choice of watcher depends on whether a hidden
    // character may be picked.
    const auto hiddenGuard = addNpc("Guard", 0, {20, 40});
    const auto guard = addNpc("Guard", 0, {5, 5});
    // Shares the shown guard's tile, where there is no direction toward the watcher to turn to.
    const auto beside = addNpc("Beside", 0, {5, 5});
    const auto monk = addNpc("Monk", 0, {5, 15});
    const auto ghost = addNpc("Ghost", 0, {15, 5});
    hiddenGuard->isPresent = false;
    ghost->isPresent = false;
    const auto hero = playerCharacter();
    constexpr std::int32_t kUntouched = 99;
    // The player is not in the live list, so it needs its own reset besides the loop.
    const auto reset = [&] {
        for (const auto& npc : npcs().npcs())
            npc->direction = kUntouched;
        hero->direction = kUntouched;
    };

    for (const std::int32_t profile : {1, 0}) {
        SCOPED_TRACE(profile);
        state().npcRuntimeProfile = profile;
        // Under the extended profile the hidden first guard is passed over.
        const auto centre = profile == 1 ? guard : hiddenGuard;
        // The word is matched without regard to case. The mode does not matter here: mode 2, which
        // turns nobody in the two-person form, still turns the crowd.
        for (const char* chunk : {"watch(\"Guard\", \"ALLNPC\")", "watch(\"Guard\", \"allNpc\", 2)"}) {
            SCOPED_TRACE(chunk);
            reset();
            run(chunk);
            EXPECT_EQ(monk->direction, monk->directionTo(centre->tile()));
            EXPECT_EQ(hero->direction, hero->directionTo(centre->tile()));
            EXPECT_EQ(centre->direction, kUntouched) << "the watcher keeps its direction";
            EXPECT_EQ(ghost->direction, kUntouched) << "hidden by its visibility variable";
            // Under profile 0 the watcher is the hidden guard at (20, 40). This character then no
            // longer shares its tile, so the check holds for profile 1 alone.
            if (profile == 1) {
                EXPECT_EQ(beside->direction, kUntouched) << "on the watcher's tile";
            }
        }
    }

    // No watcher, or a target that is not quite the word: nothing.
    for (const char* chunk : {"watch(\"Nobody\", \"allnpc\")", "watch(\"Guard\", \"allnpcs\")"}) {
        SCOPED_TRACE(chunk);
        reset();
        run(chunk);
        EXPECT_EQ(monk->direction, kUntouched);
        EXPECT_EQ(hero->direction, kUntouched);
    }

    // A character of that name is watched like any other.
    const auto named = addNpc("AllNpc", 0, {25, 5});
    reset();
    run("watch(\"Monk\", \"AllNpc\", 1)");
    EXPECT_EQ(monk->direction, monk->directionTo(named->tile()));
    // An untouched player shows that the chunk ran as a two-person watch. In mode 1 the monk alone
    // turns.
    EXPECT_EQ(hero->direction, kUntouched);
    EXPECT_EQ(guard->direction, kUntouched);
}

}  // namespace
}  // namespace NpcCommandTest

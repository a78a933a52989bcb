// AddNpcProperty as scripts call it: which characters change, what is read
// and written, the player's refresh, the sums at the ends of the range and
// the calls that change nothing.
#include "NpcAttributeEditFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace NpcAttributeEditTest {
namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

using AddNpcPropertyCommandTest = NpcAttributeEditWorldTest;

TEST_F(AddNpcPropertyCommandTest, EveryCharacterOfTheNameInListOrderThePlayerFirst)
{
    // The second argument is the tag that standLog records, which tells the two characters named
    // Twin apart.
    const auto first = addCharacter("Twin", "first");
    const auto other = addCharacter("Other");
    const auto second = addCharacter("Twin", "second");
    player().Name = "Twin";
    first->Attack = 10;
    second->Attack = 20;
    other->Attack = 30;
    player().Attack = 40;

    // One call reaches three characters: 10, 20 and 40 each grow by 5, while Other keeps its 30.
    runQuietly("addnpcproperty('Twin', 'attack', 5)");
    EXPECT_EQ(first->Attack, 15);
    EXPECT_EQ(second->Attack, 25);
    EXPECT_EQ(player().Attack, 45);
    EXPECT_EQ(other->Attack, 30);

    // The order shows in the stand requests of a relation change.
    // The player's own relation changes too.
    standLog.clear();
    const std::int32_t playerRelation = player().Relation;
    // The key is written with blanks and a capital on purpose: keys are trimmed and matched
    // without regard to case, unlike the character names further down.
    runQuietly("addnpcproperty('Twin', ' Relation ', 1)");
    EXPECT_EQ(standLog, (StandLog{"player", "first", "second"}));
    EXPECT_EQ(player().Relation, playerRelation + 1);
    // Characters start with relation 1, as Other still shows, so the sum is 1 + 1 = 2.
    EXPECT_EQ(first->Relation, 2);
    EXPECT_EQ(other->Relation, 1);

    // "#name" is the player's name; names compare exactly.
    player().Name = "Hero";
    // Both the player's own name and the global player name are changed, so that the placeholder
    // leads to the character now called Hero. The player then no longer answers to Twin.
    world->game().global()->playerName = "Hero";
    runQuietly("addnpcproperty('#name', 'attack', 1)");
    EXPECT_EQ(player().Attack, 46);
    EXPECT_EQ(first->Attack, 15);
    // One name differs in case and the other by a trailing blank, and neither finds the characters
    // named Twin.
    runQuietly("addnpcproperty('twin', 'attack', 1) addnpcproperty('Twin ', 'attack', 1)");
    EXPECT_EQ(first->Attack, 15);
    EXPECT_EQ(second->Attack, 25);
}

TEST_F(AddNpcPropertyCommandTest, MaximaGrowFromTheStoredBaseAndAttackFromTheStoredValue)
{
    const auto guard = addCharacter("Guard");
    // The bonuses differ from the stored values so that the results tell which of the two the sum
    // started from.
    guard->LifeMax = 100;
    guard->equipmentBonus.LifeMax = 50;
    guard->Attack = 20;
    guard->equipmentBonus.Attack = 7;
    const auto twin = addCharacter("Guard");
    twin->LifeMax = 300;
    twin->equipmentBonus.LifeMax = 900;

    runQuietly("addnpcproperty('Guard', 'lifemax', 10) addnpcproperty('Guard', 'attack', 5)");
    // 100 + 10 = 110. Starting from the maximum with equipment would have stored 160 and counted
    // the bonus of 50 twice in later reads.
    EXPECT_EQ(guard->LifeMax, 110);
    // Each character grows from its own base: 300 + 10, with neither its bonus of 900 nor the
    // first guard's values mixed in.
    EXPECT_EQ(twin->LifeMax, 310);
    EXPECT_EQ(guard->Attack, 25);
    // The query adds the equipment to the stored values: 25 + 7 = 32 for attack and 110 + 50 = 160
    // for the maximum.
    runQuietly("getnpcstate('Guard', 'attack', 'a') getnpcstate('Guard', 'lifemax', 'm')");
    EXPECT_EQ(variables().getInt("a"), 32);
    EXPECT_EQ(variables().getInt("m"), 160);
}

TEST_F(AddNpcPropertyCommandTest, ThePlayersFightingValuesAndMaximaRefreshItAtOnce)
{
    // A key, a change to apply to the player, and whether that change must refresh the effective
    // values and clamp the current ones.
    struct Case {
        const char* key;
        std::int32_t delta;
        bool refreshed;
    };
    // Both spellings of the defence keys are listed because each must trigger the refresh. Life,
    // mana, duck and level are the contrast: they can be edited without one.
    const Case cases[] = {
        {"evade", 3, true},    {"attack", 2, true},  {"attack2", 2, true},  {"attack3", 2, true},
        {"defend", 1, true},   {"defence", 1, true}, {"defend2", 1, true},  {"defence2", 1, true},
        {"defend3", 1, true},  {"defence3", 1, true}, {"lifemax", 5, true}, {"thewmax", 5, true},
        {"manamax", 5, true},  {"life", -5, false},  {"mana", -5, false},   {"duck", 1, false},
        {"level", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The counters are reset for each row, so the checks below mean exactly one refresh and
        // one clamp per call, not a running total.
        player().refreshes = 0;
        player().clamps = 0;
        runQuietly(std::string("addnpcproperty('Hero', '") + c.key + "', " + std::to_string(c.delta) + ")");
        EXPECT_EQ(player().refreshes, c.refreshed ? 1 : 0);
        EXPECT_EQ(player().clamps, c.refreshed ? 1 : 0);
    }

    player().Evade = 10;
    player().updateEffectiveAttributes();
    runQuietly("addnpcproperty('Hero', 'evade', 3)");
    EXPECT_EQ(player().Evade, 13);
    EXPECT_EQ(player().effective.Evade, 13);

    // A lower maximum clamps the life at once, through the refreshed
    // effective maximum.
    player().LifeMax = 100;
    // The effective maximum has to be brought to 100 first, so that the life of 100 starts out
    // within its limit.
    player().updateEffectiveAttributes();
    player().Life = 100;
    // 100 - 60 = 40. The refresh must come before the clamp: against the old effective maximum of
    // 100 the life would stay at 100.
    runQuietly("addnpcproperty('Hero', 'lifemax', -60)");
    EXPECT_EQ(player().LifeMax, 40);
    EXPECT_EQ(player().effective.LifeMax, 40);
    EXPECT_EQ(player().Life, 40);
}

TEST_F(AddNpcPropertyCommandTest, SumsStayInTheThirtyTwoBitRange)
{
    const auto giant = addCharacter("Giant");
    // The maximum stands at the top of the range too, so a lower limit cannot be what holds the
    // life in the first sum.
    giant->LifeMax = kMaxInt;
    giant->Life = kMaxInt;
    giant->Attack = kMinInt;
    // One below the top: adding 5 passes the end by 4 and must stop at the maximum, where wrapping
    // round would give a large negative number.
    giant->Defend = kMaxInt - 1;
    runQuietly("addnpcproperty('Giant', 'life', 1)");
    EXPECT_EQ(giant->Life, kMaxInt);
    runQuietly("addnpcproperty('Giant', 'attack', -1)");
    EXPECT_EQ(giant->Attack, kMinInt);
    runQuietly("addnpcproperty('Giant', 'defend', 5)");
    EXPECT_EQ(giant->Defend, kMaxInt);
    // The true sum is 4294967294, far outside the signed range, so the addition must not be done
    // in plain 32-bit arithmetic.
    runQuietly("addnpcproperty('Giant', 'lifemax', 2147483647)");
    EXPECT_EQ(giant->LifeMax, kMaxInt);
}

TEST_F(AddNpcPropertyCommandTest, KeysThatCannotBeReadOrWrittenAndShortCallsChangeNothing)
{
    const auto guard = addCharacter("Guard");
    guard->Attack = 20;
    // The whole saved section serves as a snapshot, so a stray write to some other saved field is
    // caught as well as one to attack.
    const std::string before = savedSection(*guard);
    for (const char* chunk : {
             // The query lacks these keys: the character is skipped.
             "addnpcproperty('Guard', 'frozenseconds', 3)",
             "addnpcproperty('Guard', 'name', 1)",
             "addnpcproperty('Guard', 'nosuchkey', 1)",
             // The query has it but the edit does not.
             "addnpcproperty('Guard', 'exists', 1)",
             "addnpcproperty('Guard', 'baselifemax', 1)",
             // Too few arguments, nobody of the name.
             "addnpcproperty('Guard', 'attack')",
             "addnpcproperty('Guard')",
             "addnpcproperty()",
             "addnpcproperty('Nobody', 'attack', 1)",
             "addnpcproperty('', 'attack', 1)",
         }) {
        SCOPED_TRACE(chunk);
        runQuietly(chunk);
        EXPECT_EQ(savedSection(*guard), before);
        // The frozen state is checked directly, so that the verdict on the frozenseconds call does
        // not depend on the saved section holding it.
        EXPECT_FALSE(guard->frozen);
        EXPECT_EQ(guard->frozenRemaining, 0u);
    }
    // A delta that is no number is 0: the value is written back unchanged.
    runQuietly("addnpcproperty('Guard', 'attack', 'much')");
    // 20 + 0 = 20: the text counts as a delta of 0 and raises no error.
    EXPECT_EQ(guard->Attack, 20);
}

// A world without an NPC manager: nothing to find, nothing happens.
class AddNpcPropertyWithoutCharactersTest : public TestSupport::ScriptWorldTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            // The factory is still called but hands back an empty pointer, so the game is built
            // without a manager while the player exists as usual.
            factories.npcManager = [] { return std::shared_ptr<NPCManager>(); };
        };
        return options;
    }
};

TEST_F(AddNpcPropertyWithoutCharactersTest, DoesNothing)
{
    // Guards the premise of the test: with a manager present, the check at the end would be about
    // something else.
    ASSERT_EQ(world->game().npcManager(), nullptr);
    Player& player = *world->game().player();
    player.Name = "Hero";
    player.Attack = 3;
    const TestSupport::ScriptRun run = world->run("addnpcproperty('Hero', 'attack', 4)");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.log, "");
    // The name matches the player, yet the attack stays at 3 and does not become 7: without the
    // manager not even the player is reached.
    EXPECT_EQ(player.Attack, 3);
}

}  // namespace
}  // namespace NpcAttributeEditTest

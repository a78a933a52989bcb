// The commands that set the player's luminance, level, level table and
// switches, change its life, thew, mana and base attributes, refill them,
// and keep the story counters; and the experience and level queries.
#include "CheatSwitches.h"
#include "PlayerAttributeFixture.h"

#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

#include <climits>

namespace PlayerAttributeTest {
namespace {

// ---- Luminance, level and level table ----

TEST_F(PlayerAttributeCommandsTest, LuminanceKeepsTheLowByteCappedAt31ForThePlayerAndTheStandIn)
{
    const auto standIn = addCharacter("double", 2, {5, 5});
    const auto secondStandIn = addCharacter("second double", 2, {6, 5});
    struct Row {
        const char* chunk;
        std::int32_t lum;
    };
    // The low byte is taken before the cap: 300 becomes 44 and then 31, -1 becomes 255 and then
    // 31, 256 becomes 0, and 287 becomes exactly 31.
    const Row rows[] = {
        {"setplayerlum(300)", 31}, {"setplayerlum(-1)", 31}, {"setplayerlum(20)", 20},
        {"setplayerlum(256)", 0},  {"setplayerlum(287)", 31},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chunk);
        run(row.chunk);
        EXPECT_EQ(player().Lum, row.lum);
        EXPECT_EQ(standIn->Lum, row.lum);
    }
    EXPECT_EQ(secondStandIn->Lum, 0) << "only the first stand-in";
    run("setplayerlum()");
    EXPECT_EQ(player().Lum, 31) << "no argument changes nothing";
}

TEST_F(PlayerAttributeCommandsTest, SetPlayerLevelTakesThatLevelOfTheTableAndRefills)
{
    // Each row holds the experience for the next level, the life maximum and the attack, so level
    // 3 is the row with 330 and 19.
    writeLevelTable("hero.ini", {{100, 200, 10}, {300, 260, 14}, {0, 330, 19}});
    run("setlevelfile(\"hero.ini\")");
    // Life and mana start low so that the refill after the level change can be seen.
    player().Life = 5;
    player().Mana = 0;

    run("setplayerlevel(3)");

    EXPECT_EQ(player().Level, 3);
    EXPECT_EQ(player().LifeMax, 330);
    EXPECT_EQ(player().Attack, 19);
    EXPECT_EQ(player().Life, 330) << "refilled to the new maximum";
    EXPECT_EQ(player().Mana, player().effective.ManaMax);

    run("setplayerlevel(9)");
    EXPECT_EQ(player().Level, 3) << "at most the table's last level";
    // A level below the table's first is raised to 1, whose row gives a life maximum of 200.
    run("setplayerlevel(0)");
    EXPECT_EQ(player().Level, 1);
    EXPECT_EQ(player().LifeMax, 200);
}

TEST_F(PlayerAttributeCommandsTest, SetLevelFileReadsTheTableWithoutApplyingALevel)
{
    writeLevelTable("hero.ini", {{100, 200, 10}, {300, 260, 14}});
    // Row 2 of the table would give a life maximum of 260, so the 100 set by the fixture shows
    // that reading the file applied nothing.
    player().Level = 2;

    run("setlevelfile(\"hero.ini\")");

    EXPECT_EQ(player().LevelIni, "hero.ini");
    EXPECT_EQ(player().levelRecords.size(), 2u);
    EXPECT_EQ(player().Level, 2);
    EXPECT_EQ(player().LifeMax, 100) << "the current level is not applied again";
    EXPECT_EQ(player().Life, 100);
}

TEST_F(PlayerAttributeCommandsTest, SetLevelFileOnAStandInLoadsItsTableAndLeavesThePlayers)
{
    writeLevelTable("hero.ini", {{100, 200, 10}});
    writeLevelTable("double.ini", {{10, 50, 1}, {20, 60, 2}, {30, 70, 3}});
    run("setlevelfile(\"hero.ini\")");
    const auto standIn = addCharacter("double", 2, {5, 5});
    standIn->Level = 2;
    // No row of the table holds 999, so any level applied by the command would change it.
    standIn->LifeMax = 999;

    run("setlevelfile(\"double.ini\")");

    EXPECT_EQ(standIn->LevelIni, "double.ini");
    // The tables have three rows and one, so the sizes tell which character received which file.
    ASSERT_EQ(standIn->levelTable.size(), 3u);
    EXPECT_EQ(standIn->Level, 2);
    EXPECT_EQ(standIn->LifeMax, 999) << "no level applied";
    EXPECT_EQ(player().LevelIni, "hero.ini");
    EXPECT_EQ(player().levelRecords.size(), 1u);
}

// ---- Switches, walking as running and speed ----

TEST_F(PlayerAttributeCommandsTest, SwitchCommandsSetTheirSwitch)
{
    struct Row {
        const char* chunk;
        bool Player::*field;
        bool before;
        bool after;
    };
    // The set...enabled commands switch on when called without an argument and off for 0 or "off".
    // limitmana works the other way round: 0 allows the use of mana, another number forbids it,
    // negative ones included, and no argument leaves the switch alone.
    const Row rows[] = {
        {"disablerun()", &Player::CanRun, true, false},
        {"enablerun()", &Player::CanRun, false, true},
        {"disablejump()", &Player::CanJump, true, false},
        {"enablejump()", &Player::CanJump, false, true},
        {"disablefight()", &Player::CanFight, true, false},
        {"enablefight()", &Player::CanFight, false, true},
        {"setrunenabled()", &Player::CanRun, false, true},
        {"setrunenabled(\"off\")", &Player::CanRun, true, false},
        {"setrunenabled(0)", &Player::CanRun, true, false},
        {"setrunenabled(1)", &Player::CanRun, false, true},
        {"setjumpenabled()", &Player::CanJump, false, true},
        {"setjumpenabled(\"off\")", &Player::CanJump, true, false},
        {"setjumpenabled(0)", &Player::CanJump, true, false},
        {"setfightenabled()", &Player::CanFight, false, true},
        {"setfightenabled(\"off\")", &Player::CanFight, true, false},
        {"setfightenabled(0)", &Player::CanFight, true, false},
        {"limitmana(0)", &Player::CanUseMana, false, true},
        {"limitmana(1)", &Player::CanUseMana, true, false},
        {"limitmana(-3)", &Player::CanUseMana, true, false},
        {"limitmana()", &Player::CanUseMana, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chunk);
        // Where a command should change the switch, it starts at the opposite value, so a command
        // that did nothing would fail the row.
        player().*row.field = row.before;
        run(row.chunk);
        EXPECT_EQ(player().*row.field, row.after);
    }
}

TEST_F(PlayerAttributeCommandsTest, WalkIsRunStoresAnyValue)
{
    // The value is kept as a number and not reduced to on or off, so -7 and 99 must come back
    // unchanged.
    for (const std::int32_t value : {1, 0, -7, 99}) {
        run("setwalkisrun(" + std::to_string(value) + ")");
        EXPECT_EQ(player().WalkIsRun, value);
    }
}

TEST_F(PlayerAttributeCommandsTest, MoveSpeedPercentAddsAndClampsToThe32BitRange)
{
    run("addmovespeedpercent(15) addmovespeedpercent(-5)");
    EXPECT_EQ(player().AddMoveSpeedPercent, 10);

    // The first 1000 still fits and leaves 500 to the limit; the second would pass it by 500 and
    // must stop at INT_MAX instead of wrapping round.
    player().AddMoveSpeedPercent = INT_MAX - 1500;
    run("addmovespeedpercent(1000) addmovespeedpercent(1000)");
    EXPECT_EQ(player().AddMoveSpeedPercent, INT_MAX);

    player().AddMoveSpeedPercent = INT_MIN + 10;
    // The lower end is tested with the most negative argument, whose sum with INT_MIN + 10 lies
    // far outside 32 bits.
    run("addmovespeedpercent(-2147483648)");
    EXPECT_EQ(player().AddMoveSpeedPercent, INT_MIN);
}

// ---- Life, thew and mana ----

TEST_F(PlayerAttributeCommandsTest, DirectClampLifeEndsAtZeroAndKillsAndStopsGainsAtTheMaximum)
{
    useAddLifeMode("directclamp");
    player().Life = 30;
    // A loss of 50 from 30 would give -20; life stops at 0, and reaching 0 also starts the death
    // action.
    run("addlife(-50)");
    EXPECT_EQ(player().Life, 0);
    EXPECT_TRUE(player().isInDeathAction());
}

TEST_F(PlayerAttributeCommandsTest, DirectClampLifeIgnoresInvincibilityAndScaling)
{
    useAddLifeMode("directclamp");
    // The cheat is on, yet in this mode the loss of 10 still takes life from 50 to 40.
    TestSupport::setCheats(world->game(), true);
    player().Life = 50;
    // Building the player may already have refreshed the page, so the test compares with the count
    // at this point rather than with zero.
    const int refreshes = menus().statusRefreshes;

    run("addlife(-10)");
    EXPECT_EQ(player().Life, 40);
    EXPECT_GT(menus().statusRefreshes, refreshes);

    // Adding this to 40 would overflow 32 bits, so the sum has to be clamped without wrapping to a
    // negative value, which would kill the player.
    run("addlife(2147483647)");
    EXPECT_EQ(player().Life, 100) << "a gain stops at the effective maximum";
    EXPECT_FALSE(player().isInDeathAction());
}

TEST_F(PlayerAttributeCommandsTest, PlayerRulesLifeIgnoresLossesUnderTheCheatAndScalesThemOtherwise)
{
    useAddLifeMode("playerrules");
    // The fixture's TearDown puts this shared setting back, so the change does not reach other
    // tests.
    Config::settings().partyDamageReductionPercent = 20;
    TestSupport::setCheats(world->game(), true);
    run("addlife(-50)");
    EXPECT_EQ(player().Life, 100);

    TestSupport::setCheats(world->game(), false);
    run("addlife(-50)");
    // A reduction of 20 percent turns the loss of 50 into 40, hence 100 - 40 = 60.
    EXPECT_EQ(player().Life, 60) << "an ally's loss is scaled by the party reduction";
    run("addlife(25)");
    // Gains are not scaled: 60 + 25 = 85.
    EXPECT_EQ(player().Life, 85);
    // Even reduced to 160, this loss exceeds the 85 left, so life ends at 0 and the player dies.
    run("addlife(-200)");
    EXPECT_EQ(player().Life, 0);
    EXPECT_TRUE(player().isInDeathAction());
}

TEST_F(PlayerAttributeCommandsTest, ThewAndManaLossesAreIgnoredUnderTheCheat)
{
    struct Row {
        const char* command;
        std::int32_t Player::*field;
    };
    // Thew and mana follow the same rules, so one sequence checks both: 50 keeps its value against
    // a loss under the cheat, a gain of 20 makes 70, and with the cheat off a loss of 5 makes 65.
    // The two extreme arguments then reach the bounds 100 and 0.
    for (const Row& row : {Row{"addthew", &Player::Thew}, Row{"addmana", &Player::Mana}}) {
        SCOPED_TRACE(row.command);
        player().*row.field = 50;
        TestSupport::setCheats(world->game(), true);
        run(std::string(row.command) + "(-5)");
        EXPECT_EQ(player().*row.field, 50);
        run(std::string(row.command) + "(20)");
        EXPECT_EQ(player().*row.field, 70);
        TestSupport::setCheats(world->game(), false);
        run(std::string(row.command) + "(-5)");
        EXPECT_EQ(player().*row.field, 65);
        run(std::string(row.command) + "(2147483647)");
        EXPECT_EQ(player().*row.field, 100) << "clamped to the effective maximum";
        run(std::string(row.command) + "(-2147483648)");
        EXPECT_EQ(player().*row.field, 0);
    }
}

// ---- Base attributes, experience and refills ----

TEST_F(PlayerAttributeCommandsTest, AttackAndDefendChangeTheValueTheirKindNames)
{
    // Attack and Attack2 start at different values, as do Defend and Defend3, so a change to the
    // wrong one shows up.
    player().Attack = 10;
    player().Attack2 = 20;
    player().Defend = 10;
    player().Defend3 = 30;
    player().Evade = 10;

    // Kinds 4 and 0 name no attack value, and such calls are ignored rather than falling back to
    // the first one.
    run("addattack(5, 4) addattack(5, 0)");
    EXPECT_EQ(player().Attack, 10);
    EXPECT_EQ(player().Attack2, 20);
    // Without a kind the first value is meant: 10 + 5 = 15.
    run("addattack(5)");
    EXPECT_EQ(player().Attack, 15);
    run("addattack(-3, 2)");
    EXPECT_EQ(player().Attack2, 17);
    // 15 - 100 stays at -85, unlike defend and evade below, which stop at 0.
    run("addattack(-100)");
    EXPECT_EQ(player().Attack, -85) << "attack has no floor";

    run("adddefend(-100)");
    EXPECT_EQ(player().Defend, 0);
    // Kind 3 raises Defend3 from 30 to 34; kind 9 names nothing and changes nothing.
    run("adddefend(4, 3) adddefend(4, 9)");
    EXPECT_EQ(player().Defend3, 34);
    run("addevade(-100)");
    EXPECT_EQ(player().Evade, 0);
    run("addevade(7)");
    EXPECT_EQ(player().Evade, 7);
}

TEST_F(PlayerAttributeCommandsTest, MaximaStayAtLeastOneAndClampTheVitals)
{
    // 100 - 1000 is raised to a maximum of 1, and current life is pulled down to it, which leaves
    // the player with 1 life and not 0.
    run("addlifemax(-1000)");
    EXPECT_EQ(player().LifeMax, 1);
    EXPECT_EQ(player().Life, 1);
    // Lowering a maximum cuts the current value with it, so thew falls to 60. Raising one does not
    // fill it: mana stays at 100 of 125.
    run("addthewmax(-40) addmanamax(25)");
    EXPECT_EQ(player().ThewMax, 60);
    EXPECT_EQ(player().Thew, 60);
    EXPECT_EQ(player().ManaMax, 125);
    EXPECT_EQ(player().Mana, 100);
}

TEST_F(PlayerAttributeCommandsTest, AddExpLevelsThePlayerUpThroughItsTable)
{
    writeLevelTable("hero.ini", {{100, 200, 10}, {300, 260, 14}, {0, 330, 19}});
    // Setting level 1 applies the first row, so the experience below is measured against its
    // threshold of 100.
    run("setlevelfile(\"hero.ini\") setplayerlevel(1)");

    run("addexp(150)");

    EXPECT_EQ(player().Level, 2);
    EXPECT_EQ(player().LifeMax, 260);
    // The fixture's player counts the effect instead of playing it; exactly one also shows that
    // setplayerlevel did not trigger it.
    EXPECT_EQ(player().levelUpEffects, 1);
    // Even the total of 160 is under the 300 that level 2 asks for, so no second level follows.
    run("addexp(10)");
    EXPECT_EQ(player().Level, 2);
}

TEST_F(PlayerAttributeCommandsTest, FullLifeRevivesADeadPlayerAndOtherwiseFills)
{
    player().Life = 40;
    player().Thew = 3;
    player().Mana = 7;
    run("fulllife() fullthew() fullmana()");
    EXPECT_EQ(player().Life, 100);
    EXPECT_EQ(player().Thew, 100);
    EXPECT_EQ(player().Mana, 100);

    // Setting life to 0 does not by itself start the death action, so die is called too, and the
    // assertion makes sure there is a death to undo.
    player().Life = 0;
    player().die();
    ASSERT_TRUE(player().isInDeathAction());
    // The revival has to end the death action as well as restore life; a full life value alone
    // would leave the player dying.
    run("fulllife()");
    EXPECT_FALSE(player().isInDeathAction());
    EXPECT_EQ(player().Life, 100);
}

TEST_F(PlayerAttributeCommandsTest, UpdateStateRefreshesTheEquipmentAndStatePages)
{
    run("updatestate()");
    EXPECT_EQ(menus().equipRefreshes, 1);
    // Only a lower bound is checked here, since the status page may also have been refreshed while
    // the fixture was set up.
    EXPECT_GE(menus().statusRefreshes, 1);
}

// ---- Counters and queries ----

TEST_F(PlayerAttributeCommandsTest, StoryCountersAddUnderTheNameAndItsLowerCaseForm)
{
    // The second call must add to the stored 3 rather than replace it, and both spellings must
    // then hold 6.
    run("playeraddemotion(3) playeraddemotion(3)");
    EXPECT_EQ(variables().getInt("Emotion"), 6);
    EXPECT_EQ(variables().getInt("emotion"), 6);

    // Only the capitalised name is given a start value. Adding 5 to INT_MAX - 1 stops at INT_MAX,
    // and that result is written under both spellings.
    variables().setInt("Justice", INT_MAX - 1);
    run("playeraddjustice(5)");
    EXPECT_EQ(variables().getInt("Justice"), INT_MAX);
    EXPECT_EQ(variables().getInt("justice"), INT_MAX);
    run("playeraddjustice()");
    EXPECT_EQ(variables().getInt("Justice"), INT_MAX) << "no argument adds nothing";
}

TEST_F(PlayerAttributeCommandsTest, ExperienceAndLevelQueriesStoreAndReturn)
{
    player().Exp = 1234;
    player().Level = 7;
    // The first two calls store into the variables they name, while getplayerexp hands its value
    // back to Lua.
    run("getexp(\"e\") getplayerlevel(\"l\") x = getplayerexp()");
    EXPECT_EQ(variables().getInt("e"), 1234);
    EXPECT_EQ(variables().getInt("l"), 7);
    EXPECT_EQ(world->globalInteger("x"), 1234);
    // The result must be a Lua integer, not a float of equal value.
    EXPECT_TRUE(world->isInteger("x"));
}

// ---- Status effects ----

class PlayerStatusEffectTest : public PlayerAttributeCommandsTest {};

TEST_F(PlayerStatusEffectTest, PetrifyingEndsFreezing)
{
    // The frozen state is set directly, with its time and visual flag, so that the test can see
    // each part being cleared by the petrification.
    player().frozen = true;
    player().frozenRemaining = 500;
    player().IsFronzenVisualEffect = true;
    player().IsPetrifiedVisualEffect = false;

    run("petrify(1000)");

    EXPECT_FALSE(player().frozen);
    EXPECT_EQ(player().frozenRemaining, 0u);
    EXPECT_FALSE(player().IsFronzenVisualEffect);
    EXPECT_TRUE(player().petrified);
    EXPECT_EQ(player().petrifiedRemaining, 1000u);
    EXPECT_TRUE(player().IsPetrifiedVisualEffect);
}

TEST_F(PlayerStatusEffectTest, PetrifiedBlocksFreezingAndPoisoning)
{
    // Only the flag and the time are set, as the blocking is expected to follow from them. Both
    // the plain and the millisecond commands are tried, and the 700 left must not be touched.
    player().petrified = true;
    player().petrifiedRemaining = 700;
    run("frozen(1000) poison(1000) frozenmillisecond(1000) poisonmillisecond(1000)");
    EXPECT_FALSE(player().frozen);
    EXPECT_FALSE(player().poisoned);
    EXPECT_EQ(player().petrifiedRemaining, 700u);
}

TEST_F(PlayerStatusEffectTest, ARunningEffectKeepsItsTime)
{
    struct Row {
        const char* command;
        bool Player::*on;
        std::uint64_t Player::*remaining;
    };
    const Row rows[] = {
        {"frozen", &Player::frozen, &Player::frozenRemaining},
        {"poison", &Player::poisoned, &Player::poisonRemaining},
        {"petrify", &Player::petrified, &Player::petrifiedRemaining},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        player().*row.on = true;
        player().*row.remaining = 500;
        // One duration is longer than the 500 remaining and one shorter, so neither extending nor
        // shortening a running effect would pass.
        run(std::string(row.command) + "(1000) " + row.command + "(100)");
        EXPECT_EQ(player().*row.remaining, 500u);
        // The effect is switched off again so that the next row starts with only its own effect
        // running.
        player().*row.on = false;
        player().*row.remaining = 0;
    }
}

TEST_F(PlayerStatusEffectTest, PoisonStartsAfreshWithoutAPoisoner)
{
    const auto poisoner = addCharacter("snake", 1, {5, 5});
    // These are leftovers of an earlier poisoning by a character; a poisoning from a script must
    // not inherit its source or its 80 of tick time.
    player().poisoner = poisoner;
    player().PoisonByCharacterName = "snake";
    player().poisonTickAccumulator = 80;
    player().IsPoisionVisualEffect = false;

    // Zero and negative durations do not start the effect.
    run("poison(0) poison(-5)");
    EXPECT_FALSE(player().poisoned);

    run("poison(1000)");
    EXPECT_TRUE(player().poisoned);
    EXPECT_EQ(player().poisonRemaining, 1000u);
    EXPECT_EQ(player().poisonTickAccumulator, 0u);
    EXPECT_TRUE(player().IsPoisionVisualEffect);
    // The local pointer keeps the snake alive, so an expired reference means the command cleared
    // it.
    EXPECT_TRUE(player().poisoner.expired());
    EXPECT_TRUE(player().PoisonByCharacterName.empty());
}

TEST_F(PlayerStatusEffectTest, NothingUnderTheCheatOrWhileDead)
{
    TestSupport::setCheats(world->game(), true);
    run("frozen(1000) poison(1000) petrify(1000)");
    EXPECT_FALSE(player().frozen || player().poisoned || player().petrified);

    // The cheat is turned off first, so in the second half only the death action can be what
    // blocks the effects.
    TestSupport::setCheats(world->game(), false);
    player().Life = 0;
    player().die();
    ASSERT_TRUE(player().isInDeathAction());
    run("frozen(1000) poison(1000) petrify(1000)");
    EXPECT_FALSE(player().frozen || player().poisoned || player().petrified);
}

// ---- Without a player ----

class PlayerlessCommandsTest : public TestSupport::ScriptWorldTest {
protected:
    // This fixture builds on the plain script world because the attribute fixture's SetUp uses the
    // player at once. An empty player factory leaves the game without one.
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) { factories.player = nullptr; };
        return options;
    }
};

TEST_F(PlayerlessCommandsTest, QueriesAnswerZeroAndTheRestDoNothing)
{
    VariableList& variables = *world->game().variableList();
    // A value stored beforehand shows what getplayerlevel does to its variable without a player:
    // it stays 5, whereas getexp writes 0 into its own.
    variables.setInt("l", 5);
    // The commands share one chunk, so a Lua error in any of them would stop the rest and show as
    // a status other than 0.
    const auto outcome = world->run(
        "getexp(\"e\") getplayerlevel(\"l\") x = getplayerexp() "
        "setplayerlum(3) setplayerlevel(2) setlevelfile(\"a.ini\") enablerun() setrunenabled(0) limitmana(1) "
        "setwalkisrun(1) addmovespeedpercent(5) petrify(10) poison(10) frozen(10) addlife(-5) addthew(1) "
        "addmana(1) addlifemax(1) addthewmax(1) addmanamax(1) addattack(1) adddefend(1) addevade(1) addexp(1) "
        "fulllife() fullthew() fullmana() updatestate() usemagic(\"x.ini\") usemagic(\"x.ini\", 1, 2) "
        "setplayermagictousewhenbeattacked(\"x.ini\", 1)");
    EXPECT_EQ(outcome.status, 0) << outcome.log;
    EXPECT_EQ(variables.getInt("e"), 0);
    // This tells a stored zero apart from a variable that was never written.
    EXPECT_TRUE(variables.has("e"));
    EXPECT_EQ(variables.getInt("l"), 5);
    EXPECT_EQ(world->globalInteger("x"), 0);
}

}  // namespace
}  // namespace PlayerAttributeTest

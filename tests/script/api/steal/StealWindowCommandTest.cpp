// ShowStealWin through Lua in the real choice menu: the lookup of the
// character, the empty list, the options and the question, leaving, the
// outcomes over ability, guard, chance, roll and inventory room, the
// arguments, and the rewritten list through the character list's save.
#include "StealWindowFixture.h"

#include "MagicListBuilder.h"
#include "ScriptedRandom.h"

#include "actors/NPCManager.h"
#include "magic/manager/MagicManager.h"
#include "player/goods/Goods.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StealWindowTest {
namespace {

using Pair = std::pair<std::int64_t, std::int64_t>;
// Successful script runs come first and failed ones second, the order scriptRuns() returns. The
// counts are compared exactly, so a script that ran twice fails the check as well.
constexpr Pair kNoScript{0, 0};
constexpr Pair kSuccess{1, 0};
constexpr Pair kFailure{0, 1};

TEST_F(StealWindowCommandTest, ANameNobodyBearsIsLoggedAndShowsNothing)
{
    // The list holds a goods that could be stolen, so the silence below comes from the failed
    // lookup and not from an empty list.
    owner->BagGoods = "herb.ini";
    const TestSupport::ScriptRun outcome = run("showstealwin(\"Nobody\", \"won.lua\", \"lost.lua\")");
    EXPECT_NE(outcome.log.find("ShowStealWin cannot find NPC Nobody.\n"), std::string::npos) << outcome.log;
    EXPECT_TRUE(answerer.questions.empty());
    EXPECT_TRUE(menus().messages.empty());
    EXPECT_EQ(scriptRuns(), kNoScript);
}

TEST_F(StealWindowCommandTest, AnEmptyOrUnusableListHasNothingToSteal)
{
    // The three lists are empty, separators only, and chances without a goods name; each parses to
    // no entry. With no question to answer, the answer queue stays empty, since run() fails on
    // leftovers.
    for (const char* bagGoods : {"", " ; | ;", ":40|  :"}) {
        SCOPED_TRACE(bagGoods);
        forget();
        owner->BagGoods = bagGoods;
        steal({});
        EXPECT_EQ(menus().messages, std::vector<std::string>{kNothingToSteal});
        EXPECT_TRUE(answerer.questions.empty());
        EXPECT_EQ(scriptRuns(), kNoScript);
    }
}

TEST_F(StealWindowCommandTest, TheOptionsNameEachGoodsWithItsChanceThenLeave)
{
    // The first goods has a Name, the second is a file without one, and the third has no file at
    // all; the last two show their file name instead. An entry without ":" counts as 100%.
    owner->BagGoods = "herb.ini:30|nameless.ini; missing.ini:5";
    EngineTest::ScriptedRandom random;
    // With three goods listed, option index 3 is the leave entry, which the answerer picks with
    // the digit 4.
    steal({3});
    const Question expected{"偷取：Magpie", {"Herb (30%)", "nameless.ini (100%)", "missing.ini (5%)", kLeave}};
    EXPECT_EQ(answerer.questions, std::vector<Question>{expected});
    // Leaving takes nothing and runs neither script.
    EXPECT_EQ(scriptRuns(), kNoScript);
    // The mixed separators and the space are still there: the list is only rewritten after a
    // theft, not on leaving.
    EXPECT_EQ(owner->BagGoods, "herb.ini:30|nameless.ini; missing.ini:5");
    EXPECT_EQ(carried("herb.ini"), 0);
    EXPECT_EQ(random.draws(), 0u);
    EXPECT_TRUE(menus().messages.empty());
    EXPECT_FALSE(chooser()->visible) << "the menu is hidden afterwards";
}

TEST_F(StealWindowCommandTest, AQuestionLeftWithoutAnAnswerRunsNeitherScript)
{
    owner->BagGoods = "herb.ini";
    // With nothing queued, the answerer notes the question and then stops the menu's loop itself,
    // so the selected index stays at -1.
    steal({});
    EXPECT_EQ(answerer.questions.size(), 1u);
    EXPECT_EQ(chooser()->selectedIndex(), -1);
    EXPECT_EQ(scriptRuns(), kNoScript);
    EXPECT_EQ(owner->BagGoods, "herb.ini");
    EXPECT_EQ(carried("herb.ini"), 0);
}

// Each row steals herb.ini and states every effect. Ability is the larger of talent level and
// variable, and it must reach the guard; then the roll must be below the chance; room is checked
// last. So chance 30 succeeds on 29 and fails on 30, and a full bag with chance 60 and roll 10
// still uses one draw before it fails.
TEST_F(StealWindowCommandTest, OutcomesFollowAbilityGuardChanceRollAndRoom)
{
    // A row that expects no draw but still supplies a roll of 0 uses the luckiest roll, so neither
    // too little ability nor a chance of 0 can be rescued by it.
    const struct {
        const char* name;
        std::int32_t talentLevel;  // 0: the player has no thieving talent
        std::int32_t touqie;
        std::int32_t steal;
        const char* chance;
        std::vector<int> rolls;
        bool bagFull;
        bool stolen;
        const char* notice;  // ours, besides the inventory's own
        std::size_t draws;
    } cases[] = {
        {"no guard, a sure chance", 0, 0, 0, "100", {}, false, true, nullptr, 0},
        {"a negative guard counts as none", 0, 0, -5, "", {}, false, true, nullptr, 0},
        {"a guard above talent and variable", 1, 1, 2, "100", {}, false, false, kTooClumsy, 0},
        {"too little ability rolls nothing", 0, 0, 1, "50", {0}, false, false, kTooClumsy, 0},
        {"the talent level reaches the guard", 2, 0, 2, "100", {}, false, true, nullptr, 0},
        {"the variable beats a lower talent", 1, 3, 3, "100", {}, false, true, nullptr, 0},
        {"the talent beats a lower variable", 4, 1, 3, "100", {}, false, true, nullptr, 0},
        {"chance 0 fails without a roll", 0, 0, 0, "0", {0}, false, false, nullptr, 0},
        {"a negative chance is 0", 0, 0, 0, "-3", {0}, false, false, nullptr, 0},
        {"a roll below the chance", 0, 0, 0, "30", {29}, false, true, nullptr, 1},
        {"a roll at the chance", 0, 0, 0, "30", {30}, false, false, nullptr, 1},
        {"chance 99, roll 98", 0, 0, 0, "99", {98}, false, true, nullptr, 1},
        {"chance 99, roll 99", 0, 0, 0, "99", {99}, false, false, nullptr, 1},
        {"chance 1, roll 0", 0, 0, 0, "1", {0}, false, true, nullptr, 1},
        {"chance 1, roll 1", 0, 0, 0, "1", {1}, false, false, nullptr, 1},
        {"a full inventory", 0, 0, 0, "100", {}, true, false, kBagFull, 0},
        {"a full inventory after a good roll", 0, 0, 0, "60", {10}, true, false, kBagFull, 1},
    };
    MagicManager& magics = *game().magicManager();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one world. forget() resets only messages, questions, answers and script
        // counts, so goods, talents and the variable are reset separately here, or a talent from
        // one row would lift the ability in the next.
        forget();
        inventory().clearAll(false);
        magics.clearAllMagic();
        magics.initializeSlots();
        if (row.talentLevel > 0)
            TestSupport::MagicListBuilder::put(magics.activeSlots, 2,
                                               TestSupport::MagicListBuilder::definition("player-talent-偷取.ini"),
                                               row.talentLevel);
        game().variableList()->setInt("touqie", row.touqie);
        if (row.bagFull) {
            // Both index ranges include their end. The filler is blade.ini and not herb.ini, so
            // carried("herb.ini") stays 0 when the theft fails for lack of room.
            for (std::int32_t i = inventory().storeIndexBegin(); i <= inventory().storeIndexEnd(); ++i)
                ASSERT_TRUE(inventory().slots()[static_cast<std::size_t>(i)].assignGoods("blade.ini", Goods{}, 1));
            for (std::int32_t i = inventory().bottomIndexBegin(); i <= inventory().bottomIndexEnd(); ++i)
                ASSERT_TRUE(inventory().slots()[static_cast<std::size_t>(i)].assignGoods("blade.ini", Goods{}, 1));
        }
        owner->Steal = row.steal;
        // An empty chance gives "herb.ini:", which reads as 100. The second entry shows whether
        // the list was rewritten: a theft leaves "blade.ini", a failure leaves the string exactly
        // as set, spaces included.
        const std::string bagGoods = std::string("herb.ini:") + row.chance + " | blade.ini";
        owner->BagGoods = bagGoods;
        EngineTest::ScriptedRandom random(row.rolls);

        steal({0});

        EXPECT_EQ(random.draws(), row.draws);
        EXPECT_EQ(scriptRuns(), row.stolen ? kSuccess : kFailure);
        EXPECT_EQ(carried("herb.ini"), row.stolen ? 1 : 0);
        EXPECT_EQ(owner->BagGoods, row.stolen ? "blade.ini" : bagGoods);
        // Both notices are checked in every row, so a wrong one fails as surely as a missing one.
        // The null test comes first because a std::string must not be built from a null pointer.
        for (const char* notice : {kTooClumsy, kBagFull})
            EXPECT_EQ(menus().said(notice), row.notice && std::string(row.notice) == notice) << notice;
    }
}

TEST_F(StealWindowCommandTest, TheRewriteKeepsTheOtherEntriesJoinedWithSemicolons)
{
    // Three entries survive parsing, since the empty one and ":9" have no goods name. Option 1 is
    // therefore blade.ini, a sure theft. The remaining entries keep their trimmed text, so "7x" is
    // written back as it stood although it reads as a chance of 100.
    owner->BagGoods = " herb.ini:40 |blade.ini ;; nameless.ini:7x | :9";
    EngineTest::ScriptedRandom random({0});
    steal({1});
    EXPECT_EQ(carried("blade.ini"), 1);
    EXPECT_EQ(owner->BagGoods, "herb.ini:40;nameless.ini:7x");
    EXPECT_EQ(scriptRuns(), kSuccess);
}

TEST_F(StealWindowCommandTest, ArgumentsNameTheScriptsOnlyAsATriple)
{
    // Two arguments: the second is no success script.
    owner->BagGoods = "herb.ini|blade.ini";
    // The theft itself succeeds, as the herb and the shortened list show, yet won.lua is not run.
    run("showstealwin(\"Magpie\", \"won.lua\")", {0});
    EXPECT_EQ(carried("herb.ini"), 1);
    EXPECT_EQ(owner->BagGoods, "blade.ini");
    EXPECT_EQ(scriptRuns(), kNoScript);

    // A failure script "0" or blanks runs nothing (not even a script named "0").
    for (const char* failure : {"0", " 0 ", "  ", ""}) {
        SCOPED_TRACE(std::string("\"") + failure + "\"");
        forget();
        // A chance of 0 makes every attempt fail without a random draw, so each pass reaches the
        // choice of failure script. Running the script named "0" would show up as 100 failure
        // runs.
        owner->BagGoods = "herb.ini:0";
        run(std::string("showstealwin(\"Magpie\", \"won.lua\", \"") + failure + "\")", {0});
        EXPECT_EQ(scriptRuns(), kNoScript);
        EXPECT_EQ(answerer.questions.size(), 1u);
    }

    // No argument: nothing at all.
    forget();
    run("showstealwin()");
    EXPECT_TRUE(answerer.questions.empty());
    EXPECT_TRUE(menus().messages.empty());
}

TEST_F(StealWindowCommandTest, TheLastTheftEmptiesTheListWhichSurvivesTheListSave)
{
    owner->BagGoods = "herb.ini:50 | blade.ini";
    // This roll is meant for the second theft. Taking blade.ini has a sure chance and draws
    // nothing, so 49 is still queued when the herb's chance of 50 is tried.
    EngineTest::ScriptedRandom random({49});
    steal({1});
    ASSERT_EQ(owner->BagGoods, "herb.ini:50");

    // The rewritten list is saved and loaded with the character.
    NPCManager& npcs = *game().npcManager();
    ASSERT_TRUE(npcs.saveNpcList("steal.npc"));
    ASSERT_TRUE(npcs.loadNpcList("steal.npc", true, {}, {}, false));
    const NPCManager::NpcList reloaded = npcs.findNpcsByName("Magpie");
    ASSERT_EQ(reloaded.size(), 1u);
    // From here on owner is no longer the character the command finds by name, so the checks read
    // the reloaded one.
    ASSERT_NE(reloaded.front(), owner) << "a character read from the file";
    EXPECT_EQ(reloaded.front()->BagGoods, "herb.ini:50");

    forget();
    steal({0});
    // Removing the only entry leaves an empty string, which must also come back empty from the
    // file.
    EXPECT_EQ(reloaded.front()->BagGoods, "");
    EXPECT_EQ(scriptRuns(), kSuccess);
    ASSERT_TRUE(npcs.saveNpcList("steal.npc"));
    ASSERT_TRUE(npcs.loadNpcList("steal.npc", true, {}, {}, false));
    // The second load replaces the characters again, so Magpie is looked up anew instead of
    // through the earlier result.
    ASSERT_EQ(npcs.findNpcsByName("Magpie").size(), 1u);
    EXPECT_EQ(npcs.findNpcsByName("Magpie").front()->BagGoods, "");

    // Nothing is left to steal.
    forget();
    steal({});
    EXPECT_EQ(menus().messages, std::vector<std::string>{kNothingToSteal});
    EXPECT_TRUE(answerer.questions.empty());
    EXPECT_EQ(scriptRuns(), kNoScript);
}

// Turning the hook off makes the fixture build its menus without a choice window. chooser() is
// then null, which the per-frame answerer accepts.
class StealWithoutChooseMenuTest : public StealWindowCommandTest {
protected:
    bool withChooseMenu() const override { return false; }
};

TEST_F(StealWithoutChooseMenuTest, TheWindowNeedsTheChoiceMenu)
{
    owner->BagGoods = "herb.ini";
    // The command only logs the problem: run() inside steal() still expects the chunk to end with
    // status 0.
    const TestSupport::ScriptRun outcome = steal({});
    EXPECT_NE(outcome.log.find("ShowStealWin requires ChooseMenu.\n"), std::string::npos) << outcome.log;
    EXPECT_EQ(scriptRuns(), kNoScript);
    EXPECT_EQ(owner->BagGoods, "herb.ini");
    EXPECT_TRUE(menus().messages.empty());
}

}  // namespace
}  // namespace StealWindowTest

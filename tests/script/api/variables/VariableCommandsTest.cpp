// The story variable commands as scripts call them: the values stored and
// returned, counters at the ends of the 32-bit range, random numbers from
// scripted draws, the new-year check, and the variables kept in a save.
#include "SampleScripts.h"
#include "ScriptPackFixture.h"
#include "ScriptedRandom.h"

#include "game/GameManager.h"
#include "platform/routing/UserDataRoot.h"
#include "platform/text/CalendarDate.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class VariableCommandsTest : public TestSupport::ScriptWorldTest {
protected:
    VariableList& variables() { return *world->game().variableList(); }
    // Runs the chunk, which must succeed, and answers the global `v`'s
    // type and text as Lua prints it.
    std::string shown(const std::string& chunk)
    {
        const auto run = world->run(chunk + "; v = math.type(v) .. ' ' .. tostring(v)");
        EXPECT_EQ(run.status, 0) << chunk;
        return world->globalString("v").value_or("<none>");
    }
};

TEST_F(VariableCommandsTest, CallsStoreAndAnswerAsTable)
{
    struct Row {
        const char* setup;  // run first, on a fresh variable list
        const char* chunk;  // answers `v`
        const char* expected;
    };
    const Row rows[] = {
        {"", "v = getvar('n')", "float 0.0"},
        {"assign('n', 7)", "v = getvar('n')", "float 7.0"},
        {"assign('n', 7)", "v = getvar('n') == 7 and 1 or 0", "integer 1"},
        {"assign('n', 7) assign('n')", "v = getvar('n')", "float 7.0"},
        {"assign('n', 7) assign('n', '5x')", "v = getvar('n')", "float 0.0"},
        {"sub('n', 5)", "v = getvar('n')", "float -5.0"},
        {"assign('n', 2147483647) add('n', 1)", "v = getvar('n')", "float 2147483647.0"},
        {"sub('n', -2147483648)", "v = getvar('n')", "float 2147483647.0"},
        {"assign('n', -2147483648) add('n', -1)", "v = getvar('n')", "float -2147483648.0"},
        {"assign('n', -2147483648) sub('n', 1)", "v = getvar('n')", "float -2147483648.0"},
        {"assign('n', 10) add('n', -3) sub('n', 2)", "v = getvar('n')", "float 5.0"},
        {"assign('Flag', 1) assign('flag', 2)", "v = getvar('Flag') * 10 + getvar('flag')", "float 12.0"},
        {"assign(' n', 3)", "v = getvar('n')", "float 0.0"},
        {"setvar('n', 4)", "v = getvar('n')", "float 4.0"},
        {"assing('n', 6)", "v = getvar('n')", "float 6.0"},
        {"assign('n', 3)", "v = getvar()", "float 0.0"},
        {"assign('n', 3) add('n') sub('n')", "v = getvar('n')", "float 3.0"},
        {"getvar('n')", "v = 0; for _ in pairs({getvar('n')}) do v = v + 1 end", "integer 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.setup) + " | " + row.chunk);
        variables().dropStore();
        variables().ensureStore();
        ASSERT_EQ(world->run(row.setup).status, 0);
        EXPECT_EQ(shown(row.chunk), row.expected);
    }
    // assign with one argument creates nothing.
    variables().dropStore();
    variables().ensureStore();
    world->run("assign('lonely')");
    EXPECT_FALSE(variables().has("lonely"));
}

TEST_F(VariableCommandsTest, RandomNumbersDrawBetweenTheBoundsInEitherOrder)
{
    EngineTest::ScriptedRandom random;
    for (const char* call : {"getrandnum('n', 10, 1)", "getrandnum('n', 1, 10)"}) {
        SCOPED_TRACE(call);
        random.script({1});
        ASSERT_EQ(world->run(call).status, 0);
        EXPECT_EQ(variables().getInt("n"), 1);
        random.script({10});
        ASSERT_EQ(world->run(call).status, 0);
        EXPECT_EQ(variables().getInt("n"), 10);
        // A draw outside the range would show up clamped by the scripted
        // source; one inside is stored as drawn.
        random.script({6});
        ASSERT_EQ(world->run(call).status, 0);
        EXPECT_EQ(variables().getInt("n"), 6);
    }
    random.script({});
    ASSERT_EQ(world->run("getrandnum('same', 3, 3)").status, 0);
    EXPECT_EQ(variables().getInt("same"), 3);

    const std::size_t drawsBefore = random.draws();
    ASSERT_EQ(world->run("getrandnum('few', 1) getrandnum('few') getrandnum()").status, 0);
    EXPECT_EQ(random.draws(), drawsBefore);
    EXPECT_FALSE(variables().has("few"));
}

TEST_F(VariableCommandsTest, RandomNumbersFromTheEngineStayInRange)
{
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(world->run("getrandnum('r', 7, -2)").status, 0);
        const int value = variables().getInt("r");
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 7);
    }
}

TEST_F(VariableCommandsTest, CheckYearStoresTheSeasonOfToday)
{
    variables().setInt("season", 5);
    ASSERT_EQ(world->run("checkyear('season')").status, 0);
    // The date could turn between the call and this check only at midnight
    // of 1 March or 1 January; the rule itself is tested with the calendar.
    EXPECT_EQ(variables().getInt("season"), isNewYearSeasonToday() ? 1 : 0);

    variables().setInt("season", 5);
    ASSERT_EQ(world->run("checkyear()").status, 0);
    EXPECT_EQ(variables().getInt("season"), 5);
}

class VariableSaveTest : public ScriptTest::ScriptPackTest {
protected:
    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        File::setCollectionRoot((temp().path() / "assets").string() + "/");
        File::setSaveNamespace("test");
    }
    void TearDown() override
    {
        File::setCollectionRoot("");
        File::setSaveNamespace("");
        forgetUserDataRootForTesting();
        ScriptTest::ScriptPackTest::TearDown();
    }
};

TEST_F(VariableSaveTest, VariablesAScriptSetSurviveASaveAndLoad)
{
    VariableList& variables = *world->game().variableList();
    ASSERT_EQ(world->run("assign('Gate', 3) add('Gate', 4) sub('Debt', 9) assign('flag', -1)").status, 0);
    ASSERT_TRUE(variables.save());
    ASSERT_EQ(world->run("assign('Gate', 0) assign('Debt', 0) assign('later', 1)").status, 0);

    ASSERT_TRUE(variables.load());
    ASSERT_EQ(world->run("v = getvar('Gate') .. ' ' .. getvar('Debt') .. ' ' .. getvar('flag') .. ' ' .. getvar('later')")
                  .status,
              0);
    EXPECT_EQ(world->globalString("v"), "7.0 -9.0 -1.0 0.0");
}

}  // namespace

namespace {

// The sample pack's new-game script starts the story at its first stage.
TEST_F(VariableCommandsTest, TheSampleNewGameScriptSetsTheStoryStage)
{
    for (const SampleGen::SampleTextFile& file : SampleGen::sampleScriptFiles()) {
        if (file.path != SampleGen::kSampleNewGameScript)
            continue;
        // This world has no pack, so the script's load of the base save is left out.
        std::string text = file.text;
        const std::string load = "loadgame(0)\r\n";
        ASSERT_NE(text.find(load), std::string::npos);
        text.erase(text.find(load), load.size());
        ASSERT_EQ(world->run(text).status, 0);
        EXPECT_EQ(variables().getInt("StoryStage"), 1);
        return;
    }
    FAIL() << "the sample pack has no new-game script";
}

}  // namespace

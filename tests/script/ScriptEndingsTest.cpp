// How a running script ends early: a quit request aborts it silently, also
// out of pcall and coroutines; a script that runs too long without a frame
// fails with one error naming its line; growth past the memory cap is Lua's
// memory error.
#include "ScriptWorld.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The three shapes of a busy loop, each on line 2 and counting its turns in
// the global n.
struct BusyLoop {
    const char* name;
    const char* chunk;
};

constexpr BusyLoop kBusyLoops[] = {
    {"a plain loop", "n = 0\nwhile true do n = n + 1 end"},
    {"a loop that catches every error",
     "n = 0\nwhile true do pcall(function() while true do n = n + 1 end end) end"},
    {"a loop of coroutines",
     "n = 0\nwhile true do coroutine.resume(coroutine.create(function() while true do n = n + 1 end end)) end"},
};

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class ScriptEndingsTest : public TestSupport::ScriptWorldTest {};

TEST_F(ScriptEndingsTest, AQuitEndsBusyLoopsWithinAFewHundredInstructions)
{
    for (const BusyLoop& loop : kBusyLoops) {
        SCOPED_TRACE(loop.name);
        world->quitNow();
        const auto run = world->run(loop.chunk);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.aborted);
        EXPECT_TRUE(run.loaded);
        EXPECT_EQ(run.result.message, "");
        EXPECT_EQ(run.log, "");
        // Each turn is a few instructions; the loop ends within about a
        // hundred instructions of each thread.
        const auto turns = world->globalInteger("n");
        ASSERT_TRUE(turns.has_value());
        EXPECT_LT(*turns, 500);
        world->clearQuit();
    }
    // The next run goes at the normal pace again.
    EXPECT_EQ(world->run("m = 0 for i = 1, 1000 do m = m + 1 end").status, 0);
    EXPECT_EQ(world->globalInteger("m"), 1000);
}

TEST_F(ScriptEndingsTest, ASpentBudgetEndsBusyLoopsWithOneErrorNamingTheirLine)
{
    world->host().setInstructionBudgetForTesting(20'000);
    for (const BusyLoop& loop : kBusyLoops) {
        SCOPED_TRACE(loop.name);
        const auto run = world->runExpectingError(loop.chunk);
        EXPECT_EQ(run.status, 2);
        EXPECT_FALSE(run.aborted);
        EXPECT_EQ(occurrences(run.log, "Lua runtime error: "), 1u) << run.log;
        EXPECT_EQ(occurrences(run.log, "[string \"script\"]:2: script ran too long without a frame\n"), 1u)
            << run.log;
        // Let the next loop start with a fresh budget.
        Engine::getInstance().prepareFrame();
    }
}

TEST_F(ScriptEndingsTest, TheBudgetCountsFromTheLastFrame)
{
    world->host().setInstructionBudgetForTesting(20'000);
    world->command("nextframe", [](lua_State*) {
        Engine::getInstance().prepareFrame();
        return 0;
    });
    // About 10,000 instructions between frames, 600,000 in all.
    const auto run = world->run("total = 0\n"
                                "for stretch = 1, 60 do\n"
                                "  for i = 1, 2500 do total = total + 1 end\n"
                                "  nextframe()\n"
                                "end");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(world->globalInteger("total"), 150'000);
}

TEST_F(ScriptEndingsTest, GrowthPastTheMemoryCapIsAMemoryError)
{
    world->host().setMemoryCapForTesting(4 * 1024 * 1024);
    const auto run = world->runExpectingError("t = {}\nfor i = 1, 100000000 do t[i] = i end");
    EXPECT_EQ(run.status, LUA_ERRMEM);
    EXPECT_EQ(run.result.status, 2);
    EXPECT_NE(run.log.find("Lua runtime error: not enough memory\n"), std::string::npos) << run.log;
    EXPECT_FALSE(world->host().isRunning());

    // Memory is given back and the state goes on.
    world->host().setMemoryCapForTesting(ScriptMemory::kDefaultCap);
    EXPECT_EQ(world->run("t = nil\nx = 1").status, 0);
    EXPECT_EQ(world->globalInteger("x"), 1);
}

}  // namespace

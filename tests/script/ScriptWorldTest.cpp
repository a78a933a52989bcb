// The Lua test world itself: chunks run in the world's real host, every
// frame of a nested loop steps the fake clock and runs the frame's actions,
// input reaches the running loop, a stuck loop and an unexpected Lua error
// fail the test.
#include "ScriptWorld.h"

#include "RecordingTraceWriter.h"

#include "world/state/VariableList.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A modal loop that ends in the update of its `frames`-th frame, or on a
// key press when `frames` is 0; counts its updates and keys.
class CountingLoop : public Element {
public:
    // The name matters to the stuck loop test, which looks for it in the failure message.
    explicit CountingLoop(int frames) : frames_(frames) { name = "CountingLoop"; }

    void update() override
    {
        ++updates;
        // The update is counted before the comparison, so a loop of 4 frames ends in its fourth
        // update with `updates` at 4. Without the test for a positive number, a loop of 0 frames
        // would end at its first update instead of waiting for a key.
        if (frames_ > 0 && updates >= frames_)
            exitLoop(0);
    }
    // Takes key presses only: the key is recorded and the loop told to end. Other events are
    // answered with false and change nothing.
    bool onEvent(AEvent& event) override
    {
        if (event.type != AEventType::KeyDown)
            return false;
        keys.push_back(event.id);
        exitLoop(0);
        return true;
    }

    int updates = 0;
    std::vector<std::uint64_t> keys;

private:
    int frames_;
};

// Runs a loop of `frames` frames (0: until a key) as the game's child, as a
// waiting command does; pushes its updates.
std::shared_ptr<CountingLoop> lastLoop;

// The loop is a child of the game only while it runs. `lastLoop` keeps it alive after the command
// returns, so the test can still read its updates and keys. A missing argument reads as 0, which
// means a loop that waits for a key.
int runCountingLoop(lua_State* state)
{
    lastLoop = std::make_shared<CountingLoop>(static_cast<int>(lua_tointeger(state, 1)));
    GameManager::getInstance()->addChild(lastLoop);
    lastLoop->run();
    GameManager::getInstance()->removeChild(lastLoop);
    lua_pushinteger(state, lastLoop->updates);
    return 1;
}

class ScriptWorldSelfTest : public TestSupport::ScriptWorldTest {
protected:
    void TearDown() override
    {
        // The pointer is file-wide, so without this the loop would outlive the world and be seen
        // by the next test.
        lastLoop.reset();
        ScriptWorldTest::TearDown();
    }
};

TEST_F(ScriptWorldSelfTest, NestedLoopsStepTheClockAndRunTheFrameActions)
{
    world->command("wait", &runCountingLoop);
    std::vector<int> seen;
    std::uint64_t gameTimeAtFrameThree = 0;
    world->everyFrame([&](int frame) { seen.push_back(frame); });
    world->at(3, [&] { gameTimeAtFrameThree = world->game().time(); });
    // Only the time that passes during the run is checked, so the clock may start at any value.
    const std::uint64_t start = world->clock().now();

    const auto run = world->run("a = wait(4)\nb = wait(2)");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(world->globalInteger("a"), 4);
    EXPECT_EQ(world->globalInteger("b"), 2);
    // The two loops run for 4 and 2 frames. The numbering goes on from one loop to the next within
    // a run, so the second loop has frames 5 and 6.
    EXPECT_EQ(run.frames, 6);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(world->clock().now() - start, 6 * TestSupport::ScriptWorld::kFrameMs);
    // The frame's action runs before its time pass.
    EXPECT_EQ(gameTimeAtFrameThree, 2 * TestSupport::ScriptWorld::kFrameMs);
}

TEST_F(ScriptWorldSelfTest, AKeyReachesTheWaitingLoop)
{
    world->command("wait", &runCountingLoop);
    // wait(0) has no frame count to end it, so the key in frame 3 is what stops the loop, and the
    // run has exactly 3 frames.
    world->key(3, SDL_SCANCODE_RETURN);
    const auto run = world->run("n = wait(0)");
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(lastLoop);
    EXPECT_EQ(lastLoop->keys, (std::vector<std::uint64_t>{SDL_SCANCODE_RETURN}));
    EXPECT_EQ(run.frames, 3);
}

TEST_F(ScriptWorldSelfTest, AQuitInAFrameAbortsTheScriptSilently)
{
    world->command("wait", &runCountingLoop);
    world->quitAt(2);
    const auto run = world->run("wait(0)\nafter = 1");
    EXPECT_TRUE(run.aborted);
    // A quit gives the same status as a runtime error. The `aborted` flag and the empty log are
    // what tell the two apart.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.log, "");
    EXPECT_EQ(world->globalType("after"), "nil");
    // The quit must be taken back before the next run. That run then shows that the same host can
    // go on after an aborted script.
    world->clearQuit();
    EXPECT_EQ(world->run("after = 2").status, 0);
    EXPECT_EQ(world->globalInteger("after"), 2);
}

TEST_F(ScriptWorldSelfTest, AStuckLoopFailsTheTestAndEnds)
{
    // The fixture's world makes way for one with a limit of 30 frames. No key is scheduled, so
    // wait(0) can end only by reaching that limit.
    world.reset();
    TestSupport::ScriptWorld::Options options;
    options.startEngine = false;
    options.frameLimit = 30;
    world.emplace(options);
    world->command("wait", &runCountingLoop);
    TestSupport::ScriptRun run;
    // The macro passes only when the statement produces one non-fatal failure with this text, so
    // the failure expected of the world does not fail this test. `run` is declared outside because
    // it is checked afterwards.
    EXPECT_NONFATAL_FAILURE(run = world->run("wait(0)"), "the loop of \"CountingLoop\" still runs after 30 frames");
    EXPECT_TRUE(run.aborted);
    EXPECT_EQ(lastLoop->updates, 30);
}

TEST_F(ScriptWorldSelfTest, UnexpectedLuaErrorsAndUnusedActionsFailTheTest)
{
    // A chunk that fails while running and one that does not even compile must both be reported.
    EXPECT_NONFATAL_FAILURE(world->run("error('boom')"), "unexpected Lua error");
    EXPECT_NONFATAL_FAILURE(world->run("x = = 1"), "unexpected Lua error");
    // The same chunk as above, but here the error is announced, so the test does not fail and the
    // log can be examined.
    const auto expected = world->runExpectingError("error('boom')");
    EXPECT_EQ(expected.status, 2);
    EXPECT_NE(expected.log.find("Lua runtime error: [string \"script\"]:1: boom\n"), std::string::npos)
        << expected.log;

    // The chunk starts no loop and so has no frames; the action for frame 5 is left over at its
    // end and must be reported.
    world->at(5, [] {});
    EXPECT_NONFATAL_FAILURE(world->run("x = 1"), "an action for frame 5 never ran: the run had 0 frames");
}

TEST_F(ScriptWorldSelfTest, GlobalsReadBack)
{
    ASSERT_EQ(world->run("i = 7 f = 2.5 s = 'a\\0b' t = {} w = 3.0").status, 0);
    EXPECT_EQ(world->globalInteger("i"), 7);
    // 2.5 has no integer value and reads as nothing, while 3.0 converts to 3. isInteger looks at
    // Lua's number subtype and therefore still says no for `w`.
    EXPECT_EQ(world->globalInteger("f"), std::nullopt);
    EXPECT_EQ(world->globalInteger("w"), 3);
    EXPECT_FALSE(world->isInteger("w"));
    EXPECT_EQ(world->globalNumber("f"), 2.5);
    // The length is given because the text holds a zero byte, at which a plain literal would be
    // cut to "a".
    EXPECT_EQ(world->globalString("s"), std::string("a\0b", 3));
    // Unlike lua_tostring, the reader does not turn a number into text.
    EXPECT_EQ(world->globalString("i"), std::nullopt);
    EXPECT_EQ(world->globalType("t"), "table");
    EXPECT_EQ(world->globalType("nothing"), "nil");
}

TEST_F(ScriptWorldSelfTest, TestCommandsGetTheWrapperAndTheAdapter)
{
    int calls = 0;
    world->command("count", [&](lua_State*) {
        ++calls;
        return 0;
    });
    // The return type is spelled out because the body only throws, and it would otherwise be
    // deduced as void. The exception reaches the script as a Lua error that pcall can catch, with
    // the command's name put in front.
    world->command("fails", [](lua_State*) -> int { throw std::runtime_error("no luck"); });
    const auto run = world->run("count() count() ok, e = pcall(fails)");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(world->globalString("e"), "fails: no luck");
    // Registering a name again replaces its handler.
    world->command("count", [&](lua_State*) {
        // Adding 10 tells the handlers apart: 2 calls before and the new handler alone make 12,
        // whereas both together would make 13.
        calls += 10;
        return 0;
    });
    world->run("count()");
    EXPECT_EQ(calls, 12);
}

class TracedScriptWorldTest : public TestSupport::ScriptWorldTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.traceWriter = &writer;
        return options;
    }

    // Mutable because worldOptions() is const but hands out a pointer through which the world
    // writes.
    mutable RecordingTraceWriter writer;
};

TEST_F(TracedScriptWorldTest, AChunksVariableChangeIsTracedWithoutAnExecutionId)
{
    world->command("setflag", [this](lua_State*) {
        world->game().variableList()->setInt("flag", 3);
        return 0;
    });
    EXPECT_EQ(world->host().currentExecutionId(), 0u);
    ASSERT_EQ(world->run("setflag()").status, 0);
    // The chunk runs untraced, so the change carries id 0. The flag was not set before and is
    // traced as going from "0" to "3".
    EXPECT_EQ(writer.changes, (std::vector<RecordingTraceWriter::Change>{traced("flag", 0, "0", "3")}));
}

}  // namespace

// The pending error: the first text of a run wins, it is raised around
// every later command of the run, also after a pcall caught it, a clean
// finish with it pending fails the run, and only an outermost run clears it.
#include "ScriptWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the host's pending error through two Lua commands: fail sets two texts in one call, and
// probe counts how often its handler runs. The tests run chunks built from these and then check
// the run's status, message and log. Globals the chunk did or did not assign, together with the
// probe count, show where execution stopped. One test starts a second run from inside a command to
// tell an outermost run from a nested one.
class PendingErrorTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        ScriptWorldTest::SetUp();
        world->command("fail", [this](lua_State*) {
            world->host().setPendingError("first");
            world->host().setPendingError("second");
            return 0;
        });
        world->command("probe", [this](lua_State*) {
            ++probes;
            return 0;
        });
    }

    int probes = 0;
};

TEST_F(PendingErrorTest, TheFirstTextEndsTheRunAfterTheCommand)
{
    const auto run = world->runExpectingError("fail()\nafter = 1");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.result.status, 2);
    EXPECT_EQ(run.result.message, "first");
    EXPECT_EQ(run.log.find("second"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Lua runtime error: first\n"), std::string::npos) << run.log;
    // The assignment follows fail() directly, so nil proves the error is raised as the command
    // returns and not at the end of the chunk.
    EXPECT_EQ(world->globalType("after"), "nil");
}

TEST_F(PendingErrorTest, OutsideARunItIsIgnored)
{
    world->host().setPendingError("stale");
    EXPECT_EQ(world->host().pendingError(), "");
    EXPECT_EQ(world->run("probe()").status, 0);
    EXPECT_EQ(probes, 1);
}

TEST_F(PendingErrorTest, AfterAPcallCaughtItTheNextCommandRaisesItWithoutRunning)
{
    const auto run = world->runExpectingError("ok, caught = pcall(fail)\n"
                                              "reached = true\n"
                                              "probe()\n"
                                              "after = 1");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.result.message, "first");
    // The caught value is the bare text, without a chunk name or line in front.
    EXPECT_EQ(world->globalString("caught"), "first");
    EXPECT_EQ(world->globalType("reached"), "boolean");
    EXPECT_EQ(probes, 0) << "the command's handler never ran";
    EXPECT_EQ(world->globalType("after"), "nil");
}

TEST_F(PendingErrorTest, ACleanFinishWithItPendingFailsTheRun)
{
    // No command follows the pcall, so only a check at the end of the run can still report the
    // text.
    const auto run = world->runExpectingError("ok = pcall(fail)");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.loaded);
    EXPECT_EQ(run.result.status, 2);
    EXPECT_EQ(run.result.message, "first");
    EXPECT_NE(run.log.find("Lua runtime error: first\n"), std::string::npos) << run.log;
}

TEST_F(PendingErrorTest, OnlyAnOutermostRunClearsIt)
{
    // Starts at a status the test rejects, so a handler that never ran is noticed.
    std::int32_t nestedStatus = -10;
    std::string pendingAfterNested;
    world->command("nest", [&](lua_State*) {
        world->host().setPendingError("kept");
        const std::string chunk = "inner = 1";
        nestedStatus = world->host().runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size()));
        pendingAfterNested = world->host().pendingError();
        return 0;
    });
    const auto run = world->runExpectingError("ok = pcall(nest)");
    EXPECT_EQ(nestedStatus, 2) << "the nested run saw the pending error";
    EXPECT_EQ(world->globalInteger("inner"), 1);
    EXPECT_EQ(pendingAfterNested, "kept");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.result.message, "kept");
    EXPECT_EQ(world->host().pendingError(), "kept") << "kept until the next outermost run";

    // Had "kept" survived into this run, probe() would raise it and the count would stay 0.
    EXPECT_EQ(world->run("probe()").status, 0);
    EXPECT_EQ(world->host().pendingError(), "");
    EXPECT_EQ(probes, 1);
}

}  // namespace

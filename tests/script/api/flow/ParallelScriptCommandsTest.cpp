// The commands that start scripts later or elsewhere, through Lua:
// RunParallelScript's requests and the queue's cap, the countdown's trigger
// script (SetTimeScript, SetTimerScript) up to its run by the countdown,
// and SetNpcClickScript with and without the later game's action profile.
#include "ScriptPackFixture.h"
#include "WaitingCommandFixture.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "resources/profile/GameProfile.h"
#include "script/CommandArgs.h"
#include "script/Script.h"
#include "script/ScriptRequest.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ParallelScriptCommandTest {
namespace {

using WaitingCommandTest::runWorldFrames;

// Gives the tests direct access to the state that the commands change: the request queue, the
// globals and the countdown. Commands are run as Lua chunks through run(), and the test then
// compares this state, or lets frames pass until a queued script or the countdown has done its
// work.
class ParallelScriptTest : public ScriptTest::ScriptPackTest {
protected:
    // The base comes first because it provides the world. The map name is what queued requests
    // must carry, and it also decides where their scripts are looked up.
    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        world->game().global()->mapName = "m1";
    }

    // Returned by value, so a list already taken does not follow later changes to the queue.
    std::vector<ScriptRequest> queued() { return world->game().scriptRequests().snapshot(); }
    Global& global() { return *world->game().global(); }
    // A reference to the live state: tests preset the countdown through it as well as read it.
    TimerState& countdown() { return world->game().timerState(); }

    // Runs a chunk that must succeed. The outcome is returned for tests that also check its log or
    // the frames it took.
    TestSupport::ScriptRun run(const std::string& chunk)
    {
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        return outcome;
    }
};

// The delay may be left out, which gives 0. A negative one such as -20 becomes 0, and the text
// '250' counts as the number 250.
TEST_F(ParallelScriptTest, AParallelScriptIsQueuedForTheCurrentMapWithItsDelay)
{
    const struct {
        const char* chunk;
        std::uint64_t delay;
    } cases[] = {
        {"runparallelscript('p.lua')", 0},
        {"runparallelscript('p.lua', -20)", 0},
        {"runparallelscript('p.lua', 250)", 250},
        {"runparallelscript('p.lua', '250')", 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        // The queue outlives a row, and the check below expects exactly one request.
        world->game().scriptRequests().clear();
        const auto queuing = run(c.chunk);
        // Queuing does not make the calling script wait.
        EXPECT_EQ(queuing.frames, 0);
        EXPECT_EQ(queuing.log, "");
        const std::vector<ScriptRequest> requests = queued();
        // The request is read from the front of the list, which must not be empty.
        ASSERT_EQ(requests.size(), 1u);
        const ScriptRequest& request = requests.front();
        EXPECT_EQ(request.kind, ScriptRequest::Parallel);
        EXPECT_EQ(request.script, "p.lua");
        EXPECT_EQ(request.map, "m1");
        EXPECT_EQ(request.delayMs, c.delay);
        // The running script is the parent, given explicitly.
        EXPECT_EQ(request.parentExecutionId, world->host().currentExecutionId());
        EXPECT_TRUE(request.parallel);
        // The request belongs to no character and no object.
        EXPECT_EQ(request.npc, nullptr);
        EXPECT_EQ(request.object, nullptr);
    }
}

// An empty name, a "0" with or without spaces around it, nil and a missing argument all count as
// no script. A delay that comes with them makes no difference.
TEST_F(ParallelScriptTest, NoScriptNameQueuesNothing)
{
    for (const char* chunk : {"runparallelscript('')", "runparallelscript(' 0 ')", "runparallelscript('0', 5)",
                              "runparallelscript()", "runparallelscript(nil, 5)"}) {
        SCOPED_TRACE(chunk);
        const auto queuing = run(chunk);
        // The queue is not cleared between the chunks, so none of them may have added anything.
        EXPECT_TRUE(queued().empty());
        EXPECT_EQ(queuing.log, "");
    }
}

// The queue holds 1024 requests. One more is dropped without a log line and without an error in
// the calling script.
TEST_F(ParallelScriptTest, AFullQueueDropsTheRequestSilently)
{
    ScriptRequest waiting;
    waiting.kind = ScriptRequest::Parallel;
    waiting.script = "old.lua";
    // No frames run in this test, and the long delay also marks these requests as ones that are
    // still waiting.
    waiting.delayMs = 60000;
    // Each of the 1024 must be accepted, which shows that the limit is not reached earlier.
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE(world->game().enqueueScriptRequest(waiting));

    const auto queuing = run("runparallelscript('p.lua') after = true");

    EXPECT_EQ(queuing.log, "");
    // The chunk went on after the dropped request.
    EXPECT_EQ(world->globalType("after"), "boolean");
    const std::vector<ScriptRequest> requests = queued();
    ASSERT_EQ(requests.size(), 1024u);
    // The last entry is still an old one, so the new request has not replaced it.
    EXPECT_EQ(requests.back().script, "old.lua");
}

// Follows a request from the queue to its run, with the script in the folder of the current map.
TEST_F(ParallelScriptTest, TheQueuedScriptRunsOnceItsDelayHasPassed)
{
    // Counts its runs, so a second one would be noticed.
    writePackFile("script/map/m1/p.lua", "ran = (ran or 0) + 1");
    run("runparallelscript('p.lua', 200)");
    // Stops at the first frame after which the script has run, or after 100 frames if it does not
    // run.
    const int frames = runWorldFrames(world->game(), 100, [this] { return world->globalType("ran") != "nil"; });
    EXPECT_EQ(world->globalInteger("ran"), 1);
    // 20 ms frames: the delay has passed in the tenth.
    EXPECT_GE(frames, 10);
    // 200 ms are 10 frames of 20 ms, and two more are allowed for the frames around the queuing
    // and the run.
    EXPECT_LE(frames, 12);
    // The request leaves the queue once it has been run.
    EXPECT_TRUE(queued().empty());
}

// A negative second, an empty name, a "0" and missing arguments are refused as a whole, so no part
// of the old setting is overwritten.
TEST_F(ParallelScriptTest, ABadTimerScriptOrTooFewArgumentsChangeNothing)
{
    // The preset values differ from those in the chunks, so a setting that was only partly applied
    // would show.
    countdown().triggerTime = 3;
    countdown().timerScript = "old.lua";
    countdown().isScriptSet = true;
    // A copy, compared as a whole after each chunk.
    const TimerState before = countdown();
    for (const char* chunk : {"settimescript(-1, 't.lua')", "settimescript(10, '0')", "settimescript(10, '')",
                              "settimescript(10)", "settimescript()", "settimerscript(-1, 't.lua')",
                              "settimerscript(10, ' 0 ')", "settimerscript(10)"}) {
        SCOPED_TRACE(chunk);
        run(chunk);
        EXPECT_EQ(countdown(), before);
    }
}

// Both command names set the same three values: the second, the script and the flag.
TEST_F(ParallelScriptTest, TheTimerScriptIsSetByEitherName)
{
    for (const char* command : {"settimescript", "settimerscript"}) {
        SCOPED_TRACE(command);
        // Starts from an empty state, so the second name cannot pass on what the first one set.
        countdown() = TimerState{};
        run(std::string(command) + "(5, 't.lua')");
        EXPECT_EQ(countdown().triggerTime, 5);
        EXPECT_EQ(countdown().timerScript, "t.lua");
        EXPECT_TRUE(countdown().isScriptSet);
        EXPECT_FALSE(countdown().isOn) << "setting the script starts no countdown";
    }
}

// The script is set for second 5 of a countdown from 8, so it is due about 3 seconds in, and the
// countdown then goes on to its end.
TEST_F(ParallelScriptTest, TheCountdownRunsTheTimerScriptOnceWhenItPassesTheSecond)
{
    // The script notes the seconds left when it runs.
    world->command("secondsleft", [this](lua_State* state) {
        // Read while the script runs, so the value belongs to that moment and not to the end of
        // the countdown.
        lua_pushinteger(state, world->game().timerState().totalSecond);
        return 1;
    });
    writePackFile("script/common/t.lua", "fired = (fired or 0) + 1 firedAt = secondsleft()");
    run("opentimer(8) settimescript(5, 't.lua')");

    // 1000 frames of 20 ms are 20 s, well beyond the 8 s needed, so reaching the limit means that
    // the countdown did not stop.
    const int frames = runWorldFrames(world->game(), 1000, [this] { return !countdown().isOn; });

    // About 5 seconds pass after the trigger, and the script must not run again in them.
    EXPECT_EQ(world->globalInteger("fired"), 1);
    EXPECT_EQ(world->globalInteger("firedAt"), 5);
    // Firing uses up the setting: flag and name are both cleared.
    EXPECT_FALSE(countdown().isScriptSet);
    EXPECT_EQ(countdown().timerScript, "");
    // 8 s of 20 ms frames, and the countdown ends with fewer than 1 second left.
    EXPECT_GE(frames, 7 * 50);
    // 8 s are 400 frames, with two more as a margin. The lower bound is 350.
    EXPECT_LE(frames, 8 * 50 + 2);
}

// Adds named characters and a named player, since the command finds its target by name. The tests
// then check either the target's script or the request queue, depending on the action profile in
// force.
class ClickScriptTest : public ParallelScriptTest {
protected:
    void SetUp() override
    {
        ParallelScriptTest::SetUp();
        // The player gets a name and a script of its own, so that a change to it can be told from
        // no change.
        world->game().player()->Name = "hero";
        world->game().player()->ScriptFile = "hero.lua";
    }

    // The pointer is shared with the character manager, so the test sees what the command does to
    // this same character.
    std::shared_ptr<NPC> addCharacter(const std::string& name, const std::string& script)
    {
        auto character = std::make_shared<NPC>();
        character->Name = name;
        character->ScriptFile = script;
        world->game().npcManager()->addNpc(character, false);
        return character;
    }

    // The later game's rules, as its manifest gives them.
    void useLorunActionProfile()
    {
        GameProfile profile;
        const std::string manifest = "[Script]\nNpcActionProfile=lorun\n";
        // A failed ASSERT in a helper leaves the helper and not the test that called it.
        ASSERT_TRUE(profile.parse(manifest.c_str(), static_cast<std::int32_t>(manifest.size())));
        global().applyGameProfile(profile);
        // Set again so that the map expected in the requests does not depend on what applying the
        // profile leaves there.
        global().mapName = "m1";
        ASSERT_EQ(global().npcActionProfile, NpcActionProfile::Lorun);
    }
};

// Characters are matched in the order they were added, and the search ends at the first match.
TEST_F(ClickScriptTest, OnlyTheFirstCharacterOfTheNameGetsTheScript)
{
    const auto first = addCharacter("guard", "first.lua");
    const auto second = addCharacter("guard", "second.lua");
    const auto other = addCharacter("cook", "cook.lua");

    run("setnpcclickscript('guard', 'click.lua')");
    EXPECT_EQ(first->ScriptFile, "click.lua");
    EXPECT_EQ(second->ScriptFile, "second.lua");
    EXPECT_EQ(other->ScriptFile, "cook.lua");

    // An empty script name is set as well: the character loses its script.
    run("setnpcclickscript('guard', '')");
    EXPECT_EQ(first->ScriptFile, "");
    EXPECT_EQ(second->ScriptFile, "second.lua");
    // Without the later profile the command changes the character and starts nothing.
    EXPECT_TRUE(queued().empty());
}

// The player is checked before the other characters, so a character with the same name keeps its
// script.
TEST_F(ClickScriptTest, ThePlayerCountsAndComesFirst)
{
    const auto namesake = addCharacter("hero", "namesake.lua");
    run("setnpcclickscript('hero', 'click.lua')");
    EXPECT_EQ(world->game().player()->ScriptFile, "click.lua");
    EXPECT_EQ(namesake->ScriptFile, "namesake.lua");
}

// Names are compared with their letter case, so 'Guard' does not find 'guard'. A missing script
// argument differs from an empty one: the empty name clears the script, the missing one does
// nothing.
TEST_F(ClickScriptTest, NoMatchOrTooFewArgumentsChangeNothing)
{
    const auto guard = addCharacter("guard", "guard.lua");
    for (const char* chunk : {"setnpcclickscript('nobody', 'click.lua')", "setnpcclickscript('guard')",
                              "setnpcclickscript()", "setnpcclickscript('Guard', 'click.lua')"}) {
        SCOPED_TRACE(chunk);
        const auto setting = run(chunk);
        EXPECT_EQ(guard->ScriptFile, "guard.lua");
        EXPECT_EQ(world->game().player()->ScriptFile, "hero.lua");
        EXPECT_TRUE(queued().empty());
        EXPECT_EQ(setting.log, "");
    }
}

// The name plays no part here: an existing, an unknown and an empty one all queue the same
// request, and the character keeps its script.
TEST_F(ClickScriptTest, UnderTheLorunProfileTheScriptIsQueuedInstead)
{
    useLorunActionProfile();
    const auto guard = addCharacter("guard", "guard.lua");
    for (const char* name : {"guard", "nobody", ""}) {
        SCOPED_TRACE(name);
        // Each name must add one request of its own.
        world->game().scriptRequests().clear();
        run(std::string("setnpcclickscript('") + name + "', 'click.lua')");
        EXPECT_EQ(guard->ScriptFile, "guard.lua");
        const std::vector<ScriptRequest> requests = queued();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().kind, ScriptRequest::Parallel);
        EXPECT_EQ(requests.front().script, "click.lua");
        EXPECT_EQ(requests.front().map, "m1");
        // The request has no delay, like a parallel script started without one.
        EXPECT_EQ(requests.front().delayMs, 0u);
        EXPECT_TRUE(requests.front().parallel);
    }

    world->game().scriptRequests().clear();
    // An empty script name queues nothing here, whereas without this profile it would clear the
    // character's script.
    run("setnpcclickscript('guard', '') setnpcclickscript('guard', ' 0 ') setnpcclickscript('guard')");
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(guard->ScriptFile, "guard.lua");
}

}  // namespace
}  // namespace ParallelScriptCommandTest

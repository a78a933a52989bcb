// The game manager's own frame: the order of the update's steps, the
// countdown timer, the trap checks, and what a running script blocks.
#include "DispatchFixture.h"

#include "npc/core/NPCKinds.h"
#include "world/map/MapData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace DispatchTest {
namespace {

using FrameUpdateTest = DispatchFixture;

// Three pieces of work are ready at once: a queued request, a pending target script and the
// player's death script. The paused update must leave them all waiting, and the resumed one must
// run the death script alone, so "talk.lua" is never recorded.
TEST_F(FrameUpdateTest, APausedWorldRunsNothingUntilItResumes)
{
    recording("talk.lua");
    recording("pending.lua");
    const auto talker = character("talker", "talk.lua");
    ScriptRequest talk = request(ScriptRequest::NpcScript);
    talk.npc = talker;
    game().enqueueScriptRequest(talk);
    game().pendingTargetScripts().push_back({talker, "pending.lua", kMap});
    player().DeathScript = "pending.lua";
    player().flags |= NPCFlags::DeathScriptPending;

    game().setWorldPaused(true);
    game().update();
    EXPECT_TRUE(tags().empty());
    EXPECT_EQ(game().scriptRequests().snapshot().size(), 1u);
    EXPECT_EQ(game().deathScriptSerial(), 0u);

    // Resumed, the death script goes first and takes the others with it.
    game().setWorldPaused(false);
    game().update();
    EXPECT_EQ(tags(), std::vector<std::string>{"pending.lua"});
    // The target script and the death script record the same tag, so only the character tells them
    // apart: the talker would mean the target script ran, the player means the death script did.
    EXPECT_EQ(log[0].npc, world->world.player);
    EXPECT_TRUE(game().scriptRequests().snapshot().empty());
    EXPECT_TRUE(game().pendingTargetScripts().empty());
}

// The talk request is queued before the target script is added, yet the target's tag comes first.
// The order therefore follows the steps of the update, not the time at which the work arrived, and
// one update runs both.
TEST_F(FrameUpdateTest, PendingTargetScriptsRunBeforeTheQueue)
{
    recording("talk.lua");
    recording("pending.lua");
    const auto talker = character("talker", "talk.lua");
    ScriptRequest talk = request(ScriptRequest::NpcScript);
    talk.npc = talker;
    game().enqueueScriptRequest(talk);
    game().pendingTargetScripts().push_back({talker, "pending.lua", kMap});
    game().update();
    EXPECT_EQ(tags(), (std::vector<std::string>{"pending.lua", "talk.lua"}));
}

// While one script runs, each of the five run calls has to postpone its script instead of starting
// it. The target script needs no further update, as it follows directly on the speaker's end; the
// other four become queue entries for the next one.
TEST_F(FrameUpdateTest, NestedFramesOfARunningScriptStartNothingNew)
{
    const auto speaker = character("speaker", "speaker.lua");
    const auto other = character("other", "other.lua", {7, 10});
    const auto thing = object("object.lua");
    for (const char* name : {"other.lua", "object.lua", "goods.lua", "target.lua", "trap.lua"})
        recording(name);
    trap(7, "trap.lua");
    const auto item = goods("goods.lua");
    // The trigger comes before the loop, so the postponed scripts are already waiting in each of
    // the five nested frames. A frame that started one would put its tag ahead of "speaker end".
    script("speaker.lua", "call('trigger') loop(5) record('speaker end')");
    actions["trigger"] = [&] {
        game().runNpcScript(other, "", false);
        game().runObjectScript(thing, "", false);
        game().runGoodsScript(item);
        game().runTargetScript(other, "target.lua", kMap);
        game().runTrapScript(7);
    };
    game().runNpcScript(speaker, "", false);
    // The five frames ran nothing; the target script ran when the speaker
    // ended, the others wait in the queue.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].tag, "speaker end");
    EXPECT_EQ(log[1].tag, "target.lua");
    EXPECT_EQ(log.size(), 2u);
    // The four are the character, object, goods and trap scripts; the target script has already
    // run and left no request.
    EXPECT_EQ(game().scriptRequests().snapshot().size(), 4u);

    game().frameDeltaMs = 20;
    game().update();
    const std::vector<std::string> all = tags();
    // Skips the two tags checked above. The rest is sorted because this test only asks that each
    // of the four ran exactly once, not in which order.
    std::vector<std::string> later(all.begin() + 2, all.end());
    std::sort(later.begin(), later.end());
    EXPECT_EQ(later, (std::vector<std::string>{"goods.lua", "object.lua", "other.lua", "trap.lua"}));
    EXPECT_TRUE(game().scriptRequests().snapshot().empty());
    EXPECT_FALSE(game().hasPendingTrapScript());
}

// The trap index is written straight into the tile the player already stands on, so no step can
// have set it off. No update is called either: the script has to run within enter() itself.
TEST_F(FrameUpdateTest, EnteringTheWorldFiresTheTrapUnderThePlayer)
{
    recording("trap.lua");
    trap(7, "trap.lua");
    const TileCoord tile = player().tile();
    // Tiles are indexed by row first, so y comes before x.
    world->world.map->mapData()->tiles[tile.y][tile.x].trapIndex = 7;
    game().enter();
    EXPECT_EQ(tags(), std::vector<std::string>{"trap.lua"});
}

TEST_F(FrameUpdateTest, APendingTrapScriptHasThreeCauses)
{
    EXPECT_FALSE(game().hasPendingTrapScript());

    ScriptRequest queued = request(ScriptRequest::TrapScript);
    // Trap 9 is bound to nothing in the trap table. The request names its script and map itself,
    // which is enough for the drain to run it.
    queued.script = "probe.lua";
    queued.map = kMap;
    queued.trapIndex = 9;
    game().enqueueScriptRequest(queued);
    EXPECT_TRUE(game().hasPendingTrapScript()) << "a queued trap request";

    // Taken out by the drain and running.
    script("probe.lua", "call('probe')");
    // Starts as false, so the check after the drain also fails if the probe script never ran.
    bool pendingWhileRunning = false;
    actions["probe"] = [&] { pendingWhileRunning = game().hasPendingTrapScript(); };
    drain(20);
    EXPECT_TRUE(pendingWhileRunning) << "a trap request in flight";
    EXPECT_FALSE(game().hasPendingTrapScript());

    // This cause involves no request at all: the check belongs to the player, and cancelling it
    // there is enough to clear the pending state.
    player().requestTrapCheck();
    EXPECT_TRUE(game().hasPendingTrapScript()) << "the player's trap check";
    player().cancelPendingTrapCheck();
    EXPECT_FALSE(game().hasPendingTrapScript());
}

TEST_F(FrameUpdateTest, ATrapSteppedOnDuringADialogWaitsAndHoldsTheCountdown)
{
    const auto speaker = character("speaker", "speaker.lua");
    trap(7, "trap.lua");
    script("speaker.lua", "call('step') loop(5) record('speaker end')");
    script("trap.lua", "call('trap')");
    TimerState& timer = game().timerState();
    timer.isOn = true;
    timer.totalSecond = 10;
    // Close to a full second, so 50 ms of countdown leaking into the dialog would already drop
    // totalSecond to 9. The single counted frame of 20 ms only reaches 970 and leaves the seconds
    // alone.
    timer.accumulatedMilliseconds = 950;
    bool pendingAfterStep = false;
    actions["step"] = [&] {
        game().runTrapScript(7);
        pendingAfterStep = game().hasPendingTrapScript();
    };
    // Holds the timer as the trap script found it. It starts as zeros, so a trap that never ran
    // cannot match {10, 950}.
    std::array<std::uint64_t, 2> timerWhenTrapRan{};
    actions["trap"] = [&] {
        timerWhenTrapRan = {static_cast<std::uint64_t>(timer.totalSecond), timer.accumulatedMilliseconds};
    };
    world->everyFrame([&](int) { EXPECT_TRUE(game().hasPendingTrapScript()); });

    game().runNpcScript(speaker, "", false);
    EXPECT_TRUE(pendingAfterStep);
    EXPECT_EQ(tags(), std::vector<std::string>{"speaker end"});
    EXPECT_TRUE(game().hasPendingTrapScript());
    EXPECT_EQ(timer.totalSecond, 10);
    EXPECT_EQ(timer.accumulatedMilliseconds, 950u);

    game().frameDeltaMs = 20;
    game().update();
    // The script still saw 950, so within this update the trap ran before the frame's 20 ms were
    // added.
    EXPECT_EQ(timerWhenTrapRan, (std::array<std::uint64_t, 2>{10, 950}));
    EXPECT_FALSE(game().hasPendingTrapScript());
    // The countdown goes on in the frame in which the trap ran.
    EXPECT_EQ(timer.accumulatedMilliseconds, 970u);
}

// Each case feeds its frames to one timer in turn, so milliseconds short of a full second carry
// over from frame to frame. In the first case 400 ms change nothing, and the next 600 ms complete
// the second that brings the timer to the trigger.
TEST_F(FrameUpdateTest, TheCountdownRunsItsScriptOnceAndSwitchesOffAtZero)
{
    recording("timer.lua");
    // The time fed to one update and the state expected after it. `runs` is the total of script
    // runs in the case so far, not the runs of this frame.
    struct Frame {
        std::uint64_t deltaMs;
        bool on;
        std::int32_t totalSecond;
        std::size_t runs;
    };
    struct Case {
        const char* label;
        std::int32_t totalSecond;
        std::int32_t triggerTime;
        bool withScript;
        std::vector<Frame> frames;
    };
    // With the trigger at the start, the 20 ms frame fires although no second has passed, and the
    // next step, from 3 to 2, must not fire again. The 2500 ms frame passes 1 and reaches 0 in one
    // update: the script still runs once, and the 500 ms left over are dropped.
    const Case cases[] = {
        {"trigger 1 of 3", 3, 1, true,
         {{1000, true, 2, 0}, {400, true, 2, 0}, {600, true, 1, 1}, {1000, false, 0, 1}}},
        {"no script", 2, 0, false, {{1000, true, 1, 0}, {1000, false, 0, 0}}},
        {"trigger at the start", 3, 3, true, {{20, true, 3, 1}, {1000, true, 2, 1}}},
        {"a long frame past the trigger", 2, 1, true, {{2500, false, 0, 1}}},
        {"a negative trigger never fires", 2, -1, true, {{1000, true, 1, 0}, {1000, false, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        TimerState& timer = game().timerState();
        // The cases share one game, so the whole state is replaced; milliseconds left by the
        // previous case would otherwise shift this one.
        timer = TimerState{};
        timer.isOn = true;
        timer.isHidden = true;
        timer.totalSecond = c.totalSecond;
        timer.triggerTime = c.triggerTime;
        timer.isScriptSet = c.withScript;
        timer.timerScript = c.withScript ? "timer.lua" : "";
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(i);
            const Frame& f = c.frames[i];
            game().frameDeltaMs = f.deltaMs;
            game().update();
            EXPECT_EQ(timer.isOn, f.on);
            EXPECT_EQ(timer.totalSecond, f.totalSecond);
            EXPECT_EQ(log.size(), f.runs);
        }
        EXPECT_TRUE(timer.isHidden) << "switching off keeps the window's state";
        // The case with the trigger at the start ends with 2 seconds left and the timer on, so the
        // reset is not expected there.
        if (!timer.isOn) {
            EXPECT_EQ(timer.accumulatedMilliseconds, 0u);
            EXPECT_TRUE(timer.timerScript.empty());
            EXPECT_FALSE(timer.isScriptSet);
        }
    }
}

// Both ends of the step count: going from 10 to 7 crosses 10, 8 and 7, but not 11 or 6.
// Neighbouring steps therefore share a value, as 10 to 7 and 7 to 4 both contain 7, and this
// function alone cannot keep a script from running twice.
TEST(TimerStateTest, TheTriggerIsCrossedWhenItLiesWithinTheStep)
{
    struct Case {
        std::int32_t previous, remaining, trigger;
        bool crossed;
    };
    for (const Case c : {Case{10, 7, 8, true}, Case{10, 7, 7, true}, Case{10, 7, 10, true}, Case{10, 7, 6, false},
                         Case{10, 7, 11, false}, Case{10, 7, -1, false}}) {
        EXPECT_EQ(TimerState::isTriggerCrossed(c.previous, c.remaining, c.trigger), c.crossed)
            << c.previous << " " << c.remaining << " " << c.trigger;
    }
}

TEST_F(FrameUpdateTest, AttributePointsWaitForTheStoryAndForInput)
{
    game().global()->attributePointRules.enabled = true;
    const std::array<std::int32_t, 8> onePoint{1, 0, 0, 0, 0, 0, 0, 0};
    const std::string blocked = "剧情进行中，暂不能分配";
    std::string message;
    // The result is ignored because the test sets up no points to spend; only the reason for a
    // refusal matters here.
    player().allocateAttributePoints(onePoint, message);
    EXPECT_NE(message, blocked);
    EXPECT_FALSE(player().isPointAllocationBlocked());

    const auto speaker = character("speaker", "speaker.lua");
    script("speaker.lua", "call('allocate')");
    actions["allocate"] = [&] { EXPECT_FALSE(player().allocateAttributePoints(onePoint, message)); };
    game().runNpcScript(speaker, "", false);
    EXPECT_EQ(message, blocked);

    // No script runs any more, so the disabled input has to block the allocation by itself.
    game().global()->canInput = false;
    EXPECT_TRUE(player().isPointAllocationBlocked());
    // The message still holds the same text from the script's attempt, and a stale copy would pass
    // the check below.
    message.clear();
    EXPECT_FALSE(player().allocateAttributePoints(onePoint, message));
    EXPECT_EQ(message, blocked);
}

}  // namespace
}  // namespace DispatchTest

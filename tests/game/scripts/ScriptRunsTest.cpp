// The run operations of the dispatched scripts: what each sets around its
// run, what it leaves behind, what runs nothing, and what a trigger during a
// running script becomes.
#include "DispatchFixture.h"

#include "player/core/NextAction.h"
#include "world/camera/Camera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace DispatchTest {
namespace {

// Gives the tests one recorded script, pending.lua, and a character to run it on. The tests call
// the run operations on game() and then compare tags(), the order in which scripts reported
// themselves, and log, the state seen from inside those scripts.
class ScriptRunsTest : public DispatchFixture {
protected:
    void SetUp() override
    {
        DispatchFixture::SetUp();
        recording("pending.lua");
        // The script name is empty, so this character has nothing of its own to run; what runs on
        // it is named by the caller, as queuePendingTarget() does.
        waiting = character("waiting", "", {20, 40});
    }
    // A target script that waits for its turn; it runs after every
    // dispatched script as its last step.
    void queuePendingTarget() { game().pendingTargetScripts().push_back({waiting, "pending.lua", kMap}); }
    // The tests set followPlayer to false before a run, so true afterwards shows that the steps
    // after the run have taken place.
    bool cameraFollowsPlayer() { return game().camera()->followPlayer; }

    std::shared_ptr<NPC> waiting;
};

// Drives the kinds of run through one table, so that a kind differs from the others just where the
// expectations test c.kind. State during the script comes from log, state after it from game().
TEST_F(ScriptRunsTest, EachRunSetsItsStateAroundTheScriptAndCleansUpAfterIt)
{
    const auto npc = character("talker", "npc.lua");
    const auto thing = object("object.lua");
    const auto item = goods("goods.lua");
    // A recorded script logs under its own name, so the tag in log[0] also tells which file was
    // picked.
    for (const char* name : {"npc.lua", "object.lua", "goods.lua", "target.lua", "trap.lua"})
        recording(name);
    trap(7, "trap.lua");
    struct Case {
        std::int32_t kind;
        std::function<void()> run;
        std::string tag;
    };
    // An empty name makes the NPC and object runs fall back to the script of the character or
    // object: runNpcScript(npc, "", false) is expected to log npc.lua. The target run gets its
    // script by name, although the same NPC has one.
    const Case cases[] = {
        {ScriptRequest::NpcScript, [&] { game().runNpcScript(npc, "", false); }, "npc.lua"},
        {ScriptRequest::TargetScript, [&] { game().runTargetScript(npc, "target.lua", kMap); }, "target.lua"},
        {ScriptRequest::ObjectScript, [&] { game().runObjectScript(thing, "", false); }, "object.lua"},
        {ScriptRequest::TrapScript, [&] { game().runTrapScript(7); }, "trap.lua"},
        {ScriptRequest::GoodsScript, [&] { game().runGoodsScript(item); }, "goods.lua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        log.clear();
        // Armed anew for each case because most of the runs set the damage to 0. The 36 expected
        // for a target run is the damage left untouched.
        armProbeEffect();
        game().camera()->followPlayer = false;
        queuePendingTarget();

        c.run();

        // Has to stop the test on a mismatch, since log[0] and log[1] are read below.
        ASSERT_EQ(tags(), (std::vector<std::string>{c.tag, "pending.lua"}));
        const Seen& seen = log[0];
        EXPECT_EQ(seen.kind, c.kind);
        EXPECT_TRUE(seen.running);
        // Effects in the air are disarmed for every story script but a
        // target's.
        EXPECT_EQ(seen.effectDamage, c.kind == ScriptRequest::TargetScript ? 36 : 0);
        // NPC and target runs both expose their character as the current NPC; the others must show
        // null there, so nothing may be left from the previous case.
        const bool ofNpc = c.kind == ScriptRequest::NpcScript || c.kind == ScriptRequest::TargetScript;
        EXPECT_EQ(seen.npc, ofNpc ? npc : nullptr);
        EXPECT_EQ(seen.object, c.kind == ScriptRequest::ObjectScript ? thing : nullptr);
        EXPECT_EQ(seen.goods, c.kind == ScriptRequest::GoodsScript ? item : nullptr);
        // The pending target script ran as its own target run.
        EXPECT_EQ(log[1].kind, ScriptRequest::TargetScript);
        // The first run's NPC must be replaced here: in the NPC case log[0].npc is npc and
        // log[1].npc is waiting.
        EXPECT_EQ(log[1].npc, waiting);

        // By now the run and the pending one after it are both over, so the state has to be back
        // to idle: kind 0 and null for NPC, object and goods.
        EXPECT_FALSE(game().isScriptRunning());
        EXPECT_EQ(game().currentScriptKind(), 0);
        EXPECT_EQ(game().currentScriptNpc(), nullptr);
        EXPECT_EQ(game().currentScriptObject(), nullptr);
        EXPECT_EQ(game().currentScriptGoods(), nullptr);
        EXPECT_TRUE(cameraFollowsPlayer());
        EXPECT_TRUE(game().pendingTargetScripts().empty());
        // Takes this pass's effect away before the next pass arms its own.
        game().effectManager()->removeEffect(probe);
    }
}

// Tells two ways of running nothing apart: most rows still perform the steps that follow a script,
// while the rows with afterSteps false return with camera and pending list untouched.
TEST_F(ScriptRunsTest, AMissingOrInactiveTargetOrAnEmptyNameRunsNothing)
{
    recording("npc.lua");
    recording("object.lua");
    const auto hidden = character("hidden", "npc.lua", {9, 10});
    // The character has a script and went through character() like the others, so being not
    // present is the one reason for it not to run.
    hidden->isPresent = false;
    // Built directly instead of through character(), which keeps it out of the manager's list.
    const auto unlisted = std::make_shared<NPC>();
    unlisted->ScriptFile = "npc.lua";
    const auto silent = character("silent", "", {7, 10});
    const auto loose = object("object.lua", false);
    const auto blank = object("");
    struct Case {
        const char* label;
        std::function<void()> run;
        bool afterSteps;  // the camera follows again and the pending script runs
    };
    // The rows are not symmetric: an NPC without a script still gets the after steps, an object
    // without one does not. The rows with a null target and a valid script name show that a name
    // alone is not enough to run.
    const Case cases[] = {
        {"an NPC that is not shown", [&] { game().runNpcScript(hidden, "", true); }, true},
        {"an NPC the manager does not list", [&] { game().runNpcScript(unlisted, "", true); }, true},
        {"no NPC", [&] { game().runNpcScript(nullptr, "npc.lua", true); }, true},
        {"an NPC without a script", [&] { game().runNpcScript(silent, "", true); }, true},
        {"an object the manager does not hold", [&] { game().runObjectScript(loose, "", true); }, true},
        {"no object", [&] { game().runObjectScript(nullptr, "object.lua", true); }, true},
        {"an object without a script", [&] { game().runObjectScript(blank, "", true); }, false},
        {"no target", [&] { game().runTargetScript(nullptr, "npc.lua", kMap); }, true},
        {"a target script without a name", [&] { game().runTargetScript(silent, "", kMap); }, false},
        {"no goods", [&] { game().runGoodsScript(nullptr); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        // A row with afterSteps false leaves its entry in the list. Without this, the row after
        // "an object without a script" would start with two entries and log pending.lua twice.
        game().pendingTargetScripts().clear();
        game().camera()->followPlayer = false;
        queuePendingTarget();
        c.run();
        EXPECT_EQ(tags(), c.afterSteps ? std::vector<std::string>{"pending.lua"} : std::vector<std::string>{});
        EXPECT_EQ(cameraFollowsPlayer(), c.afterSteps);
        // Zero means that the after steps took the entry out and ran it; one means that it is
        // still waiting.
        EXPECT_EQ(game().pendingTargetScripts().size(), c.afterSteps ? 0u : 1u);
        EXPECT_FALSE(game().isScriptRunning());
    }
}

// A talk triggered from inside a script must not nest. It becomes a request that outlives the
// running script and starts when the queue is worked off.
TEST_F(ScriptRunsTest, AnNpcScriptRequestedDuringAScriptRunsLaterWithItsCancelFlag)
{
    const auto first = character("first", "first.lua");
    const auto second = character("second", "second.lua", {6, 12});
    recording("second.lua");
    // Records on both sides of the call, so a nested run would show second.lua between "first" and
    // "first end".
    script("first.lua", "record('first') call('talk') record('first end')");
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        log.clear();
        // Set again in each pass because the lambda refers to that pass's cancel variable.
        actions["talk"] = [&] { game().runNpcScript(second, "", cancel); };
        game().runNpcScript(first, "", false);
        EXPECT_EQ(tags(), (std::vector<std::string>{"first", "first end"}));
        // The request is still here after runNpcScript() has returned, so the end of the first
        // script alone does not start it.
        const auto queued = game().scriptRequests().snapshot();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].kind, ScriptRequest::NpcScript);
        EXPECT_EQ(queued[0].npc, second);
        EXPECT_EQ(queued[0].cancelPlayerAction, cancel);

        // The queued talk drops what the player queued since, as the
        // first call asked.
        player().nextAction = std::make_shared<NextAction>();
        drain(20);
        EXPECT_EQ(tags(), (std::vector<std::string>{"first", "first end", "second.lua"}));
        EXPECT_EQ(log.back().npc, second);
        // With cancel true the queued action is gone; with false the same object setup must
        // survive the run.
        EXPECT_EQ(player().nextAction == nullptr, cancel);
        EXPECT_TRUE(game().scriptRequests().snapshot().empty());
    }
}

// Unlike an NPC script, a target script asked for during a run goes to the pending target list,
// which the running script's last step empties, and not to the request queue.
TEST_F(ScriptRunsTest, ATargetScriptRequestedDuringAScriptRunsRightAfterIt)
{
    const auto speaker = character("speaker", "speaker.lua");
    recording("target.lua");
    script("speaker.lua", "record('speaker') call('target') record('speaker end')");
    // Measured inside the action, as the list is empty again by the time runNpcScript() returns.
    std::size_t pendingDuringRun = 0;
    actions["target"] = [&] {
        game().runTargetScript(waiting, "target.lua", kMap);
        pendingDuringRun = game().pendingTargetScripts().size();
    };
    game().runNpcScript(speaker, "", false);
    EXPECT_EQ(pendingDuringRun, 1u);
    // No drain() comes before this check: the target script has run within the runNpcScript() call
    // itself.
    EXPECT_EQ(tags(), (std::vector<std::string>{"speaker", "speaker end", "target.lua"}));
    EXPECT_EQ(log.back().npc, waiting);
    EXPECT_TRUE(game().pendingTargetScripts().empty());
    EXPECT_TRUE(game().scriptRequests().snapshot().empty());
}

TEST_F(ScriptRunsTest, InvalidTrapIndicesAreLoggedAndIgnored)
{
    trap(7, "trap.lua");
    recording("trap.lua");
    // Zero is refused like a negative index, and so is 256.
    for (const std::int32_t index : {0, 256, -1}) {
        SCOPED_TRACE(index);
        testing::internal::CaptureStderr();
        game().runTrapScript(index);
        const std::string logged = TestSupport::withoutLogStamps(testing::internal::GetCapturedStderr());
        // Compares the whole captured text, so a second message or a missing one fails too.
        EXPECT_EQ(logged, "GameManager::runTrapScript ignored invalid trap index " + std::to_string(index) + "\n");
    }
    EXPECT_TRUE(tags().empty());
}

// A run marks its trap as ignored, and the mark makes later triggers do nothing until unignore()
// lifts it.
TEST_F(ScriptRunsTest, ATrapFiresOnceUntilItIsReArmed)
{
    trap(7, "trap.lua");
    recording("trap.lua");
    recording("other.lua");
    game().runTrapScript(7);
    game().runTrapScript(7);
    EXPECT_EQ(tags(), std::vector<std::string>{"trap.lua"});
    EXPECT_TRUE(game().traps()->isIgnored(7));
    // A trap without a script is not marked.
    game().runTrapScript(8);
    EXPECT_FALSE(game().traps()->isIgnored(8));
    game().traps()->unignore(7);
    game().runTrapScript(7);
    // One entry from the first trigger and one from after the re-arming; the second trigger added
    // none.
    EXPECT_EQ(tags().size(), 2u);
}

TEST_F(ScriptRunsTest, AUsedItemAndATrapDropThePlayersQueuedAction)
{
    trap(7, "trap.lua");
    recording("trap.lua");
    recording("goods.lua");
    const auto item = goods("goods.lua");
    for (const bool trapRun : {false, true}) {
        SCOPED_TRACE(trapRun);
        // Filled again in each pass, because the run of the pass before has cleared both.
        player().nextAction = std::make_shared<NextAction>();
        player().pendingInteraction.mode = NextAction::kTalk;
        game().traps()->unignore(7);
        if (trapRun)
            game().runTrapScript(7);
        else
            game().runGoodsScript(item);
        EXPECT_EQ(player().nextAction, nullptr);
        EXPECT_EQ(player().pendingInteraction.mode, 0);
    }
}

}  // namespace
}  // namespace DispatchTest

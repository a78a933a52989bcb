// The wait machinery: which conditions end a wait, how nested waits hand the
// loop back, what cancellation, abort and quitting end, the nesting limit,
// the click lock, and a character removed while a script waits on it.
#include "ScriptRecorder.h"
#include "ScriptWaitFixture.h"

#include "game/GameManager.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ScriptWaitTest {
namespace {

// Sends a character on a walk, starts `waitForScriptAction` on it and checks the outcome once that
// call returns, since the call runs the element loop itself. Whatever has to happen during a wait
// is queued beforehand with `at`. Frame numbers count on through nested loops, so an action queued
// for frame 3 can run inside a wait that was started in frame 2. A wait is on the character's
// `scriptWaitTop` chain while it lasts; an empty chain and `running` at 0 show that nothing was
// left behind. One test skips the loop and calls the end check directly.
class ScriptWaitsTest : public ScriptWaitFixture {
protected:
    // The character walks `steps` tiles down the map (one per 100 ms).
    static void walkDown(NPC& npc, int steps)
    {
        TileCoord target = npc.tile();
        for (int i = 0; i < steps; ++i)
            target = neighborTile(target, 4);
        npc.walkTo(target);
        ASSERT_FALSE(npc.path.empty());
    }
};

// ---- The end conditions, checked directly ----

TEST_F(ScriptWaitsTest, EachKindEndsOnItsConditions)
{
    // One state of the character and its innermost wait, with the outcome expected of a single
    // check.
    struct Case {
        const char* name;
        std::int32_t kind;  // -1: no wait node
        std::int32_t action;
        bool present;
        bool timed;
        std::int64_t deadlineAhead;  // ms past the game manager's clock
        bool overlay;
        bool nodeActive;
        bool ends;
    };
    using namespace NPCActionKind;
    const Case cases[] = {
        {"idle, until idle", 0, Stand, true, false, 0, false, true, true},
        {"walking, until idle", 0, Walk, true, false, 0, false, true, false},
        {"walking absent, until idle", 0, Walk, false, false, 0, false, true, false},
        {"dying, until idle", 0, Death, true, false, 0, false, true, true},
        {"hidden, until idle", 0, Hide, true, false, 0, false, true, true},
        {"walking, movement", 1, Walk, true, false, 0, false, true, false},
        {"walking absent, movement", 1, Walk, false, false, 0, false, true, true},
        {"dying, movement", 1, Death, true, true, 500, false, true, true},
        {"hidden, movement", 1, Hide, true, true, 500, false, true, true},
        {"idle untimed, movement", 1, Stand, true, false, 500, false, true, true},
        {"idle before the deadline, movement", 1, Stand, true, true, 500, false, true, false},
        {"idle at the deadline, movement", 1, Stand, true, true, 0, false, true, true},
        {"idle absent before the deadline, movement", 1, Stand, false, true, 500, false, true, true},
        {"overlay on, idle", 2, Stand, true, false, 0, true, true, false},
        {"overlay off, walking", 2, Walk, true, false, 0, false, true, true},
        {"inactive node, walking", 0, Walk, true, false, 0, false, false, true},
        {"inactive movement node, before the deadline", 1, Stand, true, true, 500, false, false, true},
        {"no wait, idle", -1, Stand, true, false, 0, false, true, true},
        {"no wait, walking", -1, Walk, true, false, 0, false, true, false},
        {"no wait, dying", -1, Death, true, false, 0, false, true, true},
    };
    const auto npc = addNpc({10, 20});
    // A fixed clock makes the deadlines exact: 500 ahead is 50500 and still to come, 0 ahead is
    // 50000 and already counts as reached.
    world->manager->setTime(50000);
    for (const Case& c : cases) {
        npc->actionController->installAction(std::make_shared<TestSupport::TestActionState>(npc.get(), c.action),
                                             false);
        npc->isPresent = c.present;
        npc->scriptWaitTimed = c.timed;
        npc->scriptWaitDeadline = static_cast<std::uint64_t>(50000 + c.deadlineAhead);
        npc->overlayActive = c.overlay;
        ScriptWaitNode node{nullptr, c.kind, c.nodeActive};
        // With kind -1 the chain stays empty, which checks the branch where the loop runs without
        // a script wait.
        npc->scriptWaitTop = c.kind >= 0 ? &node : nullptr;
        // Set to 1 by hand as if a loop were running, so a 0 after the check can only come from
        // the check.
        npc->running = 1;

        npc->checkScriptWaitEnd();

        EXPECT_EQ(npc->running == 0, c.ends) << c.name;
        // An ended wait must also mark its node inactive; a wait that goes on must leave it
        // active.
        if (c.kind >= 0) {
            EXPECT_EQ(node.active, !c.ends) << c.name;
        }
        // The node lives on this iteration's stack, so the pointer has to be cleared before the
        // node goes out of scope.
        npc->scriptWaitTop = nullptr;
    }
    npc->running = 0;
    npc->overlayActive = false;
}

// ---- The nested loop ----

TEST_F(ScriptWaitsTest, AWaitRunsTheWorldAndEndsWhenTheWalkArrives)
{
    const auto npc = addNpc({10, 20});
    const auto other = addNpc({20, 20});
    walkDown(*npc, 3);
    // Read before the wait, because the walk empties the path as it goes.
    const TileCoord target = npc->path.back();
    const std::uint64_t otherStart = other->time();
    std::vector<int> clickable;
    at(2, [&] {
        clickable.push_back(npc->hitTestable);
        // `WaitNpc::hitTest` accepts any point, so a miss here comes from the wait's lock and not
        // from the position.
        clickable.push_back(npc->hitTestTree(5, 5) == npc.get());
    });

    EXPECT_EQ(npc->waitForScriptAction(ScriptWaitKind::UntilIdle), 0u);

    EXPECT_EQ(npc->tile(), target);
    EXPECT_TRUE(npc->isIdleOrForcedMoving());
    // Three tiles at 100 ms each: the bystander's own clock must have moved on by at least that
    // much.
    EXPECT_GE(other->time() - otherStart, 300u) << "the world went on";
    EXPECT_EQ(clickable, (std::vector<int>{0, 0})) << "no click while the script waits";
    EXPECT_EQ(npc->hitTestTree(5, 5), npc.get()) << "clickable again";
    EXPECT_EQ(npc->scriptWaitTop, nullptr);
    EXPECT_EQ(npc->running, 0);
}

TEST_F(ScriptWaitsTest, AnInnerWaitHandsTheLoopBackAndTheOuterIsCheckedAtOnce)
{
    const auto npc = addNpc({10, 20});
    const auto bystander = addNpc({20, 20});
    walkDown(*npc, 3);
    // 99 is a value no check here accepts, so a 0 later proves that the inner wait ran and
    // returned.
    std::uint32_t inner = 99;
    int innerEnded = 0;
    int updatesThen = 0;
    // Inside the outer wait a script waits for the same walk: when it ends,
    // the outer wait is satisfied as well and must not update the world again.
    at(2, [&] {
        // This runs in the hook before the world's update, so the outer loop's frame 2 still has
        // its own update ahead of it when the inner wait returns.
        inner = npc->waitForScriptAction(ScriptWaitKind::Movement);
        innerEnded = frames;
        updatesThen = bystander->updates;
    });

    EXPECT_EQ(npc->waitForScriptAction(ScriptWaitKind::UntilIdle), 0u);

    EXPECT_EQ(inner, 0u);
    // Three tiles take 300 ms, about fifteen frames of 20 ms, so an inner wait that returned at
    // once would fail here.
    EXPECT_GT(innerEnded, 10);
    EXPECT_EQ(frames, innerEnded) << "the outer loop ran no further frame";
    EXPECT_EQ(bystander->updates, updatesThen) << "nor the rest of the frame it was in";
    EXPECT_EQ(npc->scriptWaitTop, nullptr);
    EXPECT_EQ(npc->running, 0);
}

TEST_F(ScriptWaitsTest, QuittingEndsEveryNestedWaitWithTheQuitBit)
{
    // Ten tiles last about 50 frames, so neither walk can end a wait before the quit in frame 4.
    const auto a = addNpc({10, 20});
    const auto b = addNpc({20, 20});
    walkDown(*a, 10);
    walkDown(*b, 10);
    std::vector<std::uint32_t> results;
    std::vector<bool> movementWaitActive;
    at(2, [&] {
        a->scriptMoveActive = true;
        results.push_back(a->waitForScriptAction(ScriptWaitKind::Movement));
        // The inner node is already off the chain here, so the top is the enclosing wait's node.
        // An empty chain would also give false.
        movementWaitActive.push_back(a->scriptWaitTop && a->scriptWaitTop->active);
    });
    at(3, [&] { results.push_back(b->waitForScriptAction(ScriptWaitKind::UntilIdle)); });
    at(4, [] { Element::requestQuit(); });

    results.push_back(a->waitForScriptAction(ScriptWaitKind::UntilIdle));

    // The results arrive innermost first: b's wait, a's movement wait, then a's outer wait.
    ASSERT_EQ(results.size(), 3u);
    for (const std::uint32_t result : results)
        EXPECT_TRUE(result & ElementFlags::kQuit) << result;
    EXPECT_EQ(movementWaitActive, (std::vector<bool>{false})) << "the enclosing wait ends too";
    EXPECT_FALSE(a->scriptMoveActive);
    EXPECT_EQ(a->scriptWaitTop, nullptr);
    EXPECT_EQ(b->scriptWaitTop, nullptr);
    EXPECT_EQ(a->running, 0);
}

TEST_F(ScriptWaitsTest, CancellingEndsOnlyMovementWaitsAndAbortingAll)
{
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "abort" : "cancel");
        // The second pass starts five columns away, as the first pass's character is still in the
        // world.
        const auto npc = addNpc({10 + (abort ? 5 : 0), 20});
        walkDown(*npc, 10);
        // The frame count runs on from the first pass, so the schedule has to be relative to it.
        const int start = frames;
        int innerEnded = 0;
        std::uint32_t inner = 99;
        at(start + 2, [&] {
            inner = npc->waitForScriptAction(ScriptWaitKind::Movement);
            innerEnded = frames;
        });
        at(start + 4, [&] { abort ? npc->abortScriptWaits() : npc->cancelScriptWaits(); });

        EXPECT_EQ(npc->waitForScriptAction(ScriptWaitKind::UntilIdle), 0u);

        EXPECT_EQ(inner, 0u);
        EXPECT_EQ(innerEnded, start + 4) << "the innermost ends in the same frame";
        if (abort) {
            EXPECT_EQ(frames, start + 4);
        } else {
            // Ten tiles need about 50 frames. Cancelling leaves the walk itself going, and the
            // outer wait lasts until it arrives.
            EXPECT_GT(frames, start + 40) << "the wait until idle waits for the walk";
        }
        EXPECT_EQ(npc->scriptWaitTop, nullptr);
    }
}

TEST_F(ScriptWaitsTest, TheThirtyThirdNestedWaitIsRefused)
{
    const auto npc = addNpc({10, 20});
    walkDown(*npc, 10);
    std::vector<std::uint32_t> results;
    int depth = 0;
    // A `std::function` held by name lets the body schedule itself again by reference.
    std::function<void()> nest = [&] {
        // Every wait's first frame starts the next one, up to the 33rd.
        if (++depth < 33)
            at(frames + 1, nest);
        // The 33rd call comes in frame 32, after 640 ms of the 1000 ms walk, so the other 32 waits
        // cannot have ended by arrival before the limit is reached.
        results.push_back(npc->waitForScriptAction(ScriptWaitKind::UntilIdle));
    };

    testing::internal::CaptureStderr();
    nest();
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_EQ(results.size(), 33u);
    EXPECT_EQ(results.front(), ElementFlags::kStartRefused) << "the innermost returns first";
    for (std::size_t i = 1; i < 33; ++i)
        EXPECT_EQ(results[i], 0u) << i;
    // "walker" is the name the fixture gives to each character it adds.
    EXPECT_NE(log.find("NPC: script wait nesting limit reached for walker"), std::string::npos) << log;
    EXPECT_EQ(npc->scriptWaitTop, nullptr);
}

TEST_F(ScriptWaitsTest, AnExceptionThroughNestedWaitsPopsEveryNode)
{
    const auto npc = addNpc({10, 20});
    walkDown(*npc, 10);
    // The exception of frame 3 starts inside this inner wait and passes through it, then through
    // the hook, then through the outer wait.
    at(2, [&] { npc->waitForScriptAction(ScriptWaitKind::Movement); });
    at(3, [] { throw std::runtime_error("script error"); });

    EXPECT_THROW(npc->waitForScriptAction(ScriptWaitKind::UntilIdle), std::runtime_error);

    EXPECT_EQ(npc->scriptWaitTop, nullptr);
    EXPECT_EQ(npc->hitTestable, 1);
    EXPECT_EQ(npc->running, 0);
    // The waits no longer count as running: a new one is not refused.
    EXPECT_EQ(npc->waitForScriptAction(ScriptWaitKind::UntilIdle), 0u);
}

// ---- Removal while a script waits ----

TEST_F(ScriptWaitsTest, RemovingTheCharacterInsideTheWaitEndsItCleanly)
{
    auto npc = addNpc({10, 20});
    walkDown(*npc, 10);
    NPC* waiting = npc.get();
    const std::weak_ptr<NPC> watch = npc;
    npc->Name = "leaver";
    at(3, [&] {
        std::string name = "leaver";
        world->npcs->removeNpcsByName(name);
    });
    // From here the test owns nothing; the NPC manager's reference keeps the character alive until
    // the removal in frame 3.
    npc.reset();

    // The raw pointer is valid up to the return of this call, after which the character may be
    // gone. Later checks must use `watch` instead.
    EXPECT_EQ(waiting->waitForScriptAction(ScriptWaitKind::UntilIdle), 0u);

    EXPECT_TRUE(watch.expired()) << "the wait held the last reference";
    EXPECT_LT(frames, 10);
}

TEST_F(ScriptWaitsTest, ATimerScriptThatRemovesItsCharacterEndsTheWait)
{
    auto npc = addNpc({10, 20});
    walkDown(*npc, 10);
    npc->Name = "leaver";
    npc->TimerScriptFile = "leave.txt";
    npc->TimerScriptInterval = 100;
    int runs = 0;
    TestSupport::ScriptRecorder scripts(*world->manager);
    scripts.script("leave.txt");
    scripts.onRun = [&](const std::shared_ptr<NPC>& self, const std::string&) {
        ++runs;
        // The name is copied first, so the removal does not work from a string inside the
        // character being removed.
        std::string name = self->Name;
        world->npcs->removeNpcsByName(name);
    };
    NPC* waiting = npc.get();
    const std::weak_ptr<NPC> watch = npc;
    npc.reset();

    EXPECT_EQ(waiting->waitForScriptAction(ScriptWaitKind::Movement), 0u);

    // With a 100 ms interval the timer would fire again during the 1000 ms walk if the removal had
    // not ended the wait.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace ScriptWaitTest

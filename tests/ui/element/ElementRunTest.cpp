// The modal loop on a running engine (offscreen driver, fake clock): the
// order of the passes and hooks in a frame, loop results, nested runs,
// quitting, exceptions, the inactive window and modality.
#include "ElementLoopFixture.h"

#include "ui/element/ElementFlags.h"

#include <atomic>
#include <functional>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using ElementTest::CallLog;
using ElementTest::ElementLoopTest;
using ElementTest::endAfterFrames;
using ElementTest::makeProbe;
using ElementTest::onOwnFrames;
using ElementTest::Probe;

// The log entries in `wanted`, in the order they were logged.
std::vector<std::string> only(const CallLog& log, const std::vector<std::string>& wanted)
{
    std::vector<std::string> kept;
    // Walks the log rather than the wanted list, so repeated entries are all kept and the order of
    // the names in `wanted` has no effect on the result.
    for (const auto& entry : log.entries())
        if (std::find(wanted.begin(), wanted.end(), entry) != wanted.end())
            kept.push_back(entry);
    return kept;
}

// Each hook adds its own name, which lets hook calls be compared with the probes' passes in one
// sequence. The lambdas hold the log by reference, so it has to outlive every run made while they
// are installed.
void logAllHooks(CallLog& log)
{
    Element::setFrameBeginHook([&log](Engine*) { log.add("hook.frameBegin"); });
    Element::setEventObserverHook([&log](const AEvent&, Engine*) { log.add("hook.observe"); });
    Element::setAfterEventsHook([&log](Engine*) {
        log.add("hook.afterEvents");
        // A yes here would set the modal latch, so the logging version answers no and leaves input
        // handling as it was.
        return false;
    });
    Element::setBeforeUpdateHook([&log](Engine*) { log.add("hook.beforeUpdate"); });
    Element::setAfterDrawHook([&log](Engine*) { log.add("hook.afterDraw"); });
    Element::setNestedRunHook([&log] { log.add("hook.nested"); });
}

// One complete frame is compared entry by entry. Children come before their parent when updating
// and parents before children when drawing, so swapping any two passes fails the test.
TEST_F(ElementLoopTest, AFrameRunsItsPassesAndHooksInOrder)
{
    CallLog log;
    auto scene = makeProbe("scene", &log);
    auto child = makeProbe("child", &log);
    scene->addChild(child);
    // Two frames are the least that work here: a run ending in frame 1 would stop at its update
    // pass and never reach drawing.
    endAfterFrames(*scene, 2, ElementFlags::kSave);
    logAllHooks(log);

    EXPECT_EQ(scene->run(), ElementFlags::kSave);

    // The first frame, from the start pass to the start of the second frame.
    const std::vector<std::string> firstFrame{
        "scene.start", "child.start", "child.enter", "scene.enter", "hook.frameBegin", "scene.time", "child.time",
        "child.afterTime", "scene.afterTime", "hook.observe", "child.eventsDone", "scene.eventsDone",
        "hook.afterEvents", "hook.beforeUpdate", "child.update", "scene.update", "scene.beginClip", "scene.draw",
        "child.beginClip", "child.draw", "child.overlay", "scene.overlay", "hook.afterDraw", "child.afterDraw",
        "scene.afterDraw"};
    std::vector<std::string> seen;
    // Filtering by the expected names drops entries the list does not mention, so further logging
    // in the probes does not break the comparison.
    for (const auto& entry : only(log, firstFrame)) {
        if (entry == "hook.observe" && !seen.empty() && seen.back() == "hook.observe")
            continue;  // however many records the engine queued
        seen.push_back(entry);
        // The second frame logs the same names again, so collecting stops once the expected number
        // of entries has been seen.
        if (seen.size() == firstFrame.size())
            break;
    }
    EXPECT_EQ(seen, firstFrame);
    const auto& entries = log.entries();

    // The second frame ends in its update pass: nothing of it is drawn.
    EXPECT_EQ(scene->drawCount, 1);
    EXPECT_EQ(log.count("hook.afterDraw"), 1);
    EXPECT_EQ(scene->updateCount, 2);
    // The exit pass, then a fresh frame for the code after the run; a top-level run calls no nested-run hook.
    const std::vector<std::string> tail(entries.end() - 3, entries.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"child.exit", "scene.exit", "hook.frameBegin"}));
    EXPECT_EQ(log.count("hook.nested"), 0);
}

// The start pass stops at the first child that says no, while the exit pass still visits the whole
// tree, including elements that were never started.
TEST_F(ElementLoopTest, ARefusedStartReturnsFourEntersNothingAndExitsOnce)
{
    CallLog log;
    auto scene = makeProbe("scene", &log);
    auto first = makeProbe("first", &log);
    auto refusing = makeProbe("refusing", &log);
    auto last = makeProbe("last", &log);
    first->priority = 1;
    refusing->priority = 2;
    last->priority = 3;
    refusing->startAnswer = false;
    // Added in reverse, so the start order scene, first, refusing can only come from sorting by
    // priority, not from the order of insertion.
    for (const auto& child : {last, refusing, first})
        scene->addChild(child);
    // A bit left in the word before the run. The result is compared for equality, so the test also
    // fails if this bit leaks into it.
    scene->flags = 0x10;

    EXPECT_EQ(scene->run(), ElementFlags::kStartRefused);
    EXPECT_EQ(log.callersOf("start"), (std::vector<std::string>{"scene", "first", "refusing"}));
    EXPECT_TRUE(log.callersOf("enter").empty());
    EXPECT_EQ(scene->updateCount, 0);
    EXPECT_EQ(log.count("scene.exit"), 1);
    EXPECT_EQ(log.count("refusing.exit"), 1);
    // This child never got a start call, so exit code has to cope with an element whose start did
    // not happen.
    EXPECT_EQ(log.count("last.exit"), 1);
    EXPECT_FALSE(scene->running);
    // The early return must also take the scene off the run stack, or later runs would count as
    // nested.
    EXPECT_FALSE(Element::isTopOfRunStack(scene.get()));
}

// The dialog is both a child of the scene and the root of its own run, so it sees the start and
// exit passes twice: once from each loop.
TEST_F(ElementLoopTest, NestedRunsCallTheNestedRunHookAroundThemAndLaterTopRunsAtTheirStart)
{
    CallLog log;
    auto scene = makeProbe("scene", &log);
    auto dialog = makeProbe("dialog", &log);
    scene->addChild(dialog);
    std::uint32_t dialogResult = 0;
    // Frame numbers count the frames of the element's own run, so this callback stays silent while
    // only the scene is looping.
    onOwnFrames(*dialog, [](Probe& self, int frame) {
        if (frame == 2)
            self.exitLoop(ElementFlags::kYes);
    });
    // In its first frame the scene blocks inside this callback until the dialog's loop has
    // returned. Its second frame then ends the outer run.
    onOwnFrames(*scene, [&](Probe& self, int frame) {
        if (frame == 2) {
            self.exitLoop(0);
            return;
        }
        EXPECT_FALSE(Element::isModalChildOnTop());
        log.add("scene.runsDialog");
        dialogResult = dialog->run();
        // The nested run has popped itself by the time it returns, so the scene is the top entry
        // again.
        EXPECT_TRUE(Element::isTopOfRunStack(&self));
    });
    Element::setNestedRunHook([&log] { log.add("hook.nested"); });

    scene->run();
    EXPECT_EQ(dialogResult, ElementFlags::kYes);
    // The scene's own passes reach the dialog too (start and exit as its child).
    const auto order = only(log, {"hook.nested", "dialog.start", "dialog.exit", "scene.start", "scene.exit",
                                  "scene.runsDialog"});
    // The hook appears twice, before the dialog's own start and after its own exit. No call
    // precedes scene.start, because the first top-level run is exempt.
    EXPECT_EQ(order, (std::vector<std::string>{"scene.start", "dialog.start", "scene.runsDialog", "hook.nested",
                                               "dialog.start", "dialog.exit", "hook.nested", "dialog.exit",
                                               "scene.exit"}));

    // After the first run of the process every top-level run calls it at its start only.
    log.clear();
    auto later = makeProbe("later", &log);
    endAfterFrames(*later, 1);
    later->run();
    EXPECT_EQ(only(log, {"hook.nested", "later.start", "later.exit"}),
              (std::vector<std::string>{"hook.nested", "later.start", "later.exit"}));
}

// Three runs are nested inside each other's callbacks and the innermost one asks to quit. Each
// loop has to notice the request by itself and return to the callback that started it.
TEST_F(ElementLoopTest, AQuitRequestUnwindsEveryRunAndLaterRunsUntilTheGlobalsAreReset)
{
    CallLog log;
    auto scene = makeProbe("scene", &log);
    auto dialog = makeProbe("dialog", &log);
    auto inner = makeProbe("inner", &log);
    scene->addChild(dialog);
    dialog->addChild(inner);
    std::vector<std::string> returned;
    onOwnFrames(*inner, [](Probe&, int) { Element::requestQuit(); });
    onOwnFrames(*dialog, [&](Probe& self, int) {
        // Set just before the nested run so that the checks below can tell adding the quit bit
        // from overwriting the word.
        self.flags = 0x100;
        inner->run();
        returned.push_back("inner");
    });
    onOwnFrames(*scene, [&](Probe&, int) {
        dialog->run();
        returned.push_back("dialog");
    });

    const std::uint32_t result = scene->run();
    returned.push_back("scene");
    // The names are pushed as the calls return, so this order shows the stack unwinding from the
    // inside out.
    EXPECT_EQ(returned, (std::vector<std::string>{"inner", "dialog", "scene"}));
    EXPECT_TRUE(result & ElementFlags::kQuit);
    EXPECT_TRUE(dialog->flags & ElementFlags::kQuit);
    EXPECT_TRUE(dialog->flags & 0x100) << "quitting adds its bit to what the loop had";
    EXPECT_TRUE(inner->flags & ElementFlags::kQuit);
    EXPECT_TRUE(engine.isQuitRequested());
    // The three calls are the inner run's own exit pass, then the dialog's and the scene's, which
    // both reach it as a descendant.
    EXPECT_EQ(log.count("inner.exit"), 3) << "every exit pass still runs";
    EXPECT_EQ(scene->drawCount, 0) << "no frame was drawn";

    // While the quit request stands, a new run returns at once: its start pass is skipped and its
    // flags come back with only the quit bit added.
    auto later = makeProbe("later", &log);
    later->flags = 0x8;
    EXPECT_EQ(later->run(), 0x8u | ElementFlags::kQuit);
    EXPECT_EQ(log.count("later.start"), 0);

    Element::resetGlobals();
    EXPECT_FALSE(engine.isQuitRequested());
    // The same element is used again. A result of exactly 0x4000 shows that neither 0x8 nor the
    // quit bit from the refused run is carried over.
    endAfterFrames(*later, 1, 0x4000);
    EXPECT_EQ(later->run(), 0x4000u);
}

// The run stack has to be restored on the way out even though the loop is left by a throw,
// otherwise the outer scene would no longer be the top run.
TEST_F(ElementLoopTest, AnExceptionFromAHookLeavesTheRunAndPopsTheRunStack)
{
    CallLog log;
    auto scene = makeProbe("scene", &log);
    auto dialog = makeProbe("dialog", &log);
    scene->addChild(dialog);
    bool caught = false;
    onOwnFrames(*scene, [&](Probe& self, int frame) {
        if (frame == 2) {
            self.exitLoop(0);
            return;
        }
        // Installed from inside the scene's update pass, when this frame's before-update hook has
        // already been called. The first to hit the throwing hook is therefore the dialog's loop,
        // inside the try block.
        Element::setBeforeUpdateHook([](Engine*) { throw std::runtime_error("hook failed"); });
        try {
            dialog->run();
        } catch (const std::runtime_error&) {
            caught = true;
        }
        // Removed before the scene goes on, because its second frame would otherwise throw outside
        // the try block and end the outer run.
        Element::setBeforeUpdateHook({});
        EXPECT_TRUE(Element::isTopOfRunStack(&self));
        EXPECT_FALSE(dialog->running);
        EXPECT_EQ(log.count("dialog.exit"), 0) << "the exception skips the exit pass";
        EXPECT_EQ(log.count("hook.nested"), 2) << "before the nested run and when it unwound";
    });
    Element::setNestedRunHook([&log] { log.add("hook.nested"); });

    scene->run();
    EXPECT_TRUE(caught);
    // One update for each of the scene's own two frames. The dialog's frame adds none, since the
    // hook threw before its update pass.
    EXPECT_EQ(scene->updateCount, 2) << "the outer loop goes on";
    EXPECT_FALSE(Element::isTopOfRunStack(scene.get()));
}

// Running needs a shared pointer to the element, which an object on the stack cannot supply, so
// the call throws instead of looping.
TEST_F(ElementLoopTest, AnElementWithoutOwnerCannotRun)
{
    Element stray;
    int nestedCalls = 0;
    Element::setNestedRunHook([&nestedCalls] { ++nestedCalls; });
    auto scene = makeProbe("scene", nullptr);
    endAfterFrames(*scene, 1);
    // Uses up the exemption of the first run, so that the stray element's attempt below is one
    // that does call the hook.
    scene->run();  // the first run of the process: no hook
    EXPECT_THROW(stray.run(), std::bad_weak_ptr);
    EXPECT_EQ(nestedCalls, 1) << "the hook runs before the run stack is touched";
    EXPECT_FALSE(Element::isTopOfRunStack(&stray));
}

// The dialog blocks input to the rest of the tree, but not updating or drawing. The two buttons
// lie apart, so each press can hit only one of them.
TEST_F(ElementLoopTest, OnlyTheTopRunGetsInputWhileTheWholeTreeUpdatesAndDraws)
{
    CallLog log;
    auto scene = makeProbe("scene", &log);
    // Covers 10 to 59 on both axes, so the press at 20,20 lands on it and well away from the
    // dialog, which begins at 200.
    auto sceneButton = makeProbe("sceneButton", &log, 10, 10, 50, 50);
    auto dialog = makeProbe("dialog", &log, 200, 200, 100, 100);
    auto dialogButton = makeProbe("dialogButton", &log, 210, 210, 20, 20);
    scene->addChild(sceneButton);
    scene->addChild(dialog);
    dialog->addChild(dialogButton);
    bool modalDuringDialog = true;
    onOwnFrames(*dialog, [&](Probe& self, int frame) {
        // Both answers are combined over all dialog frames, so a single frame without the latch or
        // without the modal child on top turns the result false for good.
        modalDuringDialog = modalDuringDialog && Element::modalInputActive() && Element::isModalChildOnTop();
        if (frame == 4)
            self.exitLoop(ElementFlags::kNo);
    });
    onOwnFrames(*scene, [&](Probe& self, int frame) {
        if (frame != 2)
            return;
        const int sceneUpdatesBefore = self.updateCount;
        const int sceneButtonDrawsBefore = sceneButton->drawCount;
        EXPECT_EQ(dialog->run(), ElementFlags::kNo);
        // The dialog's loop runs frames 1 to 4 and updates the scene in each. The fourth ends in
        // its update pass, which leaves three draws.
        EXPECT_EQ(self.updateCount - sceneUpdatesBefore, 4) << "the scene updated in every dialog frame";
        EXPECT_EQ(sceneButton->drawCount - sceneButtonDrawsBefore, 3) << "and was drawn in all but the last";
    });

    using namespace ElementTest;
    const std::vector<AEvent> pressScene{fingerDown(5, 20, 20), fingerUp(5, 20, 20)};
    const std::vector<AEvent> pressDialog{fingerDown(6, 215, 215), fingerUp(6, 215, 215)};
    // Each entry feeds one frame, whichever loop is running it. The dialog's frames and the fresh
    // frame after its run use up entries too, so changing the dialog's length shifts every later
    // press.
    runScript(scene, {{},                 // scene frame 1
                      {},                 // scene frame 2: the dialog starts
                      {pressScene},       // dialog frames 1 to 4
                      {pressDialog},
                      {},
                      {},
                      {},                 // the fresh frame after the dialog's run
                      {pressScene},       // scene frames again
                      {}});
    EXPECT_TRUE(modalDuringDialog);
    EXPECT_FALSE(Element::modalInputActive()) << "the latch follows the run stack again";
    // The press on the scene's button during the dialog went nowhere; the
    // one on the dialog's button clicked; back in the scene its button clicks.
    EXPECT_EQ(log.callersOf("click"), (std::vector<std::string>{"dialogButton", "sceneButton"}));
}

// Two pauses are told apart: the dialog's, made by the program, has to survive the return to the
// foreground, while the scene's, made by the system, has to end with it.
TEST_F(ElementLoopTest, AnInactiveWindowSleepsAndResumesOnlyTheTimersTheSystemPaused)
{
    auto scene = makeProbe("scene", nullptr);
    auto dialog = makeProbe("dialog", nullptr);
    scene->addChild(dialog);
    // Declared outside the callback because the thread goes on after the callback returns and is
    // joined only when the runs are over.
    std::thread foreground;
    std::uint64_t sceneClockBefore = 0;
    std::uint64_t dialogClockBefore = 0;
    int drawsBefore = 0;
    onOwnFrames(*dialog, [&](Probe& self, int frame) {
        if (frame == 1) {
            self.pauseTime(true);  // paused by the program: must stay paused
            sceneClockBefore = scene->now();
            dialogClockBefore = self.now();
            // Taken during the update pass, before this frame has drawn, so the comparison in
            // frame 2 also covers the draw that would have followed here.
            drawsBefore = scene->drawCount;
            SDL_Event event{};
            event.type = SDL_EVENT_DID_ENTER_BACKGROUND;
            // Only queued here. The callback returns normally and the loop itself goes to sleep
            // when it handles the event.
            SDL_PushEvent(&event);
            // The loop is in the background until this thread brings it
            // back; the fake clock moves on meanwhile.
            foreground = std::thread([this] {
                // Real time, unlike the fake clock: it keeps the loop waiting long enough for the
                // lower bound on `waited` to mean something.
                std::this_thread::sleep_for(std::chrono::milliseconds(120));
                // Advanced before the wake-up event is pushed, so the whole 5000 ms falls within
                // the pause. A clock left running would show the jump in the checks of frame 2.
                clock.advance(5000);
                SDL_Event back{};
                back.type = SDL_EVENT_DID_ENTER_FOREGROUND;
                SDL_PushEvent(&back);
            });
            return;
        }
        EXPECT_EQ(scene->drawCount, drawsBefore) << "nothing is drawn in the background";
        EXPECT_EQ(scene->now(), sceneClockBefore) << "the scene's clock stood still";
        EXPECT_EQ(scene->frameDelta(), 0u);
        EXPECT_TRUE(self.isTimePaused());
        EXPECT_EQ(self.now(), dialogClockBefore);
        self.exitLoop(0);
    });
    onOwnFrames(*scene, [&](Probe& self, int frame) {
        if (frame == 1)
            dialog->run();
        else
            self.exitLoop(0);
    });
    const auto started = std::chrono::steady_clock::now();
    scene->run();
    const auto waited = std::chrono::steady_clock::now() - started;
    // Destroying a thread that is still joinable terminates the program. The check covers a run in
    // which the dialog's first frame was never reached and no thread was started.
    if (foreground.joinable())
        foreground.join();
    EXPECT_GE(waited, std::chrono::milliseconds(120));
    EXPECT_FALSE(scene->isTimePaused());
    EXPECT_EQ(scene->updateCount, 3);
}

// The latch is worked out anew in each frame from two sources, the hook's answer and a modal child
// on top, and either one is enough to set it.
TEST_F(ElementLoopTest, TheAfterEventsHookCanSetTheModalLatchButNeverClearsIt)
{
    auto scene = makeProbe("scene", nullptr);
    auto dialog = makeProbe("dialog", nullptr);
    scene->addChild(dialog);
    bool answer = true;
    Element::setAfterEventsHook([&answer](Engine*) { return answer; });
    std::vector<bool> latches;
    onOwnFrames(*dialog, [&](Probe& self, int frame) {
        latches.push_back(Element::modalInputActive());
        if (frame == 2)
            self.exitLoop(0);
    });
    onOwnFrames(*scene, [&](Probe& self, int frame) {
        latches.push_back(Element::modalInputActive());
        if (frame == 2) {
            self.exitLoop(0);
            return;
        }
        // From here on the hook says no, so a latch seen during the dialog can only come from the
        // dialog being on top.
        answer = false;
        dialog->run();
    });
    scene->run();
    // Scene frame 1 (the hook said yes), dialog frames 1 and 2 (a modal child
    // is on top; the hook's no leaves the latch), scene frame 2 (neither).
    EXPECT_EQ(latches, (std::vector<bool>{true, true, true, false}));
}

// Refusing a child affects the time and update passes only, so such a child stays on screen but
// stands still.
TEST_F(ElementLoopTest, RefusedChildrenAreDrawnButNeitherTimedNorUpdated)
{
    CallLog log;
    auto scene = makeProbe("scene", &log);
    auto refused = makeProbe("refused", &log);
    scene->addChild(refused);
    // The list holds plain pointers, so the child has to stay alive for the run. The local shared
    // pointer sees to that.
    scene->refusedChildren.push_back(refused.get());
    endAfterFrames(*scene, 3);
    scene->run();
    EXPECT_EQ(refused->updateCount, 0);
    EXPECT_EQ(log.count("refused.time"), 0);
    // Three frames give two draws, because the last frame ends in its update pass.
    EXPECT_EQ(refused->drawCount, 2);
}

// The tree is a chain of scene, cover and panel with the items below the panel. Drawing starts at
// the cover, and items outside the panel's clip wait until the clip has ended.
TEST_F(ElementLoopTest, DrawingGoesBackToFrontAndDefersChildrenOutsideTheClip)
{
    CallLog log;
    auto scene = makeProbe("scene", &log);
    auto cover = makeProbe("cover", &log);
    auto panel = makeProbe("panel", &log);
    cover->coversScreen = 1;
    scene->addChild(cover);
    cover->addChild(panel);
    panel->clipAnswer = true;
    std::vector<std::shared_ptr<Probe>> items;
    for (int index = 1; index <= 4; ++index) {
        auto item = makeProbe("item" + std::to_string(index), &log);
        // A smaller priority lies further in front, so item4 is the rearmost and has to be drawn
        // first.
        item->priority = static_cast<std::uint8_t>(index);
        items.push_back(item);
    }
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        panel->addChild(*item);
    // These are item1 and item3, which leaves item4 and item2 to be drawn inside the clip.
    panel->outsideClip = {items[0].get(), items[2].get()};
    auto hidden = makeProbe("hidden", &log);
    hidden->visible = 0;
    panel->addChild(hidden);
    // The scene's own start also enters the panel, so the log is cleared twice. The second time,
    // at the start of the panel's run, is the one that matters.
    panel->onEnter = [&log](Probe&) { log.clear(); };
    onOwnFrames(*panel, [](Probe& self, int frame) {
        if (frame == 2)
            self.exitLoop(0);
    });
    onOwnFrames(*scene, [&](Probe& self, int) {
        panel->run();
        // Ends the scene in the same frame that ran the panel, before it draws, so the log holds
        // the drawing of the panel's single full frame and nothing else.
        self.exitLoop(0);
    });
    scene->run();

    // The panel's frame draws from the screen-covering element: not the
    // scene; the items back to front, those outside the clip after it.
    const auto draws = only(log, {"scene.draw", "cover.draw", "panel.beginClip", "panel.draw", "item1.draw",
                                  "item2.draw", "item3.draw", "item4.draw", "hidden.draw", "panel.endClip",
                                  "panel.endClipEarly", "panel.overlay", "cover.overlay"});
    // Both groups keep the back to front order: item4 and item2 within the clip, then item3 and
    // item1 after it. The hidden child and endClipEarly are in the filter, so they would show up
    // here if they occurred.
    EXPECT_EQ(draws, (std::vector<std::string>{"cover.draw", "panel.beginClip", "panel.draw", "item4.draw",
                                               "item2.draw", "panel.endClip", "item3.draw", "item1.draw",
                                               "panel.overlay", "cover.overlay"}));
}

}  // namespace

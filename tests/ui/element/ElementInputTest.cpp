// Input dispatch through the engine's event queue on a running engine
// (offscreen driver, fake clock): hover, press and click, drag and drop,
// the input lock, raw events, application events and UI actions.
#include "ElementLoopFixture.h"

#include "ui/element/ElementFlags.h"

namespace {

using namespace ElementTest;

// Plays scripted pointer, key, wheel and application events into a running element tree and checks
// what the elements were told, in which order, and what state they are left in. addProbe hangs
// recording probes below the scene, runScript feeds one batch of events per frame while the scene
// runs modally, and the probes write "name.operation" entries into one shared log that the tests
// count or compare by position. Because log and scene outlive a single run, a test with several
// rounds clears the log or builds a new scene where older entries or element state would blur the
// result.
class ElementInputTest : public ElementLoopTest {
protected:
    void SetUp() override
    {
        // The base goes first because it starts the engine and resets the element globals; the
        // scene is built on that clean state.
        ElementLoopTest::SetUp();
        scene = makeProbe("scene", &log);
    }

    // Adds a probe with a rectangle and a priority to `parent` (the scene by default).
    std::shared_ptr<Probe> addProbe(const std::string& name, int x, int y, int w, int h, std::uint8_t priority = 128,
                                    Element* parent = nullptr)
    {
        auto probe = makeProbe(name, &log, x, y, w, h);
        // The smaller value lies in front and is served first: at an overlap, 10 wins over 200.
        // Siblings left at 128 are tied, so tests that depend on the order pass distinct values.
        probe->priority = priority;
        (parent ? parent : scene.get())->addChild(probe);
        // The shared pointer keeps the probe readable after the run, even once the test has
        // replaced the scene that held it.
        return probe;
    }

    // Declared before the scene so that it is destroyed after it: the probes are given its address
    // and write to it whenever they are called.
    CallLog log;
    std::shared_ptr<Probe> scene;
};

// The tests tell a finger from the mouse and from an idle element by id, so this must differ from
// Element::kMousePointer and Element::kNoPointer.
constexpr std::uint64_t kElementFinger = 42;

// Each case presses at (20, 20), lets empty frames pass on the fake clock and releases. The
// release must reach the button in every case, while the click depends on where it happens and,
// for a finger, on how long the press lasted.
TEST_F(ElementInputTest, AClickNeedsTheReleaseInsideAndATouchWithinTheClickLimit)
{
    struct Case {
        const char* what;
        bool mouse;
        // The release frame adds its default 16 ms, so 2 held frames make 2 * 40 + 16 = 96 ms,
        // just under the limit of 100, and 6 make 256 ms. A third held frame would already give
        // 136 ms.
        int heldFrames;  // 40 ms each
        // The button covers x from 10 to 59, so 20 is inside and 90 is outside.
        int releaseX;
        bool click;
    };
    const Case cases[] = {
        {"mouse held long", true, 6, 20, true},  // the mouse has no time limit
        {"finger within the limit", false, 2, 20, true},
        {"finger held too long", false, 6, 20, false},
        {"mouse released outside", true, 1, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // A new tree per case keeps hover, press and counters of the previous button out of the
        // next one.
        scene = makeProbe("scene", &log);
        auto button = addProbe("button", 10, 10, 50, 50);
        button->clickLimit = 100;
        std::vector<ScriptFrame> frames;
        frames.push_back({{c.mouse ? mouseMove(20, 20) : fingerMove(kElementFinger, 20, 20),
                           c.mouse ? mouseDown(20, 20) : fingerDown(kElementFinger, 20, 20)}});
        // Frames without events only move the clock on; the pointer stays pressed on the button
        // meanwhile.
        for (int frame = 0; frame < c.heldFrames; ++frame)
            frames.push_back({{}, 40});
        frames.push_back({{c.mouse ? mouseUp(c.releaseX, 20) : fingerUp(kElementFinger, c.releaseX, 20)}});
        runScript(scene, frames);
        EXPECT_EQ(log.count("button.pointerDown"), 1);
        EXPECT_EQ(log.count("button.pointerUp"), 1) << "the hovering pointer is released outside too";
        EXPECT_EQ(log.count("button.click"), c.click ? 1 : 0);
        EXPECT_EQ(button->pressId, Element::kNoPointer);
        // A lifted finger stops hovering; the mouse stays where it is.
        EXPECT_EQ(button->hoverId, c.mouse ? Element::kMousePointer : Element::kNoPointer);
        // The engine reports the platform mouse on every poll. Left at (20, 20), it would hover
        // the next case's button and disturb the finger cases.
        placeMouse(kRestX, kRestY);
    }
}

// The back probe covers x from 0 to 199 and the front one 100 to 299, so x = 50 belongs to the
// back alone and x = 150 lies in both. The same finger clicks once at each place.
TEST_F(ElementInputTest, TheFrontMostOfOverlappingSiblingsTakesEnterPressAndClick)
{
    auto back = addProbe("back", 0, 100, 200, 100, 200);
    auto front = addProbe("front", 100, 100, 200, 100, 10);
    runScript(scene, {{{fingerDown(kElementFinger, 50, 150)}},   // only the back one is there
                      {{fingerUp(kElementFinger, 50, 150), fingerMove(kElementFinger, 150, 150)}},
                      {{fingerDown(kElementFinger, 150, 150), fingerUp(kElementFinger, 150, 150)}}});
    EXPECT_EQ(log.callersOf("click"), (std::vector<std::string>{"back", "front"}));
    // Both lists have exactly one entry per probe: the second press, in the overlap, is not passed
    // on to the probe behind.
    EXPECT_EQ(log.callersOf("pointerDown"), (std::vector<std::string>{"back", "front"}));
    // Moving into the overlap: the one in front enters, the one behind does not.
    EXPECT_EQ(log.count("front.pointerEnter"), 1);
    // This one enter comes from the first press at x = 50, before the finger came near the
    // overlap.
    EXPECT_EQ(log.count("back.pointerEnter"), 1);
    EXPECT_EQ(front->lastX, 150);
}

// Button 3 hovers like any mouse movement but makes no press and no click. It is still visible
// through the pointer listener and through the raw event, which travels from the button on to the
// scene.
TEST_F(ElementInputTest, OtherMouseButtonsReachListenersAndRawEventsOnly)
{
    auto button = addProbe("button", 10, 10, 50, 50);
    button->setPointerListener(true);
    runScript(scene, {{{mouseMove(20, 20), mouseDown(20, 20, 3), mouseUp(20, 20, 3)}}});
    // Puts the platform mouse, which runScript moved along with the gesture, back in its resting
    // corner.
    placeMouse(kRestX, kRestY);
    EXPECT_EQ(log.count("button.pointerEnter"), 1);
    EXPECT_EQ(log.count("button.pointerDown"), 0);
    EXPECT_EQ(log.count("button.click"), 0);
    const auto countOf = [](const std::vector<std::uint32_t>& types, std::uint32_t type) {
        return std::count(types.begin(), types.end(), type);
    };
    EXPECT_EQ(countOf(button->listenedTypes, AEventType::MouseButtonDown), 1);
    EXPECT_EQ(countOf(button->listenedTypes, AEventType::MouseButtonUp), 1);
    EXPECT_EQ(countOf(button->eventTypes, AEventType::MouseButtonDown), 1);
    EXPECT_EQ(countOf(scene->eventTypes, AEventType::MouseButtonUp), 1);
}

// The finger goes down at x = 20 and the threshold is 10, so a move to 24 covers 4 px and starts
// nothing, while a move to 30 covers exactly 10 and does: the limit itself counts. At 70 the
// finger is outside the handle, which ends at x = 59.
TEST_F(ElementInputTest, ADragStartsPastTheThresholdOrAtOnceOnLeaving)
{
    struct Case {
        const char* what;
        int moveX;
        bool dragged;
    };
    const Case cases[] = {
        {"moved less than the threshold", 24, false},
        {"moved the threshold", 30, true},
        {"left while pressed", 70, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        scene = makeProbe("scene", &log);
        auto handle = addProbe("handle", 10, 10, 50, 50);
        handle->draggable = 1;
        handle->dragThreshold = 10;
        // Sampled by an action in a frame of its own. Actions run before the frame's events are
        // queued, so this sees the finished effect of the move and nothing of the release.
        bool draggedBeforeRelease = false;
        runScript(scene, {{{fingerDown(kElementFinger, 20, 20)}},
                          {{fingerMove(kElementFinger, c.moveX, 20)}},
                          {{}, 16, [&] { draggedBeforeRelease = handle->isDragged(); }},
                          {{fingerUp(kElementFinger, c.moveX, 20)}}});
        // The state has to be taken before the release, since the handle is no longer dragged
        // afterwards in any of the cases.
        EXPECT_EQ(draggedBeforeRelease, c.dragged);
        EXPECT_EQ(log.count("handle.dragStart"), c.dragged ? 1 : 0);
        if (c.dragged) {
            // The first drag move puts the element where it is; later ones follow the pointer.
            const auto& entries = log.entries();
            const auto start = std::find(entries.begin(), entries.end(), "handle.dragStart");
            ASSERT_NE(start, entries.end());
            // Reads the entry directly after the start, so nothing else may be logged between the
            // two calls. The assertion above guards the iterator arithmetic.
            EXPECT_EQ(*(start + 1), "handle.dragMove");
            // Released on itself it is its own target; released outside, over nothing.
            EXPECT_EQ(handle->lastDragEndTarget.lock(), c.moveX < 60 ? handle : nullptr);
            EXPECT_EQ(log.count("handle.dragEnd"), 1);
            // The handle keeps the 10 px between its left edge and the point where it was gripped:
            // a pointer at 30 puts it at 20, one at 70 at 60.
            EXPECT_EQ(handle->lastX, 10 + c.moveX - 20);
        }
        EXPECT_FALSE(handle->isDragged());
    }
}

// Carries an item from its place to a slot and checks the order of the two final calls, the data
// handed over, the final position and the drawing order during the drag.
TEST_F(ElementInputTest, ADropEndsTheDragOnTheTargetAndThenDropsOnIt)
{
    // Priority 10 puts the item in front of the slot, which has 128. The slot must be found as the
    // target although the dragged item lies over it at the release.
    auto item = addProbe("item", 10, 10, 50, 50, 10);
    item->draggable = 1;
    item->dragDataA = 3;
    item->dragDataB = 17;
    auto slot = addProbe("slot", 200, 10, 50, 50);
    slot->dropTarget = 1;
    std::vector<std::string> drawnLast;
    // Runs once per drawn frame and keeps the newest log entry, which is the last thing that was
    // drawn in that frame.
    Element::setAfterDrawHook([&](Engine*) { drawnLast.push_back(log.entries().back()); });
    runScript(scene, {{{fingerDown(kElementFinger, 20, 30)}},
                      {{fingerMove(kElementFinger, 100, 30)}},  // leaves the item: the drag starts
                      {{fingerMove(kElementFinger, 210, 40)}},
                      {{fingerUp(kElementFinger, 210, 40)}}});
    // The positions must be adjacent: the item first learns that its drag is over, and the very
    // next call is the drop on the slot.
    EXPECT_EQ(log.indexOf("item.dragEnd") + 1, log.indexOf("slot.drop"));
    EXPECT_EQ(item->lastDragEndTarget.lock(), slot);
    EXPECT_EQ(slot->lastDropped.lock(), item);
    EXPECT_EQ(slot->lastDataA, 3);
    EXPECT_EQ(slot->lastDataB, 17);
    // Held 10 px right and 20 px down of its corner, released at (210, 40).
    EXPECT_EQ(item->lastX, 200);
    EXPECT_EQ(item->lastY, 20);
    EXPECT_FALSE(item->isDragged());
    // A release over the slot is no click on it, because the press began on the item.
    EXPECT_EQ(log.count("slot.click"), 0);
    // While dragged, the item was drawn last in every frame.
    EXPECT_EQ(drawnLast, (std::vector<std::string>{"scene.overlay", "item.drawDragged", "item.drawDragged",
                                                   "scene.overlay"}));
}

// The finger moves from x = 20 to 40, still on the item, and the drag starts by distance. A cancel
// then ends it by another path than a release: the item gets a cancel call and no drag end.
TEST_F(ElementInputTest, ACancelledFingerLeavesAndDropsItsDrag)
{
    auto item = addProbe("item", 10, 10, 50, 50);
    item->draggable = 1;
    // Both bits are set by hand before the run, so the last check can tell a selective clearing
    // from one that wipes the whole field.
    item->flags = ElementFlags::kPressed | ElementFlags::kSave;
    runScript(scene, {{{fingerDown(kElementFinger, 20, 20)}},
                      {{fingerMove(kElementFinger, 40, 20)}},
                      {{fingerCancel(kElementFinger)}}});
    EXPECT_EQ(log.count("item.dragStart"), 1);
    EXPECT_EQ(log.count("item.cancel"), 1);
    EXPECT_EQ(log.count("item.dragEnd"), 0);
    EXPECT_FALSE(item->isDragged());
    EXPECT_EQ(item->hoverId, Element::kNoPointer);
    EXPECT_EQ(item->flags, ElementFlags::kSave) << "only the pointer-event bits are cleared";
}

// A loop that ends in the middle of a drag leaves the capture behind. The
// reset of the element globals (a new game) drops it: kept, it would turn
// the next release of that pointer into the end of a drag of an element
// that is gone, and the release would click nothing.
TEST_F(ElementInputTest, AResetDropsADragThatALoopLeftAndTheNextReleaseClicksAgain)
{
    auto item = addProbe("item", 10, 10, 50, 50);
    item->draggable = 1;
    // The script stops after the move to x = 100, outside the item. The loop ends in the following
    // frame with the finger still down and the capture held.
    runScript(scene, {{{fingerDown(kElementFinger, 20, 20)}}, {{fingerMove(kElementFinger, 100, 20)}}});
    // An assertion and not an expectation, because without a drag in progress the reset below
    // would have nothing to prove.
    ASSERT_TRUE(item->isDragged()) << "the loop ended during the drag";

    Element::resetGlobals();
    EXPECT_FALSE(Element::dragCapture().exists);
    // The reset must reach the element as well as the global capture; otherwise the item would go
    // on believing that it is being dragged.
    EXPECT_FALSE(item->isDragged());

    // Clears the entries of the first run, so that the last check counts only a drag end that
    // happens on the new scene.
    log.clear();
    scene = makeProbe("scene", &log);
    addProbe("button", 200, 10, 50, 50);
    // Uses the same finger id as the abandoned drag on purpose: only a release by that pointer
    // could be mistaken for the end of the old drag.
    runScript(scene, {{{fingerDown(kElementFinger, 210, 20)}}, {{fingerUp(kElementFinger, 210, 20)}}});
    EXPECT_EQ(log.count("button.click"), 1);
    EXPECT_EQ(log.count("item.dragEnd"), 0) << "the old drag does not end on the new scene";
}

// The finger travels from one draggable element to another, so both the press on the first and a
// false drag of the second would show up in the log.
TEST_F(ElementInputTest, AFingerWhoseIdIsTheNoPointerMarkNeitherPressesNorDrags)
{
    // Every unpressed element carries the mark; such a finger would drag any
    // of them with a capture no cancel could name.
    const auto noPointerFinger = static_cast<std::uint64_t>(Element::kNoPointer);
    auto item = addProbe("item", 10, 10, 50, 50);
    item->draggable = 1;
    // Covers x from 100 to 149 and so lies under the finger after its move to 120.
    auto other = addProbe("other", 100, 10, 50, 50);
    other->draggable = 1;
    runScript(scene, {{{fingerDown(noPointerFinger, 20, 20)}},
                      {{fingerMove(noPointerFinger, 120, 20)}},
                      {{fingerUp(noPointerFinger, 120, 20)}}});
    EXPECT_EQ(log.count("item.pointerDown"), 0);
    EXPECT_EQ(log.count("item.dragStart") + log.count("other.dragStart"), 0);
    EXPECT_FALSE(Element::dragCapture().exists);
    EXPECT_EQ(item->pressId, Element::kNoPointer);
}

// Hovers, locks, taps and unlocks in separate frames. The tap falls between lock and unlock and
// must vanish, while both changes of the lock cancel whatever the pointers were doing.
TEST_F(ElementInputTest, TheInputLockDropsPointerInputAndCancelsPointersWhenItChanges)
{
    auto button = addProbe("button", 10, 10, 50, 50);
    runScript(scene, {{{fingerMove(kElementFinger, 20, 20)}},
                      {{}, 16, [] { Element::setInputLocked(true); }},
                      {{fingerDown(kElementFinger, 20, 20), fingerUp(kElementFinger, 20, 20)}},
                      {{}, 16, [] { Element::setInputLocked(false); }},
                      {}});
    EXPECT_EQ(log.count("button.pointerEnter"), 1);
    EXPECT_EQ(log.count("button.pointerDown"), 0);
    // The run's start, the lock and the unlock each reset the pointers once.
    EXPECT_EQ(log.count("button.reset"), 3);
    // The finger never moves off the button, so this leave can only come from the reset.
    EXPECT_EQ(log.count("button.pointerLeave"), 1) << "the hovering finger was reset by the lock";
    EXPECT_FALSE(Element::isInputLocked());
    // The raw event path is closed too: the locked press is not delivered as an event either.
    EXPECT_TRUE(std::find(button->eventTypes.begin(), button->eventTypes.end(), AEventType::FingerDown) ==
                button->eventTypes.end());
}

// The scene, the panel and the list form a chain of three, which makes the direction of each walk
// readable from the log. The wheel passes from parent to child and a key from child to parent.
TEST_F(ElementInputTest, TheWheelGoesRootFirstAndKeysChildrenFirst)
{
    auto panel = addProbe("panel", 0, 0, 100, 100);
    auto list = addProbe("list", 0, 0, 100, 100, 128, panel.get());
    runScript(scene, {{{wheel(-1, 10, 10)}}, {{keyDown(4)}}});
    // Keeps only the entries with the given ending, in logged order, so that updates and drawing
    // in between do not matter.
    const auto order = [this](const char* operation) {
        std::vector<std::string> kept;
        for (const auto& entry : log.entries())
            if (entry.ends_with(operation))
                kept.push_back(entry);
        return kept;
    };
    EXPECT_EQ(order(".wheel"), (std::vector<std::string>{"scene.wheel", "panel.wheel", "list.wheel"}));
    // Probes log a raw event with its numeric type, for example "list.event:" followed by the
    // number for a pressed key.
    const std::string key = ".event:" + std::to_string(AEventType::KeyDown);
    EXPECT_EQ(order(key.c_str()), (std::vector<std::string>{"list" + key, "panel" + key, "scene" + key}));

    // A taker stops the walk: the panel's wheel handler keeps it from the list.
    log.clear();
    // With this answer the panel takes the wheel. The scene stands before it in the walk and is
    // still called; the list after it is not.
    panel->wheelAnswer = true;
    runScript(scene, {{{wheel(2, 10, 10)}}});
    EXPECT_EQ(order(".wheel"), (std::vector<std::string>{"scene.wheel", "panel.wheel"}));
}

// The key visits the siblings by rising priority: the front one with 1, then the barrier with 2,
// which sees the event itself and ends the walk. Neither the sibling with 3 nor the scene, which
// comes after its children, gets it.
TEST_F(ElementInputTest, AnEventBarrierSwallowsWhatReachesIt)
{
    auto front = addProbe("front", 0, 0, 10, 10, 1);
    auto barrier = addProbe("barrier", 0, 0, 10, 10, 2);
    auto behind = addProbe("behind", 0, 0, 10, 10, 3);
    barrier->eventBarrier = 1;
    runScript(scene, {{{keyDown(40)}}});
    const auto sawKey = [](const Probe& probe) {
        return std::find(probe.eventTypes.begin(), probe.eventTypes.end(), AEventType::KeyDown) !=
               probe.eventTypes.end();
    };
    EXPECT_TRUE(sawKey(*front));
    EXPECT_TRUE(sawKey(*barrier));
    EXPECT_FALSE(sawKey(*behind));
    EXPECT_FALSE(sawKey(*scene));
}

// Listening does not depend on position: the finger is at (10, 10), and the probe at (200, 200)
// hears of it too. The key in the same frame must not reach the listeners.
TEST_F(ElementInputTest, ListenersSeeEveryPointerEventParentsFirst)
{
    auto outer = addProbe("outer", 0, 0, 100, 100);
    auto inner = addProbe("inner", 0, 0, 100, 100, 128, outer.get());
    auto other = addProbe("other", 200, 200, 10, 10);
    outer->setPointerListener(true);
    inner->setPointerListener(true);
    other->setPointerListener(true);
    runScript(scene, {{{fingerDown(kElementFinger, 10, 10), keyDown(4)}}});
    EXPECT_LT(log.indexOf("outer.listen"), log.indexOf("inner.listen"));
    const auto countOf = [](const std::vector<std::uint32_t>& types, std::uint32_t type) {
        return std::count(types.begin(), types.end(), type);
    };
    for (const Probe* probe : {outer.get(), inner.get(), other.get()}) {
        EXPECT_EQ(countOf(probe->listenedTypes, AEventType::FingerDown), 1) << probe->name;
        EXPECT_EQ(countOf(probe->listenedTypes, AEventType::KeyDown), 0) << probe->name;
    }
}

// The request arrives while a child runs nested inside the scene, so a quit has to end both loops.
// A plain quit asks nobody; a close request asks the hook if there is one and otherwise the root.
TEST_F(ElementInputTest, QuitAndCloseRequestsFollowTheHookOrTheRootsAnswer)
{
    struct Case {
        const char* what;
        std::uint32_t type;
        int hook;  // -1 none, 0 answers false, 1 answers true
        // True from the root refuses the close, whereas true from the hook confirms it. The last
        // case has both, and the hook decides.
        bool rootAnswer;
        // The refused cases follow two that quit, so a quit request must not survive from one case
        // into the next.
        bool quits;
    };
    const Case cases[] = {
        {"quit", AEventType::Quit, -1, false, true},
        {"close without hook", AEventType::CloseRequested, -1, false, true},
        {"close refused by the root", AEventType::CloseRequested, -1, true, false},
        {"close refused by the hook", AEventType::CloseRequested, 0, false, false},
        {"close confirmed by the hook", AEventType::CloseRequested, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Element::resetGlobals();
        scene = makeProbe("scene", &log);
        auto child = addProbe("child", 0, 0, 10, 10);
        scene->eventAnswer = c.rootAnswer;
        Element* hookedRoot = nullptr;
        // The hook below refers to variables of a single iteration, so it is removed before each
        // case and once more after the loop.
        Element::setCloseRequestHook({});
        if (c.hook >= 0) {
            Element::setCloseRequestHook([&hookedRoot, &c](Element& root) {
                hookedRoot = &root;
                return c.hook == 1;
            });
        }
        const auto runChild = [&child] {
            // Where the close is refused nothing else would end the child, so it leaves by itself
            // in its third own frame and the scene can finish the script.
            onOwnFrames(*child, [](Probe& self, int frame) {
                if (frame == 3)
                    self.exitLoop(0);
            });
            return child->run();
        };
        // Only frames in which the scene is on top are counted, so the child is started once and
        // the updates made during its run do not start it again.
        onOwnFrames(*scene, [&](Probe&, int frame) {
            if (frame == 1)
                runChild();
        });
        // The request reaches the nested child's loop; the hook gets the root.
        runScript(scene, {{}, {{makeEvent(c.type, 0, 0, 0)}}, {}, {}, {}, {}});
        EXPECT_EQ(engine.isQuitRequested(), c.quits);
        // The nested loop must also be told that it ended by a quit and not by its own exit.
        EXPECT_EQ((child->flags & ElementFlags::kQuit) != 0, c.quits);
        if (c.hook >= 0) {
            EXPECT_EQ(hookedRoot, scene.get());
        }
        // Without a hook the root is asked; the request is never a raw event.
        const auto& seen = scene->eventTypes;
        const bool rootAsked = std::find(seen.begin(), seen.end(), AEventType::CloseRequested) != seen.end();
        EXPECT_EQ(rootAsked, c.type == AEventType::CloseRequested && c.hook < 0);
    }
    Element::setCloseRequestHook({});
}

// The new size travels in the x and y of the event. Children are laid out before their parent, and
// the hover from the first frame must be gone before the scene is laid out.
TEST_F(ElementInputTest, ALogicalSizeChangeRelaysEveryTreeOnTheRunStack)
{
    auto panel = addProbe("panel", 10, 10, 50, 50);
    runScript(scene, {{{fingerMove(kElementFinger, 20, 20)}}, {{sizeChange(0, 800, 600)}}});
    EXPECT_LT(log.indexOf("panel.relayout"), log.indexOf("scene.relayout"));
    EXPECT_EQ(scene->lastRelayoutWidth, 800);
    EXPECT_EQ(scene->lastRelayoutHeight, 600);
    // The relayout first clears the hover state of what may have moved.
    EXPECT_LT(log.indexOf("panel.pointerLeave"), log.indexOf("scene.relayout"));
    EXPECT_EQ(panel->hoverId, Element::kNoPointer);
}

// Three actions are sent: one while the scene is on top, and two while the menu runs inside the
// scene's update. Only the element on top is asked, and the answers tell whether the action was
// consumed.
TEST_F(ElementInputTest, UIActionsGoToTheElementOnTop)
{
    EXPECT_FALSE(Element::dispatchUIAction(UIAction::Confirm)) << "nothing runs";
    auto menu = addProbe("menu", 0, 0, 10, 10);
    std::vector<bool> answers;
    onOwnFrames(*menu, [&](Probe& self, int) {
        // The menu does not handle this one and the result is still true, because a nested run
        // lets nothing through to what lies below it.
        answers.push_back(Element::dispatchUIAction(UIAction::Up));
        self.uiActionAnswer = true;
        answers.push_back(Element::dispatchUIAction(UIAction::Down));
        self.exitLoop(0);
    });
    // There is no script here to end the loop, so the scene runs the menu in its first own frame
    // and exits in the next.
    onOwnFrames(*scene, [&](Probe& self, int frame) {
        if (frame == 1) {
            answers.push_back(Element::dispatchUIAction(UIAction::Cancel));
            menu->run();
        } else {
            self.exitLoop(0);
        }
    });
    scene->run();
    // The scene lets what it does not handle fall through; a modal child
    // consumes it; a handled action is taken either way.
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(log.callersOf("uiAction"), (std::vector<std::string>{"scene", "menu", "menu"}));
}

// The hook writes into the same log as the probes, which makes its position comparable with the
// press it must precede.
TEST_F(ElementInputTest, TheEventObserverSeesEveryPolledEventBeforeItsDispatch)
{
    auto button = addProbe("button", 10, 10, 50, 50);
    std::vector<std::uint32_t> observed;
    Element::setEventObserverHook([&](const AEvent& event, Engine*) {
        observed.push_back(event.type);
        log.add("hook.observe");
    });
    runScript(scene, {{{fingerDown(kElementFinger, 20, 20), keyDown(7)}}});
    EXPECT_LT(log.indexOf("hook.observe"), log.indexOf("button.pointerDown"));
    // Searches the list and does not compare it whole, since the engine's own pointer records pass
    // through the hook as well.
    EXPECT_NE(std::find(observed.begin(), observed.end(), AEventType::FingerDown), observed.end());
    EXPECT_NE(std::find(observed.begin(), observed.end(), AEventType::KeyDown), observed.end());

    // An uninstalled hook is not called any more.
    Element::setEventObserverHook({});
    observed.clear();
    runScript(scene, {{{keyDown(7)}}});
    EXPECT_TRUE(observed.empty());
}

// The button is hidden and shown again by actions, which run before the moves of their frames are
// queued, so each move already meets the new visibility. The finger stays within the button
// throughout.
TEST_F(ElementInputTest, AnElementThatBecomesUnreachableLosesItsHover)
{
    auto button = addProbe("button", 10, 10, 50, 50);
    runScript(scene, {{{fingerMove(kElementFinger, 20, 20)}},
                      {{fingerMove(kElementFinger, 21, 20)}, 16, [&button] { button->visible = 0; }},
                      {{fingerMove(kElementFinger, 22, 20)}, 16, [&button] { button->visible = 1; }}});
    // Hidden, it is left; shown again under the finger, it is entered again.
    EXPECT_EQ(log.count("button.pointerLeave"), 1);
    EXPECT_EQ(log.count("button.pointerEnter"), 2);
    EXPECT_EQ(button->hoverId, static_cast<std::int64_t>(kElementFinger));
}

// The thumb ends at x = 29 and the finger goes to 100. With keepPress the move outside neither
// releases it nor makes it left, so the later release is still delivered there, but without a
// click.
TEST_F(ElementInputTest, AnElementCanKeepItsPressWhileThePointerIsOutside)
{
    auto thumb = addProbe("thumb", 10, 10, 20, 20);
    thumb->keepPress = true;
    bool pressedOutside = false;
    runScript(scene, {{{fingerDown(kElementFinger, 15, 15)}},
                      {{fingerMove(kElementFinger, 100, 15)}},
                      {{}, 16, [&] { pressedOutside = thumb->isPressedInTree(static_cast<std::int64_t>(kElementFinger)); }},
                      {{fingerUp(kElementFinger, 100, 15)}}});
    EXPECT_TRUE(pressedOutside);
    EXPECT_EQ(thumb->lastX, 100) << "the release outside still reaches it";
    EXPECT_EQ(log.count("thumb.pointerUp"), 1);
    EXPECT_EQ(log.count("thumb.click"), 0) << "released outside: no click";
    EXPECT_EQ(log.count("thumb.pointerLeave"), 1) << "only the lifted finger leaves";
}

// Goes through the real path: the window is resized, the engine announces the new logical size,
// and the elements lay themselves out and acknowledge it.
TEST_F(ElementInputTest, AnAnnouncedSizeChangeIsRelaidAndAcknowledged)
{
    // The fixture starts the engine with a fixed resolution. Here the logical size has to follow
    // the window, so the engine is started again in the matching mode.
    engine.shutdown();
    ASSERT_EQ(engine.init("element test", 640, 480, FullScreenMode::Windowed, FullScreenSolutionMode::MatchWindow, 0),
              0);
    std::vector<AEvent> announced;
    Element::setEventObserverHook([&announced](const AEvent& event, Engine*) {
        if (event.type == AEventType::LogicalSizeChanged)
            announced.push_back(event);
    });
    const auto resize = [] {
        int count = 0;
        SDL_Window** windows = SDL_GetWindows(&count);
        if (windows && count > 0)
            SDL_SetWindowSize(windows[0], 800, 600);
        // SDL hands over the array of windows to be freed by the caller; the windows themselves
        // stay alive.
        SDL_free(windows);
    };
    // The resize happens after the first frame's poll, so the announcement comes with a later one.
    // The empty frames leave time for it and would also reveal a repeated record.
    runScript(scene, {{{}, 16, resize}, {}, {}, {}, {}});
    // The engine repeats the record every frame until it is acknowledged.
    ASSERT_EQ(announced.size(), 1u);
    // A record from the engine carries a serial above 0, unlike the handmade size change in the
    // test of the logical size, which uses 0.
    EXPECT_GT(announced[0].id, 0u);
    // Compared with the announced size and not with 800 by 600, so the check holds for whatever
    // size the window really got.
    EXPECT_EQ(scene->lastRelayoutWidth, announced[0].x);
    EXPECT_EQ(scene->lastRelayoutHeight, announced[0].y);
    EXPECT_EQ(log.count("scene.relayout"), 1);
}

}  // namespace

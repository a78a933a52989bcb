// Item's input through the element loop with real events and a fake clock:
// the tap radius of a finger, the long press, the right click and drops.
#include "element/ElementLoopFixture.h"

#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>

namespace {

using namespace ElementTest;
namespace Flags = ElementFlags;

constexpr std::uint64_t kItemFinger = 7;

// The tests send scripted events through a scene that records what reaches it, and read the
// outcome from the flags the item raises in each frame. Tests with several cases build a new scene
// for each, so no item or press is carried over.
class ItemInputTest : public ElementLoopTest {
protected:
    void SetUp() override
    {
        ElementLoopTest::SetUp();
        scene = makeProbe("scene", &log);
    }

    std::shared_ptr<Item> addItem(int x, int y, int w, int h, bool gestures = true)
    {
        auto item = std::make_shared<Item>();
        item->x = x;
        item->y = y;
        item->w = w;
        item->h = h;
        // pressGestures turns on the tap radius and the long press. Tests of plain mouse behaviour
        // pass false.
        item->pressGestures = gestures;
        scene->addChild(item);
        return item;
    }

    // Runs the frames and returns the bits `item` raised in each of them.
    std::vector<std::uint32_t> runCollecting(const std::shared_ptr<Item>& item, std::vector<ScriptFrame> frames)
    {
        // Shared, because the action of every frame keeps its own copy of the pointer and they
        // must all append to one list.
        auto raised = std::make_shared<std::vector<std::uint32_t>>();
        for (ScriptFrame& frame : frames) {
            // The script's own action is saved in the capture before it is replaced, and still
            // runs, after the flags have been taken.
            frame.action = [item, raised, prior = frame.action] {
                raised->push_back(item->takeFlags());
                if (prior)
                    prior();
            };
        }
        // An action runs before the events of its frame, so the flags of one frame are collected
        // by the next. This extra empty frame collects those of the last. Three frames give four
        // entries, and without the first one raised[i] belongs to frames[i].
        frames.push_back({{}, 16, [item, raised] { raised->push_back(item->takeFlags()); }});
        runScript(scene, frames);
        raised->erase(raised->begin());  // taken before the first frame
        return *raised;
    }

    // Counts frames, not events: a bit raised twice within one frame counts once.
    static int framesWith(const std::vector<std::uint32_t>& raised, std::uint32_t bit)
    {
        return static_cast<int>(std::count_if(raised.begin(), raised.end(), [bit](std::uint32_t f) { return f & bit; }));
    }
    static std::uint32_t all(const std::vector<std::uint32_t>& raised)
    {
        std::uint32_t bits = 0;
        for (const std::uint32_t f : raised)
            bits |= f;
        return bits;
    }

    // `count` frames of `step` milliseconds with no events.
    static void hold(std::vector<ScriptFrame>& frames, int count, std::uint64_t step)
    {
        for (int i = 0; i < count; ++i)
            frames.push_back({{}, step});
    }

    // Declared before the scene, which holds a pointer to it: members are destroyed in reverse
    // order, so the log outlives the probe.
    CallLog log;
    std::shared_ptr<Probe> scene;
};

TEST_F(ItemInputTest, TheTapRadiusIsAQuarterOfTheShorterSideAtMostTwelve)
{
    struct Case {
        int w;
        int h;
        int radius;
    };
    // 40 / 4 = 10. The shorter side of 60 would give 15 and is capped at 12, and 3 / 4 is cut to
    // 0. A zero or negative side gives 0, never a negative radius.
    for (const Case& c : {Case{40, 40, 10}, Case{100, 60, 12}, Case{3, 100, 0}, Case{0, 50, 0}, Case{50, -4, 0}}) {
        Item item;
        item.w = c.w;
        item.h = c.h;
        EXPECT_EQ(item.tapRadius(), c.radius) << c.w << " x " << c.h;
    }
}

TEST_F(ItemInputTest, AFingerDragsOnlyOnceItLeavesTheTapRadiusAndTheMouseAtOnePixel)
{
    struct Case {
        const char* what;
        bool mouse;
        bool gestures;
        int moved;
        bool drags;
    };
    // The radius itself still belongs to the tap, so 12 does not drag and 13 does. The mouse drags
    // after one pixel even with gestures on, and so does a finger when they are off.
    const Case cases[] = {
        {"finger inside the radius", false, true, 10, false},
        {"finger on the radius", false, true, 12, false},
        {"finger past the radius", false, true, 13, true},
        {"finger without gestures", false, false, 1, true},
        {"mouse", true, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene = makeProbe("scene", &log);
        auto item = addItem(100, 100, 100, 60, c.gestures);  // radius 12
        bool dragging = false;
        std::vector<ScriptFrame> frames;
        if (c.mouse) {
            frames.push_back({{mouseMove(150, 130), mouseDown(150, 130)}});
            frames.push_back({{mouseMove(150 + c.moved, 130)}});
        } else {
            frames.push_back({{fingerDown(kItemFinger, 150, 130)}});
            frames.push_back({{fingerMove(kItemFinger, 150 + c.moved, 130)}});
        }
        // Read in a frame without events, after the move has taken effect and before the lift ends
        // the drag.
        frames.push_back({{}, 16, [&] { dragging = item->isDragged(); }});
        frames.push_back({{c.mouse ? mouseUp(150 + c.moved, 130) : fingerUp(kItemFinger, 150 + c.moved, 130)}});
        const auto raised = runCollecting(item, frames);
        EXPECT_EQ(dragging, c.drags);
        // A press ends either as a drag or as a click, never as both.
        EXPECT_EQ(framesWith(raised, Flags::kClicked), c.drags ? 0 : 1);
        EXPECT_FALSE(Element::dragCapture().exists);
        // The mouse is parked away from the item so that the next case does not start with a
        // hover.
        placeMouse(kRestX, kRestY);
    }
}

TEST_F(ItemInputTest, AFingerSlidingJustOffASmallSlotStillClicksIt)
{
    struct Case {
        const char* what;
        bool gestures;
        int liftX;
        bool clicks;
    };
    // A 40 x 40 slot (radius 10) pressed 5 pixels from its right edge.
    const Case cases[] = {
        {"8 pixels off the press, outside the slot", true, 143, true},
        {"17 pixels off the press", true, 152, false},
        {"without gestures", false, 143, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene = makeProbe("scene", &log);
        auto item = addItem(100, 100, 40, 40, c.gestures);
        const auto raised = runCollecting(item, {{{fingerDown(kItemFinger, 135, 120)}},
                                                 {{fingerMove(kItemFinger, c.liftX, 120)}},
                                                 {{fingerUp(kItemFinger, c.liftX, 120)}}});
        EXPECT_EQ(framesWith(raised, Flags::kClicked), c.clicks ? 1 : 0);
        // The press must be let go in every case, whether or not it ended as a click.
        EXPECT_EQ(item->pressId, Element::kNoPointer);
    }
}

TEST_F(ItemInputTest, AFingerHeldPastTheLongPressTimeBeginsAndItsLiftEndsTheLongPress)
{
    auto item = addItem(100, 100, 40, 40);
    std::vector<ScriptFrame> frames{{{fingerDown(kItemFinger, 120, 120)}}};
    // The press is frame 0, so the 15 holds are frames 1 to 15 and at300 is 15. The frame of 1 ms
    // after them is the first to pass the limit.
    hold(frames, 15, 20);  // held 300 ms: not yet
    const std::size_t at300 = frames.size() - 1;
    frames.push_back({{}, 1});  // 301 ms
    hold(frames, 5, 20);
    frames.push_back({{fingerUp(kItemFinger, 120, 120)}});
    const auto raised = runCollecting(item, frames);
    EXPECT_EQ(framesWith(std::vector<std::uint32_t>(raised.begin(), raised.begin() + at300 + 1),
                         Flags::kLongPressBegin),
              0);
    // Compared for equality, so no other bit may be raised in the frame that begins the long
    // press.
    EXPECT_EQ(raised[at300 + 1], Flags::kLongPressBegin) << "begins at 301 ms";
    EXPECT_EQ(framesWith(raised, Flags::kLongPressBegin), 1) << "once";
    EXPECT_EQ(raised.back(), Flags::kLongPressEnd) << "the lift ends it and is no click";
}

TEST_F(ItemInputTest, AShortTouchAndAMouseClickAfterALongHoverAreClicks)
{
    auto item = addItem(100, 100, 40, 40);
    std::vector<ScriptFrame> frames{{{fingerDown(kItemFinger, 120, 120)}}};
    hold(frames, 10, 20);  // 200 ms
    frames.push_back({{fingerUp(kItemFinger, 120, 120)}});
    auto raised = runCollecting(item, frames);
    // 200 ms is below the long press time, so over the whole touch the click is the only bit
    // raised.
    EXPECT_EQ(all(raised), Flags::kClicked);

    scene = makeProbe("scene", &log);
    item = addItem(100, 100, 40, 40);
    // Hovering alone runs the press timer for a mouse, with no button held. The click that follows
    // must still be reported, unlike the lift of a finger after a long press.
    frames = {{{mouseMove(120, 120)}}};
    hold(frames, 20, 20);  // a hover of 400 ms begins a long press
    frames.push_back({{mouseDown(120, 120)}});
    frames.push_back({{mouseUp(120, 120)}});
    raised = runCollecting(item, frames);
    EXPECT_EQ(framesWith(raised, Flags::kLongPressBegin), 1);
    EXPECT_EQ(framesWith(raised, Flags::kClicked), 1) << "a mouse click always counts";
}

TEST_F(ItemInputTest, RestartingThePressTimerEndsALongPressSilentlyAndADragEndsItWithItsBit)
{
    auto item = addItem(100, 100, 40, 40);
    std::vector<ScriptFrame> frames{{{fingerDown(kItemFinger, 120, 120)}}};
    // 16 holds of 20 ms make 320 ms, so the long press has begun in the last of them.
    hold(frames, 16, 20);
    const std::size_t restart = frames.size();
    frames.push_back({{}, 16, [item] { item->restartPressTimer(); }});
    // Another 100 ms stays below the limit counted from the restart, so no second long press
    // begins before the lift.
    hold(frames, 5, 20);
    frames.push_back({{fingerUp(kItemFinger, 120, 120)}});
    auto raised = runCollecting(item, frames);
    EXPECT_EQ(framesWith(raised, Flags::kLongPressBegin), 1);
    // From the restart up to the lift no bit may appear, not even the one that ends a long press.
    // The lift itself is left out of the range and checked next.
    EXPECT_EQ(all(std::vector<std::uint32_t>(raised.begin() + restart, raised.end() - 1)), 0u);
    EXPECT_EQ(raised.back(), Flags::kClicked) << "the press is an ordinary touch again";
    EXPECT_FALSE(item->longPressActive);

    scene = makeProbe("scene", &log);
    item = addItem(100, 100, 40, 40);
    frames = {{{fingerDown(kItemFinger, 120, 120)}}};
    hold(frames, 16, 20);
    frames.push_back({{fingerMove(kItemFinger, 135, 120)}});  // 15 px: past the radius of 10
    hold(frames, 2, 20);
    frames.push_back({{fingerUp(kItemFinger, 135, 120)}});  // no capture outlives the test
    raised = runCollecting(item, frames);
    EXPECT_EQ(framesWith(raised, Flags::kLongPressBegin), 1);
    // Frame 0 is the press, frames 1 to 16 the holds and frame 17 the move, so the end is reported
    // together with the start of the drag.
    EXPECT_EQ(raised[17], Flags::kLongPressEnd) << "the drag ends it in the frame it starts";
    EXPECT_EQ(framesWith(raised, Flags::kLongPressBegin), 1) << "and it does not begin again while dragging";
    EXPECT_FALSE(Element::dragCapture().exists);
}

TEST_F(ItemInputTest, TheRightButtonOnAHoveredItemIsReportedAndConsumed)
{
    auto item = addItem(100, 100, 40, 40, false);
    // The right press on the item is frame 1. The last frame releases the left button over the
    // item first, and only then moves away and presses the right one, so it must give the click
    // alone.
    const auto raised = runCollecting(item, {{{mouseMove(120, 120)}},
                                             {{mouseDown(120, 120, 3)}},
                                             {{mouseUp(120, 120, 3), mouseDown(120, 120, 1)}},
                                             {{mouseUp(120, 120, 1), mouseMove(300, 300), mouseDown(300, 300, 3)}}});
    EXPECT_EQ(raised[1], Flags::kItemRightPressed);
    EXPECT_EQ(raised[3], Flags::kClicked) << "no right press away from the item";
    // The scene logs the events that get through to it. Three presses are sent and one is
    // consumed, which leaves two.
    const auto& seen = scene->eventTypes;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), AEventType::MouseButtonDown), 2)
        << "the right press on the item is consumed; the left one and the right one elsewhere are not";
}

TEST_F(ItemInputTest, ADropOnAnotherItemCopiesItsKindAndIndexAndADropOnItselfNothing)
{
    auto source = addItem(100, 100, 40, 40, false);
    auto target = addItem(200, 100, 40, 40, false);
    // These describe what the source carries. The drop copies them into the target's droppedKind
    // and droppedIndex, where the receiver can read them.
    source->dragSourceKind = 3;
    source->dragSourceIndex = 17;
    auto raised = runCollecting(target, {{{mouseMove(120, 120), mouseDown(120, 120)}},
                                         {{mouseMove(220, 120)}},
                                         {{mouseUp(220, 120)}}});
    // The target must raise the drop and nothing else: the button was pressed on another item, so
    // the release over it is no click.
    EXPECT_EQ(all(raised), Flags::kDropped);
    EXPECT_EQ(target->droppedKind, 3);
    EXPECT_EQ(target->droppedIndex, 17);

    placeMouse(kRestX, kRestY);
    // Five pixels are enough to start a mouse drag, but the release is still over the source. The
    // drag rules out the click, and the item is no target for itself, so droppedKind stays at -1.
    raised = runCollecting(source, {{{mouseMove(120, 120), mouseDown(120, 120)}},
                                    {{mouseMove(125, 120)}},
                                    {{mouseUp(125, 120)}}});
    EXPECT_EQ(all(raised), 0u) << "neither a drop nor a click";
    EXPECT_EQ(source->droppedKind, -1);
}

}  // namespace

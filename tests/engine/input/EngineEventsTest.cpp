// The event pump of a running engine (offscreen video): platform events
// pushed into SDL's queue come out as AEvent records in logical coordinates.
// The window letterboxes an 800 x 600 logical screen: viewport
// {160, 0, 960, 720}, so window (160 + 1.2 x, 1.2 y) is logical (x, y) and
// the mouse's resting place (0, 0) lies in a bar.
#include "engine/core/EngineBase.h"

#include "EngineTestSupport.h"
#include "PlatformEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace PlatformEvents;
using EngineTest::engineWindow;

// Drives a real engine by queueing hand-made SDL events, running one poll, and comparing the
// records that come out, or the input state left behind, with exact expectations. Each test gets
// its own engine, started in a fixture's SetUp; the base fixture then resizes the window and
// acknowledges the change so that later polls begin quiet. The derived fixture starts with a
// logical screen that follows the window's shape and leaves size changes unacknowledged, because
// their repetition is what it examines. A poll both pumps the platform and replaces the record
// queue, so the number and order of polls matter in every test.
constexpr std::uint64_t kSteps(std::int64_t steps)
{
    // The id field is unsigned, so a negative step count wraps modulo 2^64: -1 becomes the largest
    // 64-bit value. Casting the expectation the same way makes the two comparable.
    return static_cast<std::uint64_t>(steps);
}

class EngineEventsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(start(FullScreenSolutionMode::FixedResolution), 0);
        // The resize has to follow the start, since it needs the engine's window. It turns the 4:3
        // picture into one with a 160 pixel bar on either side, which the bar cases rely on.
        ASSERT_TRUE(SDL_SetWindowSize(engineWindow(), 1280, 720));
        // The resize comes with a safe-area change, which is announced.
        acknowledgeSizeChanges(poll());
        // The mouse rests in a bar, so no closing pointer record is due either. Anything left here
        // would show up as an extra record in the exact comparisons of the tests.
        ASSERT_TRUE(poll().empty());
    }

    // A size record carries its serial in id and the new size in x and y; all three must be handed
    // back, or the engine repeats the record in later polls.
    void acknowledgeSizeChanges(const std::vector<AEvent>& records)
    {
        for (const AEvent& event : records) {
            if (event.type == AEventType::LogicalSizeChanged)
                engine.acknowledgeLogicalSize(static_cast<std::uint32_t>(event.id), event.x, event.y);
        }
    }

    int start(FullScreenSolutionMode solutionMode)
    {
        int width = 800;
        int height = 600;
        return engine.init("events test", width, height, FullScreenMode::Windowed, solutionMode, 0);
    }

    // Takes the event by value because SDL_PushEvent wants a non-const pointer; SDL copies the
    // event into its queue, so the local may die on return. A failed ASSERT leaves only this
    // helper, not the calling test.
    static void push(SDL_Event event) { ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError(); }

    // One poll, and every record it queued, oldest first.
    std::vector<AEvent> poll()
    {
        engine.pollEvents();
        std::vector<AEvent> records;
        AEvent record;
        // pollEvent returns the count before it takes a record, so the last record still yields 1
        // and is kept; 0 means that nothing was written to the output.
        while (engine.pollEvent(record) > 0)
            records.push_back(record);
        return records;
    }

    EngineBase engine;
};

TEST_F(EngineEventsTest, PlatformEventsBecomeRecordsInLogicalCoordinates)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> pushed;
        std::vector<AEvent> expected;
    };
    const std::uint64_t mouse = kMousePointerId;
    // Positions follow from the viewport: window (280, 60) gives ((280 - 160) / 1.2, 60 / 1.2) =
    // (100, 50), and (1119, 719) gives 799.17 and 599.17, cut to the last logical pixel (799,
    // 599). Where a record is still due for a point in a bar, it carries -1, -1. Wheel steps have
    // the opposite sign to SDL's: 2.0 becomes -2, -1.6 becomes 2, and 0.3 still counts as a whole
    // step, -1. Finger positions are fractions of the window, hence the divisions by 1280 and 720.
    const Case cases[] = {
        {"quit and close button: both a close request",
         {ofType(SDL_EVENT_QUIT), windowEvent(SDL_EVENT_WINDOW_CLOSE_REQUESTED, engineWindow())},
         {record(2049, 0, 0, 0), record(2049, 0, 0, 0)}},
        {"keys carry the scancode and the repeat flag",
         {key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_Q, false), key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_Q, true),
          key(SDL_EVENT_KEY_UP, SDL_SCANCODE_Q, false)},
         {record(768, SDL_SCANCODE_Q, 0, 0, 0), record(768, SDL_SCANCODE_Q, 0, 0, 1),
          record(769, SDL_SCANCODE_Q, 0, 0, 0)}},
        {"motion inside, motion in a bar", {mouseMotion(280, 60), mouseMotion(100, 60)}, {record(1024, mouse, 100, 50)}},
        {"a press inside moves the pointer first",
         {mouseButton(SDL_EVENT_MOUSE_BUTTON_DOWN, 1, 1119, 719)},
         {record(1024, mouse, 799, 599), record(1025, 1, 799, 599)}},
        {"a release in a bar has no place", {mouseButton(SDL_EVENT_MOUSE_BUTTON_UP, 3, 50, 60)}, {record(1026, 3, -1, -1)}},
        {"wheel amounts round, a fraction of a notch is a step, horizontal is ignored",
         {wheel(0, 0.3f, 280, 60), wheel(0, 2.0f, 280, 60), wheel(0, -1.6f, 280, 60), wheel(0, -0.2f, 50, 60),
          wheel(1.0f, 0, 280, 60)},
         {record(1027, kSteps(-1), 100, 50), record(1027, kSteps(-2), 100, 50), record(1027, kSteps(2), 100, 50),
          record(1027, kSteps(1), -1, -1)}},
        {"a finger inside: motion first, then down and up",
         {finger(SDL_EVENT_FINGER_DOWN, 7, 280.0f / 1280, 60.0f / 720),
          finger(SDL_EVENT_FINGER_UP, 7, 280.0f / 1280, 60.0f / 720)},
         {record(1794, 7, 100, 50), record(1792, 7, 100, 50), record(1794, 7, 100, 50), record(1793, 7, 100, 50)}},
        {"a finger in a bar: no motion, down and up without a place",
         {finger(SDL_EVENT_FINGER_DOWN, 8, 0.01f, 0.5f), finger(SDL_EVENT_FINGER_MOTION, 8, 0.02f, 0.5f),
          finger(SDL_EVENT_FINGER_UP, 8, 0.01f, 0.5f)},
         {record(1792, 8, -1, -1), record(1793, 8, -1, -1)}},
        {"a cancelled finger has no place", {finger(SDL_EVENT_FINGER_CANCELED, 9, 0.5f, 0.5f)}, {record(1795, 9, -1, -1)}},
        {"window, focus and lifecycle-free events make no record",
         {windowEvent(SDL_EVENT_WINDOW_MOVED, engineWindow()), windowEvent(SDL_EVENT_WINDOW_FOCUS_LOST, engineWindow()),
          windowEvent(SDL_EVENT_WINDOW_FOCUS_GAINED, engineWindow()), ofType(SDL_EVENT_KEYMAP_CHANGED)},
         {}},
    };
    // All cases run on one engine, so each poll must take everything its case pushed or the rest
    // would spill into the next comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SDL_Event& event : c.pushed)
            push(event);
        EXPECT_EQ(poll(), c.expected);
    }
}

TEST_F(EngineEventsTest, ThePointerPositionStaysWhereItLeftTheLogicalScreen)
{
    push(mouseMotion(280, 60));
    poll();
    push(mouseMotion(100, 60));
    push(mouseButton(SDL_EVENT_MOUSE_BUTTON_DOWN, 1, 50, 60));
    // Window x 1200 lies in the right-hand bar, which starts at 160 + 960 = 1120; the two events
    // before it lie in the left one. None of the three may replace the stored (100, 50).
    push(wheel(0, 1.0f, 1200, 60));
    poll();
    int x = 0;
    int y = 0;
    engine.getMousePosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
}

TEST_F(EngineEventsTest, AFingerCarryingTheMousePointerIdMovesThePointer)
{
    int before = 0;
    int y = 0;
    engine.getMousePosition(before, y);
    // This finger lands on logical (100, 50), so a wrong adoption would show as a changed x.
    push(finger(SDL_EVENT_FINGER_MOTION, 5, 280.0f / 1280, 60.0f / 720));
    poll();
    int x = 0;
    engine.getMousePosition(x, y);
    EXPECT_EQ(x, before) << "an ordinary finger is not the pointer";

    // The same kind of event, but with the mouse's id: window (400, 120) becomes ((400 - 160) /
    // 1.2, 120 / 1.2) = (200, 100).
    push(finger(SDL_EVENT_FINGER_DOWN, kMousePointerId, 400.0f / 1280, 120.0f / 720));
    poll();
    engine.getMousePosition(x, y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
}

TEST_F(EngineEventsTest, EveryPollEndsWithThePointerWhileItRestsOnTheScreen)
{
    // Warping moves SDL's own mouse position, which a pushed motion event does not. That is why
    // the closing pointer record appears here and not in the tests that only push events.
    SDL_WarpMouseInWindow(engineWindow(), 280, 60);
    std::vector<AEvent> records = poll();
    ASSERT_FALSE(records.empty());
    // The last argument marks the record as synthetic, telling it apart from a motion the platform
    // reported. Only the final record is compared, as the warp may bring a real motion before it.
    const AEvent pointer = record(1024, kMousePointerId, 100, 50, 0, 1);
    EXPECT_EQ(records.back(), pointer);

    // Nothing happened: the pointer record alone.
    EXPECT_EQ(poll(), std::vector<AEvent>{pointer});
    EXPECT_EQ(poll(), std::vector<AEvent>{pointer});

    SDL_WarpMouseInWindow(engineWindow(), 50, 60);
    records = poll();
    for (const AEvent& event : records)
        EXPECT_EQ(event.synthetic, 0) << "no pointer record while the pointer is in a bar";
}

TEST_F(EngineEventsTest, RecordsNotTakenAreGoneAfterTheNextPoll)
{
    push(key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A, false));
    engine.pollEvents();
    // A record pushed by hand joins the one made from the key, giving two. The next poll drops
    // both before it pumps, and finds no new platform events.
    engine.pushEvent(record(2049, 0, 0, 0));
    EXPECT_EQ(engine.getQueuedEventCount(), 2);
    EXPECT_TRUE(poll().empty());
}

TEST_F(EngineEventsTest, TheQueueHandsRecordsOutOldestFirst)
{
    AEvent untouched = record(1, 2, 3, 4);
    AEvent event = untouched;
    EXPECT_EQ(engine.pollEvent(event), 0);
    EXPECT_EQ(event, untouched) << "an empty queue leaves the output alone";

    for (int id = 1; id <= 3; ++id)
        engine.pushEvent(record(768, static_cast<std::uint64_t>(id), 0, 0));
    for (int id = 1; id <= 3; ++id) {
        // With three records queued the calls return 3, 2 and 1: the record being handed out is
        // still counted.
        EXPECT_EQ(engine.pollEvent(event), 4 - id) << "the count before the call";
        EXPECT_EQ(event.id, static_cast<std::uint64_t>(id));
    }
    EXPECT_EQ(engine.getQueuedEventCount(), 0);
}

TEST_F(EngineEventsTest, AStartUpEndsWithNothingQueued)
{
    EXPECT_EQ(engine.getQueuedEventCount(), 0);
    push(key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_SPACE, false));
    // The two checks below cover different queues: the count shows that no record was made, the
    // empty poll that the key is not still waiting in SDL's queue.
    engine.pollAndDiscardEvents();
    EXPECT_EQ(engine.getQueuedEventCount(), 0);
    EXPECT_TRUE(poll().empty()) << "the key was taken from the platform and dropped";
}

TEST_F(EngineEventsTest, InputStateQueriesRefuseValuesOutsideTheirRange)
{
    // SDL has 512 scancodes, so 512 is the first index past the end.
    for (int scancode : {-1, 512, 100000})
        EXPECT_FALSE(engine.isKeyPressed(scancode)) << scancode;
    // SDL numbers buttons from 1 and keeps button n as bit n - 1 of a 32-bit mask, so 0 and 33 are
    // the nearest values without a bit.
    for (int button : {-1, 0, 33, 64})
        EXPECT_FALSE(engine.isMouseButtonPressed(button)) << button;
    EXPECT_FALSE(engine.isKeyPressed(SDL_SCANCODE_A));
    EXPECT_TRUE(engine.getTouchFingers().empty()) << "no touch device offscreen";
}

TEST_F(EngineEventsTest, HeldKeysButtonsAndFingersFollowThePumpedEvents)
{
    // Pushed events do not alter SDL's own keyboard and mouse tables, so the answers below can
    // only come from what the engine notes while it pumps.
    push(key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_LSHIFT, false));
    push(key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP, false));
    push(key(SDL_EVENT_KEY_UP, SDL_SCANCODE_UP, false));
    push(mouseButton(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_RIGHT, 640.0f, 360.0f));
    push(finger(SDL_EVENT_FINGER_DOWN, 7, 0.5f, 0.5f));
    push(finger(SDL_EVENT_FINGER_DOWN, 8, 0.5f, 0.5f));
    push(finger(SDL_EVENT_FINGER_MOTION, 7, 0.625f, 0.25f));
    push(finger(SDL_EVENT_FINGER_UP, 8, 0.5f, 0.5f));
    push(finger(SDL_EVENT_FINGER_MOTION, 9, 0.5f, 0.5f));  // never went down here
    poll();

    EXPECT_TRUE(engine.isKeyPressed(SDL_SCANCODE_LSHIFT));
    EXPECT_FALSE(engine.isKeyPressed(SDL_SCANCODE_UP)) << "released in the same poll";
    EXPECT_TRUE(engine.isMouseButtonPressed(3));
    EXPECT_FALSE(engine.isMouseButtonPressed(1));
    const std::vector<AEvent> fingers = engine.getTouchFingers();
    ASSERT_EQ(fingers.size(), 1u);
    // Finger 7 is listed at its last position, not where it went down: (0.625 x 1280 - 160) / 1.2
    // = 533.3 and 0.25 x 720 / 1.2 = 150. Finger 8 was lifted, and finger 9 moved without a press,
    // so neither is listed.
    EXPECT_EQ(fingers[0], record(AEventType::FingerMotion, 7, 533, 150));

    push(mouseButton(SDL_EVENT_MOUSE_BUTTON_UP, SDL_BUTTON_RIGHT, 640.0f, 360.0f));
    poll();
    EXPECT_FALSE(engine.isMouseButtonPressed(3));
    EXPECT_TRUE(engine.isKeyPressed(SDL_SCANCODE_LSHIFT)) << "held across polls";
}

TEST_F(EngineEventsTest, FocusLossAnInputResetAndARestartForgetEverythingHeld)
{
    // Holds one input of each kind; the check on the key guards against a later "nothing held"
    // passing only because nothing was ever held.
    const auto holdAll = [&] {
        push(key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A, false));
        push(mouseButton(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_LEFT, 640.0f, 360.0f));
        push(finger(SDL_EVENT_FINGER_DOWN, 3, 0.5f, 0.5f));
        poll();
        ASSERT_TRUE(engine.isKeyPressed(SDL_SCANCODE_A));
    };
    const auto expectNothingHeld = [&](const char* after) {
        EXPECT_FALSE(engine.isKeyPressed(SDL_SCANCODE_A)) << after;
        EXPECT_FALSE(engine.isMouseButtonPressed(1)) << after;
        EXPECT_TRUE(engine.getTouchFingers().empty()) << after;
    };

    holdAll();
    push(windowEvent(SDL_EVENT_WINDOW_FOCUS_GAINED, engineWindow()));
    // The loss is pushed last, so the poll ends with the window out of focus.
    push(windowEvent(SDL_EVENT_WINDOW_FOCUS_LOST, engineWindow()));
    poll();
    expectNothingHeld("focus loss");

    holdAll();
    // No poll follows: the reset must take effect at once.
    engine.clearHeldInput();
    expectNothingHeld("input reset");

    // A restart begins, like the platform's own tables, with nothing held:
    // the releases of the last session never come.
    holdAll();
    engine.teardown();
    // The same engine object is started again, and no poll runs before the check, so the held
    // state must already be gone when init returns.
    ASSERT_EQ(start(FullScreenSolutionMode::FixedResolution), 0);
    expectNothingHeld("restart");
}

// ---- The logical-size change protocol ----

class LogicalSizeProtocolTest : public EngineEventsTest {
protected:
    // Replaces the base set-up without calling it: the window keeps its starting size and nothing
    // is acknowledged, so serials can be counted from 1.
    void SetUp() override
    {
        ASSERT_EQ(start(FullScreenSolutionMode::KeepAspect), 0);
    }

    // Each call is a full poll that throws other records away, so calling it twice in a row shows
    // what the engine repeats.
    std::vector<AEvent> sizeRecords()
    {
        std::vector<AEvent> sizes;
        for (const AEvent& event : poll()) {
            if (event.type == AEventType::LogicalSizeChanged)
                sizes.push_back(event);
        }
        return sizes;
    }

    static void pushLifecycle(Uint32 type)
    {
        // SDL_PushEvent returns false for an event that a filter drops. The engine still has to
        // notice the change of state, as the background test depends on it.
        SDL_Event event = ofType(type);
        EXPECT_FALSE(SDL_PushEvent(&event)) << "the engine's filter keeps lifecycle events out of the queue";
    }
};

TEST_F(LogicalSizeProtocolTest, AChangeIsRepeatedUntilExactlyAcknowledged)
{
    EXPECT_TRUE(sizeRecords().empty());
    ASSERT_TRUE(SDL_SetWindowSize(engineWindow(), 1280, 720));
    // The resize and the safe-area change that comes with it are announced
    // once each, with rising serials.
    const std::vector<AEvent> announced = sizeRecords();
    ASSERT_FALSE(announced.empty());
    for (std::size_t i = 0; i < announced.size(); ++i) {
        // The logical height stays 600 and the width follows the window: 600 x 1280 / 720 =
        // 1066.7, rounded to 1067.
        EXPECT_EQ(announced[i], record(2048, i + 1, 1067, 600)) << i;
    }
    const AEvent latest = announced.back();
    EXPECT_EQ(sizeRecords(), std::vector<AEvent>{latest}) << "the latest again while not acknowledged";

    struct Acknowledgement {
        const char* name;
        std::uint64_t serial;
        int width, height;
    };
    // Each entry is wrong in the serial or in the size alone, so both must match. Accepting a
    // serial not yet sent would silence a change before the game had heard of it.
    const Acknowledgement ignored[] = {{"serial 0", 0, 1067, 600},
                                       {"an older serial", latest.id - 1, 1067, 600},
                                       {"a serial not yet sent", latest.id + 1, 1067, 600},
                                       {"the old size", latest.id, 800, 600}};
    for (const Acknowledgement& a : ignored) {
        engine.acknowledgeLogicalSize(static_cast<std::uint32_t>(a.serial), a.width, a.height);
        EXPECT_EQ(sizeRecords(), std::vector<AEvent>{latest}) << a.name;
    }
    engine.acknowledgeLogicalSize(static_cast<std::uint32_t>(latest.id), 1067, 600);
    EXPECT_TRUE(sizeRecords().empty());
}

TEST_F(LogicalSizeProtocolTest, ASafeAreaChangeIsAnnouncedAtTheSameSize)
{
    push(windowEvent(SDL_EVENT_WINDOW_SAFE_AREA_CHANGED, engineWindow()));
    EXPECT_EQ(sizeRecords(), std::vector<AEvent>{record(2048, 1, 800, 600)});
    push(windowEvent(SDL_EVENT_WINDOW_SAFE_AREA_CHANGED, engineWindow()));
    // Serial 1 was never acknowledged, yet only serial 2 arrives: a newer change takes the place
    // of the older one instead of queueing behind it.
    EXPECT_EQ(sizeRecords(), std::vector<AEvent>{record(2048, 2, 800, 600)}) << "a new serial, sent once";
}

TEST_F(LogicalSizeProtocolTest, AResizeInTheBackgroundIsAnnouncedBackInTheForeground)
{
    pushLifecycle(SDL_EVENT_DID_ENTER_BACKGROUND);
    EXPECT_TRUE(sizeRecords().empty());
    ASSERT_TRUE(SDL_SetWindowSize(engineWindow(), 1280, 720));
    EXPECT_TRUE(sizeRecords().empty()) << "nothing is announced while drawing is impossible";
    EXPECT_TRUE(engine.isSizeChangePending());
    int width = 0;
    int height = 0;
    // The new size is already in force while its announcement is held back, so a query can be
    // ahead of the records.
    engine.getLogicalSize(width, height);
    EXPECT_EQ(width, 1067);

    pushLifecycle(SDL_EVENT_DID_ENTER_FOREGROUND);
    const std::vector<AEvent> announced = sizeRecords();
    ASSERT_EQ(announced.size(), 1u) << "the latest change only";
    // Serial 0 is never accepted as an acknowledgement, so a record carrying it could not be
    // silenced.
    EXPECT_NE(announced[0].id, 0u);
    EXPECT_EQ(announced[0].x, 1067);
    EXPECT_EQ(announced[0].y, 600);
    // Once announced, the held-back change follows the usual rule: the same record in each poll
    // until its serial and size are returned.
    EXPECT_EQ(sizeRecords(), announced);
    engine.acknowledgeLogicalSize(static_cast<std::uint32_t>(announced[0].id), 1067, 600);
    EXPECT_TRUE(sizeRecords().empty());
}

}  // namespace

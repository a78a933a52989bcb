// The application lifecycle of a running engine (offscreen video): the
// platform reports background and foreground switches, possibly on its own
// thread, through the engine's event filter; the next poll applies them to
// the render gate and the controller input.
#include "engine/Engine.h"
#include "engine/core/EngineBase.h"

#include "EngineTestSupport.h"
#include "PlatformEvents.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using PlatformEvents::key;
using PlatformEvents::ofType;

// Pushes lifecycle events on another thread, as a mobile platform does.
void pushFromPlatformThread(std::vector<Uint32> types)
{
    // SDL runs the event filter on the thread that pushes the event, so the filter code really
    // executes away from the test's thread. The lambda holds its own copy of the list.
    std::thread platform([types] {
        for (Uint32 type : types) {
            SDL_Event event = ofType(type);
            SDL_PushEvent(&event);
        }
    });
    // Joining here means that every event has passed the filter before the caller goes on, so the
    // checks that follow do not depend on timing.
    platform.join();
}

class EngineLifecycleTest : public testing::Test {
protected:
    void SetUp() override
    {
        // These are variables because EngineBase::init writes the final size back through them.
        int width = 800;
        int height = 600;
        ASSERT_EQ(engine.init("lifecycle test", width, height, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
    }

    // Counts the resets of the controller input. Tests compare it with an earlier reading, since
    // only the difference shows how many suspensions and resumptions took effect.
    std::uint64_t resetSerial() { return engine.getControllerInput().getResetSerial(); }

    EngineBase engine;
};

TEST_F(EngineLifecycleTest, TheFilterKeepsLifecycleAndLowMemoryEventsOutOfTheQueue)
{
    for (Uint32 type : {SDL_EVENT_TERMINATING, SDL_EVENT_LOW_MEMORY, SDL_EVENT_WILL_ENTER_BACKGROUND,
                        SDL_EVENT_DID_ENTER_BACKGROUND, SDL_EVENT_WILL_ENTER_FOREGROUND,
                        SDL_EVENT_DID_ENTER_FOREGROUND}) {
        SDL_Event event = ofType(type);
        // SDL_PushEvent returns false when the filter drops an event. The key event below is the
        // counterpart: it must get through, or the filter would be swallowing ordinary input too.
        EXPECT_FALSE(SDL_PushEvent(&event)) << type;
    }
    SDL_Event keyDown = key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A, false);
    EXPECT_TRUE(SDL_PushEvent(&keyDown));
}

TEST_F(EngineLifecycleTest, LowMemoryChangesNothing)
{
    ASSERT_TRUE(engine.prepareFrame());
    const std::uint64_t serial = resetSerial();
    pushFromPlatformThread({SDL_EVENT_LOW_MEMORY});
    EXPECT_TRUE(engine.isFramePrepared());
    EXPECT_TRUE(engine.canRender());
    EXPECT_TRUE(engine.prepareFrame());
    EXPECT_EQ(resetSerial(), serial);
}

TEST_F(EngineLifecycleTest, ABackgroundRoundTripStopsDrawingUntilThePollAfterTheReturn)
{
    ASSERT_TRUE(engine.prepareFrame());
    const std::uint64_t serial = resetSerial();

    pushFromPlatformThread({SDL_EVENT_WILL_ENTER_BACKGROUND, SDL_EVENT_DID_ENTER_BACKGROUND});
    // No poll has run since the push, so this state can only come from the filter itself. Closing
    // the gate cannot wait for a poll, because drawing has to stop as soon as the platform
    // announces the switch.
    EXPECT_FALSE(engine.isFramePrepared()) << "the switch withdraws the prepared frame at once";
    EXPECT_FALSE(engine.canRender());

    // In the background the frame start still polls, but prepares nothing.
    SDL_Event keyDown = key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A, false);
    ASSERT_TRUE(SDL_PushEvent(&keyDown));
    EXPECT_FALSE(engine.prepareFrame());
    AEvent first;
    // The key reaches the engine's own event list even though prepareFrame returned false, which
    // shows that polling went on in the background.
    ASSERT_GT(engine.pollEvent(first), 0);
    EXPECT_EQ(first.type, AEventType::KeyDown);
    EXPECT_EQ(resetSerial(), serial + 1) << "controller input suspended once for two background events";
    EXPECT_FALSE(engine.getControllerInput().isWindowFocused());

    pushFromPlatformThread({SDL_EVENT_WILL_ENTER_FOREGROUND});
    EXPECT_FALSE(engine.prepareFrame()) << "only the did-enter event returns to the foreground";
    EXPECT_EQ(resetSerial(), serial + 1) << "a second suspension does nothing";

    pushFromPlatformThread({SDL_EVENT_DID_ENTER_FOREGROUND});
    // Leaving the foreground acts at once, but returning is only recorded. The gate opens when a
    // poll on the engine's side applies the pending transition.
    EXPECT_FALSE(engine.canRender()) << "the return waits for the next poll";
    EXPECT_TRUE(engine.isTransitionPending());
    // prepareFrame polls before it consults the gate, so this one call both applies the return and
    // prepares a frame.
    EXPECT_TRUE(engine.prepareFrame());
    EXPECT_FALSE(engine.isTransitionPending());
    // One suspension and one resumption make two resets over the whole round trip, although four
    // lifecycle events were pushed.
    EXPECT_EQ(resetSerial(), serial + 2) << "controller input resumed";
    EXPECT_TRUE(engine.getControllerInput().isWindowFocused());
}

TEST_F(EngineLifecycleTest, BackgroundAndForegroundWithinOneFrameDrawsAgainAtTheNextPoll)
{
    const std::uint64_t serial = resetSerial();
    pushFromPlatformThread({SDL_EVENT_DID_ENTER_BACKGROUND, SDL_EVENT_DID_ENTER_FOREGROUND});
    // Even with the foreground event already in, the earlier background event keeps the gate
    // closed until a poll.
    EXPECT_FALSE(engine.canRender());
    EXPECT_TRUE(engine.prepareFrame());
    // Applying both switches would have raised the serial by 2. The poll looks at the final state
    // only, so it rises by 1.
    EXPECT_EQ(resetSerial(), serial + 1) << "only the last switch reaches the controller input";
}

TEST_F(EngineLifecycleTest, TerminatingIsABackgroundSwitch)
{
    pushFromPlatformThread({SDL_EVENT_TERMINATING});
    EXPECT_FALSE(engine.prepareFrame());
    EXPECT_FALSE(engine.canRender());
}

// ---- The facade's application flags ----

class EngineApplicationEventTest : public testing::Test {
protected:
    // The facade is a singleton that outlives the test, so the flags set here would leak into
    // later tests. The quit request and the background state are separate flags and each needs its
    // own reset.
    void TearDown() override
    {
        engine.clearQuitRequest();
        engine.onApplicationEvent(ofType(SDL_EVENT_DID_ENTER_FOREGROUND));
    }

    Engine& engine = Engine::getInstance();
};

TEST_F(EngineApplicationEventTest, ApplicationEventsSetTheQuitAndBackgroundFlags)
{
    struct Case {
        Uint32 type;
        int result;
        bool foregroundAfter;
        bool quitAfter;
    };
    // The rows run in order on one engine, so each expected state builds on the rows before it.
    // WILL_ENTER_FOREGROUND leaves the foreground flag false because the background row above it
    // still applies. The result is 1 for an event the facade passes on and 0 for one it handles.
    // The last row sets the quit flag without touching the foreground flag.
    const Case cases[] = {
        {SDL_EVENT_KEY_DOWN, 1, true, false},
        {SDL_EVENT_LOW_MEMORY, 0, true, false},
        {SDL_EVENT_WILL_ENTER_BACKGROUND, 0, false, false},
        {SDL_EVENT_WILL_ENTER_FOREGROUND, 0, false, false},
        {SDL_EVENT_DID_ENTER_FOREGROUND, 0, true, false},
        {SDL_EVENT_DID_ENTER_BACKGROUND, 0, false, false},
        {SDL_EVENT_DID_ENTER_FOREGROUND, 0, true, false},
        {SDL_EVENT_TERMINATING, 0, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.onApplicationEvent(ofType(c.type)), c.result) << c.type;
        EXPECT_EQ(engine.isForeground(), c.foregroundAfter) << c.type;
        EXPECT_EQ(engine.isQuitRequested(), c.quitAfter) << c.type;
    }
    EXPECT_FALSE(engine.canRender()) << "nothing is drawn after the termination notice";
}

TEST_F(EngineApplicationEventTest, ActionSlotsOutsideTheTableAreNeverPressed)
{
    // 256 + 10 would become 10 if the number were cut to eight bits, so it must be rejected by its
    // full value. Slot 10 itself is checked separately below.
    for (int action : {-1, 39, 256, 256 + 10})
        EXPECT_FALSE(engine.consumeActionPressed(action)) << action;
    EXPECT_FALSE(engine.consumeActionPressed(10));
}

}  // namespace

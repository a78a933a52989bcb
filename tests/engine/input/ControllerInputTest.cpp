// Gamepad controller state driven by SDL virtual gamepads (no window):
// adoption of a pad after it was seen at rest, the action slots with their
// edges, chords, taps, trigger and run hysteresis, right-stick directions,
// auto-repeat and the shoulder gesture on a test clock, removal of pads and
// focus changes.
#include "engine/input/ControllerInput.h"
#include "engine/input/ControllerSticks.h"

#include "VirtualGamepad.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_init.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using EngineTest::VirtualGamepad;

constexpr SDL_GamepadButton kSouth = SDL_GAMEPAD_BUTTON_SOUTH;
constexpr SDL_GamepadButton kEast = SDL_GAMEPAD_BUTTON_EAST;
constexpr SDL_GamepadButton kBack = SDL_GAMEPAD_BUTTON_BACK;
constexpr SDL_GamepadButton kLeftShoulder = SDL_GAMEPAD_BUTTON_LEFT_SHOULDER;
constexpr SDL_GamepadButton kRightShoulder = SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER;
constexpr SDL_GamepadButton kDpadDown = SDL_GAMEPAD_BUTTON_DPAD_DOWN;

// Runs the controller input on real SDL events. A test changes the state of a virtual pad, calls
// poll() and then asks which slots are held, pressed or released. Time comes from `now` rather
// than a real clock, so the timing tests give exact results.
class ControllerInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
        ASSERT_TRUE(input.enableGamepads());
    }

    void TearDown() override
    {
        // The order matters: gamepads are disabled while the virtual pads still exist, and the
        // pads go while the SDL subsystem is still running. The flush comes last so that leftover
        // events do not reach the next test's first poll.
        input.disableGamepads();
        pads.clear();
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }

    // One event-pump poll as the engine runs it, `step` milliseconds after
    // the previous one.
    void poll(std::uint64_t step = 16)
    {
        // Comes before the events so that the edges seen after poll() belong to this poll alone.
        input.beginFrame();
        // Turns the state set on the virtual pads into queued events for the loop below.
        SDL_UpdateJoysticks();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            EXPECT_FALSE(input.handleEvent(event));
        // A step of 0 leaves the clock where it is, which the timing tests use to pin the moment
        // of a press.
        now += step;
        input.update(now);
    }

    // The poll at the end lets the input see the new pad at rest, so the next press can adopt it.
    // The returned reference stays valid when more pads are plugged in, because the vector holds
    // pointers and not the pads themselves.
    VirtualGamepad& plug(const char* name = "Test Pad")
    {
        pads.push_back(std::make_unique<VirtualGamepad>(name));
        EXPECT_TRUE(pads.back()->ok()) << SDL_GetError();
        poll();
        return *pads.back();
    }

    // Makes the pad the active one with a button that drives no slot.
    void activate(VirtualGamepad& pad)
    {
        // Press and release get a poll each: the first adopts the pad, the second leaves it at
        // rest with no edges from a slot. A failed ASSERT here ends this helper but not the
        // calling test.
        pad.setButton(kBack, true);
        poll();
        pad.setButton(kBack, false);
        poll();
        ASSERT_EQ(input.getActiveGamepadId(), pad.id());
    }

    VirtualGamepad& plugActive()
    {
        VirtualGamepad& pad = plug();
        activate(pad);
        return pad;
    }

    void expectHeld(std::initializer_list<int> slots, bool held, const char* when)
    {
        for (const int slot : slots)
            EXPECT_EQ(input.isActionHeld(static_cast<std::uint8_t>(slot)), held) << "slot " << slot << " " << when;
    }

    void expectPressed(std::initializer_list<int> slots, bool pressed, const char* when)
    {
        for (const int slot : slots)
            EXPECT_EQ(input.wasActionPressed(static_cast<std::uint8_t>(slot)), pressed)
                << "slot " << slot << " " << when;
    }

    // The slots that are held, pressed or released right now.
    std::vector<int> slotsWhere(bool (ControllerInput::*query)(std::uint8_t) const) const
    {
        // Slots are gathered in ascending order, so expected lists must be ascending as well.
        // Comparing the whole list also catches a slot that was raised by mistake.
        std::vector<int> slots;
        for (int slot = 0; slot < ControllerInput::kActionCount; ++slot)
            if ((input.*query)(static_cast<std::uint8_t>(slot)))
                slots.push_back(slot);
        return slots;
    }

    ControllerInput input;
    std::vector<std::unique_ptr<VirtualGamepad>> pads;
    // Milliseconds; poll() alone moves it on.
    std::uint64_t now = 1000;
};

using Slots = std::vector<int>;

TEST(ControllerSticksTest, DeadZoneScalingAndTriggers)
{
    using namespace ControllerSticks;
    struct Case {
        std::int16_t x, y;
        float magnitude;
    };
    // The dead zone works on the vector's length and not on each axis. For the diagonal row the
    // length gives (0.8485 - 0.2) / 0.75 = 0.8647, while scaling each axis would give 0.533 twice
    // and a length of only 0.754.
    const Case cases[] = {
        {0, 0, 0.0f},
        {6553, 0, 0.0f},             // 0.2: inside the dead zone
        {0, -16384, 0.4f},           // 0.5 -> (0.5 - 0.2) / 0.75
        {19660, 19660, 0.8647f},     // 0.6 on both axes, length 0.8485
        {32767, 0, 1.0f},            // past 0.95: full
        {-32768, 0, 1.0f},
    };
    for (const Case& c : cases) {
        const StickVector v = stickVector(c.x, c.y);
        EXPECT_NEAR(v.magnitude, c.magnitude, 1e-3f) << c.x << "," << c.y;
        // The direction is kept and the vector's length is the magnitude.
        EXPECT_NEAR(std::hypot(v.x, v.y), c.magnitude, 1e-3f);
        // A positive product means both values have the same sign. Rows with x at 0 are left out,
        // since their product is 0.
        if (c.magnitude > 0.0f && c.x != 0) {
            EXPECT_GT(v.x * c.x, 0.0f);
        }
    }
    // Negative readings are cut to 0, and the largest axis value gives exactly 1.
    EXPECT_EQ(triggerValue(-5), 0.0f);
    EXPECT_NEAR(triggerValue(16384), 0.5f, 1e-4f);
    EXPECT_EQ(triggerValue(32767), 1.0f);
}

TEST_F(ControllerInputTest, APadPluggedInWithAButtonHeldIsAdoptedOnlyAfterBeingSeenAtRest)
{
    // Not made with plug(), whose poll would show the pad at rest before the button goes down.
    auto pad = std::make_unique<VirtualGamepad>("Held Pad");
    ASSERT_TRUE(pad->ok());
    pad->setButton(kSouth, true);
    poll();
    EXPECT_EQ(input.getGamepadCount(), 1);
    // Connecting is counted at once, although the pad is not adopted yet.
    EXPECT_EQ(input.getConnectSerial(), 1u);
    EXPECT_FALSE(input.hasGamepad());

    pad->setButton(kEast, true);
    poll();
    EXPECT_FALSE(input.hasGamepad()) << "a new press on a pad still busy does not count";
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty());
    // The count is 1 and not 2: south was already down when the pad appeared, so just the east
    // press is new.
    EXPECT_EQ(input.getButtonEventSerial(), 1u) << "fresh presses are counted even so";

    // Letting go brings the pad to rest but does not adopt it; that takes a new press.
    pad->setButton(kSouth, false);
    pad->setButton(kEast, false);
    poll();
    EXPECT_FALSE(input.hasGamepad());

    pad->setButton(kSouth, true);
    poll();
    ASSERT_TRUE(input.hasGamepad());
    EXPECT_EQ(input.getActiveGamepadId(), pad->id());
    EXPECT_EQ(input.getActiveGamepadName(), "Held Pad");
    EXPECT_EQ(input.getActiveButtonLabel(kSouth), SDL_GAMEPAD_BUTTON_LABEL_A);
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{10, 24})) << "the adopting press acts";
    // Handing the pad to the fixture keeps it alive until TearDown has disabled the gamepads. As a
    // local it would be destroyed when the test body returns, which is earlier.
    pads.push_back(std::move(pad));
}

TEST_F(ControllerInputTest, AnActivatingTriggerPullAdoptsAPad)
{
    VirtualGamepad& pad = plug();
    // 0.5 neither adopts the pad nor counts as busy, so the pull to 0.6 can adopt it directly and
    // raise its slots in the same poll.
    pad.setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.5f);
    poll();
    EXPECT_FALSE(input.hasGamepad()) << "below 0.55";
    pad.setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.6f);
    poll();
    ASSERT_TRUE(input.hasGamepad());
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{1, 31}));
}

TEST_F(ControllerInputTest, PlainButtonsHoldTheirSlotsWithEdgesAndPayload)
{
    VirtualGamepad& pad = plugActive();
    pad.setButton(kSouth, true);
    poll();
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{10, 24}));
    EXPECT_EQ(slotsWhere(&ControllerInput::wasActionPressed), (Slots{10, 24}));
    EXPECT_EQ(input.getAction(10).device, pad.id());
    EXPECT_TRUE(input.isButtonDown(kSouth));

    // Nothing changes on the pad here, so this poll clears the press edges while the slots stay
    // held. With no edge left, consuming the press reports false.
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::wasActionPressed).empty()) << "edges last one poll";
    EXPECT_FALSE(input.consumeActionPressed(10));

    pad.setButton(kSouth, false);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty());
    EXPECT_EQ(slotsWhere(&ControllerInput::wasActionReleased), (Slots{10, 24}));
    EXPECT_EQ(input.getAction(10).device, pad.id()) << "the release keeps its payload until the next poll";
    poll();
    EXPECT_EQ(input.getAction(10).device, 0);

    // Slots past the table read as an all-zero record; slot 32 is never raised.
    EXPECT_FALSE(input.getAction(39).held);
    EXPECT_EQ(input.getAction(255).device, 0);
    EXPECT_FALSE(input.consumeActionPressed(39));
    // Each button is let go before the next one goes down, so no chords build up. The release poll
    // is checked too, because some buttons pulse their slots only then.
    for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; ++button) {
        pad.setButton(static_cast<SDL_GamepadButton>(button), true);
        poll();
        EXPECT_FALSE(input.isActionHeld(32) || input.wasActionPressed(32)) << "button " << button;
        pad.setButton(static_cast<SDL_GamepadButton>(button), false);
        poll();
        EXPECT_FALSE(input.wasActionPressed(32)) << "button " << button;
    }
}

TEST_F(ControllerInputTest, EachButtonDrivesTheSlotsOfTheBindingTable)
{
    VirtualGamepad& pad = plugActive();
    struct Case {
        SDL_GamepadButton button;
        bool afterRightShoulder;
        Slots held;
        Slots pulsedOnRelease;
    };
    // `held` lists the slots that are on while the button is down and that must show a release
    // edge afterwards. `pulsedOnRelease` lists slots whose press edge appears only when the button
    // comes up, as with start and slot 15.
    const Case cases[] = {
        {SDL_GAMEPAD_BUTTON_SOUTH, false, {10, 24}, {}},
        {SDL_GAMEPAD_BUTTON_EAST, false, {3, 25}, {}},
        {SDL_GAMEPAD_BUTTON_WEST, false, {0, 26}, {}},
        {SDL_GAMEPAD_BUTTON_NORTH, false, {2, 27}, {}},
        {SDL_GAMEPAD_BUTTON_LEFT_STICK, false, {13}, {}},
        {SDL_GAMEPAD_BUTTON_RIGHT_STICK, false, {14}, {}},
        {SDL_GAMEPAD_BUTTON_DPAD_UP, false, {20}, {}},
        {SDL_GAMEPAD_BUTTON_DPAD_DOWN, false, {21}, {}},
        {SDL_GAMEPAD_BUTTON_DPAD_LEFT, false, {22}, {}},
        {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, false, {23}, {}},
        {SDL_GAMEPAD_BUTTON_START, false, {}, {15}},
        {SDL_GAMEPAD_BUTTON_BACK, false, {}, {}},
        {SDL_GAMEPAD_BUTTON_GUIDE, false, {}, {}},
        {SDL_GAMEPAD_BUTTON_MISC1, false, {}, {}},
        {SDL_GAMEPAD_BUTTON_SOUTH, true, {4}, {}},
        {SDL_GAMEPAD_BUTTON_EAST, true, {5}, {}},
        {SDL_GAMEPAD_BUTTON_WEST, true, {7}, {}},
        {SDL_GAMEPAD_BUTTON_NORTH, true, {8}, {}},
        {SDL_GAMEPAD_BUTTON_DPAD_UP, true, {16}, {}},
        {SDL_GAMEPAD_BUTTON_DPAD_DOWN, true, {17}, {}},
        {SDL_GAMEPAD_BUTTON_DPAD_LEFT, true, {18}, {}},
        {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, true, {19}, {}},
        {SDL_GAMEPAD_BUTTON_LEFT_STICK, true, {13}, {}},  // no chord row: the plain slot
        {SDL_GAMEPAD_BUTTON_START, true, {}, {15}},
    };
    for (const Case& c : cases) {
        if (c.afterRightShoulder) {
            // The shoulder gets a poll of its own, so it is already down when the button arrives.
            pad.setButton(kRightShoulder, true);
            poll();
        }
        pad.setButton(c.button, true);
        poll();
        EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), c.held) << "button " << c.button;
        pad.setButton(c.button, false);
        // The shoulder is still down in this poll, so a tap of its own cannot mix into the edges
        // checked below.
        poll();
        EXPECT_EQ(slotsWhere(&ControllerInput::wasActionPressed), c.pulsedOnRelease) << "button " << c.button;
        EXPECT_EQ(slotsWhere(&ControllerInput::wasActionReleased), c.held) << "button " << c.button;
        // Changes nothing in the plain rows. In the shoulder rows it returns the pad to rest, and
        // the poll leaves the edges behind before the next row.
        pad.setButton(kRightShoulder, false);
        poll();
    }
}

TEST_F(ControllerInputTest, RightShoulderChordsReplaceThePlainSlotsAndCancelTheTap)
{
    VirtualGamepad& pad = plugActive();
    pad.setButton(kRightShoulder, true);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty());
    pad.setButton(kSouth, true);
    poll();
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{4}));

    // South is still down at this point. Slot 4 ends, yet the plain slots 10 and 24 do not start
    // in its place.
    pad.setButton(kRightShoulder, false);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty()) << "letting the shoulder go ends the chord";
    EXPECT_EQ(slotsWhere(&ControllerInput::wasActionReleased), (Slots{4}));
    EXPECT_TRUE(slotsWhere(&ControllerInput::wasActionPressed).empty()) << "no tap after a chord";

    // South no longer drives any slot, so its release leaves no edge either.
    pad.setButton(kSouth, false);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::wasActionReleased).empty());
    EXPECT_TRUE(slotsWhere(&ControllerInput::wasActionPressed).empty());

    // A tap alone pulses 11 and 29 on release without holding them.
    pad.setButton(kRightShoulder, true);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::wasActionPressed).empty());
    // Whether the press was a tap is known only now, so the pulse comes with the release: a press
    // edge on 11 and 29 without a held state.
    pad.setButton(kRightShoulder, false);
    poll();
    EXPECT_EQ(slotsWhere(&ControllerInput::wasActionPressed), (Slots{11, 29}));
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty());

    // D-pad with the shoulder: 16 to 19 instead of 20 to 23.
    pad.setButton(kRightShoulder, true);
    // Both buttons go down within one poll, and the result is still the chord slot.
    pad.setButton(kDpadDown, true);
    poll();
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{17}));
}

TEST_F(ControllerInputTest, BothShouldersMakeTheShoulderChordInEitherOrder)
{
    VirtualGamepad& pad = plugActive();
    const SDL_GamepadButton orders[2][2] = {{kLeftShoulder, kRightShoulder}, {kRightShoulder, kLeftShoulder}};
    // The second round starts with every button up again, so both orders are tested from the same
    // state.
    for (const auto& order : orders) {
        pad.setButton(order[0], true);
        poll();
        pad.setButton(order[1], true);
        poll();
        EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{6}));
        pad.setButton(kSouth, true);
        poll();
        EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{6})) << "other buttons are ignored meanwhile";
        pad.setButton(kSouth, false);
        // Letting go of either shoulder is enough to end slot 6; here it is the one pressed first.
        pad.setButton(order[0], false);
        poll();
        EXPECT_FALSE(input.isActionHeld(6));
        // The shoulder that stayed down took part in the chord, so its late release must not count
        // as a tap.
        pad.setButton(order[1], false);
        poll();
        EXPECT_TRUE(slotsWhere(&ControllerInput::wasActionPressed).empty()) << "no shoulder taps after the chord";
    }
}

TEST_F(ControllerInputTest, LeftTriggerHysteresisAndItsRightShoulderChord)
{
    VirtualGamepad& pad = plugActive();
    const SDL_GamepadAxis trigger = SDL_GAMEPAD_AXIS_LEFT_TRIGGER;
    pad.setTrigger(trigger, 0.6f);
    poll();
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{12, 30}));
    // 0.5 is used twice with opposite results: coming from 0.6 the slots stay on, coming from 0.44
    // they stay off. The pull must pass 0.55 to start, and the release point lies between 0.44 and
    // 0.5.
    pad.setTrigger(trigger, 0.5f);
    poll();
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{12, 30})) << "0.5 keeps it on";
    pad.setTrigger(trigger, 0.44f);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty());
    pad.setTrigger(trigger, 0.5f);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty()) << "0.5 does not turn it on again";

    pad.setTrigger(trigger, 0.7f);
    poll();
    // The trigger is already on when the shoulder goes down, so slots 12 and 30 give way to 38 in
    // that same poll, with a press edge of its own.
    pad.setButton(kRightShoulder, true);
    poll();
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{38}));
    EXPECT_EQ(slotsWhere(&ControllerInput::wasActionPressed), (Slots{38}));
    pad.setButton(kRightShoulder, false);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty()) << "the latch holds while the trigger stays on";
    EXPECT_TRUE(slotsWhere(&ControllerInput::wasActionPressed).empty()) << "the shoulder's tap is suppressed";
    // Only a full release and a new pull bring the plain slots back; letting go of the shoulder
    // alone does not.
    pad.setTrigger(trigger, 0.0f);
    poll();
    pad.setTrigger(trigger, 0.7f);
    poll();
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{12, 30})) << "the latch ends with the trigger";
}

TEST_F(ControllerInputTest, RunFlagHysteresisAndLeftStickSlot)
{
    VirtualGamepad& pad = plugActive();
    struct Step {
        float x;
        bool run;
        bool slot33;
    };
    // Magnitudes: 0.7 -> 0.667, 0.66 -> 0.613, 0.64 -> 0.587, 0.3 -> 0.133.
    const Step steps[] = {{0.3f, false, true}, {0.66f, false, true}, {0.7f, true, true},
                          {0.66f, true, true}, {0.64f, false, true}, {0.1f, false, false}};
    // 0.66 appears twice: on the way up it does not start running, on the way down it keeps
    // running. The steps therefore depend on their order. The last one, 0.1, lies inside the dead
    // zone, so slot 33 ends and the magnitude returns to 0.
    for (const Step& step : steps) {
        pad.setStick(SDL_GAMEPAD_AXIS_LEFTX, step.x);
        poll();
        EXPECT_EQ(input.isActionHeld(33), step.slot33) << step.x;
        // The run flag belongs to the slot's record, so it is compared only while the slot is
        // held.
        if (step.slot33) {
            EXPECT_EQ(input.getAction(33).run, step.run ? 1u : 0u) << step.x;
        }
        EXPECT_EQ(input.getStickState().leftStickX > 0.0f, step.slot33) << step.x;
    }
    EXPECT_EQ(input.getStickState().leftStickMagnitude, 0.0f);
}

TEST_F(ControllerInputTest, RightStickDirectionsPreferTheHorizontalOnATie)
{
    VirtualGamepad& pad = plugActive();
    struct Step {
        float x, y;
        Slots held;
    };
    // Each step starts from the direction the previous one left, so the rows cannot be reordered.
    // After scaling, 0.6 on both axes is about 0.61 each, enough to start a direction, while 0.4
    // is not. Negative y is up (34) and positive y is down (35).
    const Step steps[] = {
        {0.6f, 0.6f, {37}},    // tie: right
        {-0.6f, -0.6f, {36}},  // tie: left (the right direction ends, left is chosen in the same poll)
        {0.0f, -0.5f, {}},     // up at 0.4: left ends, but 0.4 is not enough for a new direction...
        {0.0f, -0.9f, {34}},
        {0.0f, -0.6f, {34}},   // ...while 0.53 keeps a held one
        {0.0f, -0.4f, {}},     // 0.27: released
        {0.0f, 0.8f, {35}},
    };
    for (const Step& step : steps) {
        // Both axes are set before the poll, so the input judges the finished position and not a
        // half-made move.
        pad.setStick(SDL_GAMEPAD_AXIS_RIGHTX, step.x);
        pad.setStick(SDL_GAMEPAD_AXIS_RIGHTY, step.y);
        poll();
        EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), step.held) << step.x << "," << step.y;
    }
}

TEST_F(ControllerInputTest, HeldDirectionsRepeatAfter300MsThenEvery100Ms)
{
    VirtualGamepad& pad = plugActive();
    pad.setButton(kDpadDown, true);
    // The clock stands still for this poll, so `pressedAt` is exactly the time the input saw the
    // press.
    poll(0);
    ASSERT_TRUE(input.wasActionPressed(21));
    const std::uint64_t pressedAt = now;
    std::vector<std::uint64_t> pulses;
    for (int step = 0; step < 30; ++step) {
        // 20 divides both 300 and 100, so pulses land on the exact times; steps of 16 would show
        // the first one at 304. Thirty steps end at 600, which includes the fourth pulse.
        poll(20);
        if (input.wasActionPressed(21))
            pulses.push_back(now - pressedAt);
    }
    EXPECT_EQ(pulses, (std::vector<std::uint64_t>{300, 400, 500, 600}));
    pad.setButton(kDpadDown, false);
    // 500 ms is long enough for another repeat to fall due, but the release in the same poll wins.
    poll(500);
    EXPECT_FALSE(input.wasActionPressed(21));
    EXPECT_TRUE(input.wasActionReleased(21));
}

TEST_F(ControllerInputTest, LeftShoulderWithTheStickPulsesTheGestureOnceAfter80Ms)
{
    VirtualGamepad& pad = plugActive();
    pad.setButton(kLeftShoulder, true);
    pad.setStick(SDL_GAMEPAD_AXIS_LEFTX, 0.5f);
    // 0.5 on the stick is a magnitude of 0.4, well outside the dead zone. The clock stands still
    // again, so the 80 ms count from this poll.
    poll(0);
    const std::uint64_t startedAt = now;
    std::vector<std::uint64_t> pulses;
    // The loop runs on to 200 ms to show that slot 9 does not repeat while shoulder and stick are
    // kept.
    for (int step = 0; step < 10; ++step) {
        poll(20);
        if (input.wasActionPressed(9))
            pulses.push_back(now - startedAt);
    }
    EXPECT_EQ(pulses, (std::vector<std::uint64_t>{80}));
    pad.setButton(kLeftShoulder, false);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::wasActionPressed).empty()) << "no slot 28 after the gesture";

    // Without the stick a tap of the left shoulder pulses 28.
    pad.setStick(SDL_GAMEPAD_AXIS_LEFTX, 0.0f);
    pad.setButton(kLeftShoulder, true);
    poll();
    pad.setButton(kLeftShoulder, false);
    poll();
    EXPECT_EQ(slotsWhere(&ControllerInput::wasActionPressed), (Slots{28}));
}

TEST_F(ControllerInputTest, FocusLossReleasesEverythingAndThePadMustRestFirst)
{
    VirtualGamepad& pad = plugActive();
    pad.setButton(kSouth, true);
    pad.setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.9f);
    poll();
    ASSERT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{1, 10, 24, 31}));
    // Kept as a starting value, so the checks below count just the resets caused by the focus
    // changes.
    const std::uint64_t serial = input.getResetSerial();

    // beginFrame() is called by hand and no poll follows, which shows that losing focus releases
    // the slots at once, without waiting for update().
    input.beginFrame();
    input.setWindowFocused(false);
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty());
    EXPECT_EQ(slotsWhere(&ControllerInput::wasActionReleased), (Slots{1, 10, 24, 31}));
    EXPECT_EQ(input.getResetSerial(), serial + 1);
    EXPECT_FALSE(input.isWindowFocused());

    pad.setButton(kEast, true);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty()) << "ignored without focus";

    // Gaining focus counts as a reset as well. The poll above has already cleared the release
    // edges, and with nothing held no new ones appear.
    input.setWindowFocused(true);
    EXPECT_EQ(input.getResetSerial(), serial + 2);
    EXPECT_TRUE(slotsWhere(&ControllerInput::wasActionReleased).empty()) << "nothing was held any more";
    // One button up is not enough: the pad counts as at rest only when east and the trigger are
    // released too.
    pad.setButton(kSouth, false);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty()) << "still busy: east and the trigger";

    pad.setButton(kEast, false);
    pad.setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f);
    poll();
    // The pad has now been seen at rest, so the press works again.
    pad.setButton(kSouth, true);
    poll();
    EXPECT_EQ(input.getActiveGamepadId(), pad.id()) << "the active pad stays active";
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{10, 24}));
}

TEST_F(ControllerInputTest, RemovingTheActivePadLetsAnotherPadAtRestTakeOver)
{
    VirtualGamepad& first = plugActive();
    // The second pad is seen at rest by plug() but does not become active, because the first one
    // still is.
    VirtualGamepad& second = plug("Second Pad");
    EXPECT_EQ(input.getGamepadCount(), 2);
    EXPECT_EQ(input.getButtonLabel(kSouth), SDL_GAMEPAD_BUTTON_LABEL_A);
    first.setButton(kSouth, true);
    poll();
    const std::uint64_t reset = input.getResetSerial();
    const std::uint64_t disconnect = input.getDisconnectSerial();

    // South is still down on the first pad, so the removal has to clear slots that are held.
    first.unplug();
    poll();
    EXPECT_FALSE(input.hasGamepad());
    EXPECT_EQ(input.getGamepadCount(), 1);
    EXPECT_EQ(input.getResetSerial(), reset + 1);
    EXPECT_EQ(input.getDisconnectSerial(), disconnect + 1);
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty());
    EXPECT_EQ(input.getActiveButtonLabel(kSouth), SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN);

    // The second pad was already seen at rest while the first was in use, so its first press
    // adopts it and drives its slots at once.
    second.setButton(kEast, true);
    poll();
    EXPECT_EQ(input.getActiveGamepadId(), second.id());
    EXPECT_EQ(input.getActiveGamepadName(), "Second Pad");
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{3, 25}));
    EXPECT_EQ(input.getAction(3).device, second.id());

    // Removing a pad that is not in use changes no serial.
    VirtualGamepad& third = plug("Third Pad");
    // Read after plugging in, so the comparison covers the removal alone.
    const std::uint64_t resetBefore = input.getResetSerial();
    third.unplug();
    poll();
    EXPECT_EQ(input.getResetSerial(), resetBefore);
    EXPECT_EQ(input.getGamepadCount(), 1);
}

TEST_F(ControllerInputTest, EventsOfAPadThatIsNotActiveDriveNoSlot)
{
    plugActive();
    VirtualGamepad& other = plug("Other Pad");
    // This pad has been seen at rest, so the press would adopt it if no other pad were active. Its
    // stick must stay out of the shared stick state as well.
    other.setButton(kSouth, true);
    other.setStick(SDL_GAMEPAD_AXIS_RIGHTX, 1.0f);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty());
    EXPECT_EQ(input.getStickState().rightStickMagnitude, 0.0f);
}

TEST_F(ControllerInputTest, ResumeReopensThePadsWithNoneActive)
{
    VirtualGamepad& pad = plugActive();
    const std::uint64_t serial = input.getResetSerial();
    input.suspend();
    // Suspending twice counts as one reset, as the check below shows.
    input.suspend();
    EXPECT_EQ(input.getResetSerial(), serial + 1);
    EXPECT_FALSE(input.isWindowFocused());
    pad.setButton(kSouth, true);
    poll();
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty());

    // Resuming adds its own reset, the second after the one from suspend().
    input.resume();
    EXPECT_EQ(input.getResetSerial(), serial + 2);
    EXPECT_EQ(input.getDisconnectSerial(), 0u) << "the pad is still there";
    EXPECT_FALSE(input.hasGamepad());
    EXPECT_EQ(input.getGamepadCount(), 1);

    // South was pressed during the suspension. Its release does not adopt the pad, so no pad is
    // active when this one is unplugged.
    pad.setButton(kSouth, false);
    poll();
    // Losing the pad that was active before the resume counts as a disconnect.
    pad.unplug();
    poll();
    EXPECT_EQ(input.getDisconnectSerial(), 1u);
    EXPECT_EQ(input.getGamepadCount(), 0);
}

TEST_F(ControllerInputTest, ARemappedActivePadReleasesEverythingAndRestsFirst)
{
    VirtualGamepad& pad = plugActive();
    pad.setButton(kSouth, true);
    poll();
    ASSERT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{10, 24}));
    const std::uint64_t serial = input.getResetSerial();

    // South and east trade places, and the pad gets a new name.
    char* mapping = SDL_GetGamepadMappingForID(pad.id());
    ASSERT_NE(mapping, nullptr);
    std::string text = mapping;
    SDL_free(mapping);
    const std::size_t nameStart = text.find(',') + 1;
    text.replace(nameStart, text.find(',', nameStart) - nameStart, "Remapped Pad");
    // 9 is the length of "a:b0,b:b1". If the mapping did not contain that text, replace() would
    // throw and the test would fail.
    text.replace(text.find("a:b0,b:b1"), 9, "a:b1,b:b0");
    ASSERT_TRUE(SDL_SetGamepadMapping(pad.id(), text.c_str())) << SDL_GetError();
    // South is still down during this poll. The remapping releases its slots and counts as a
    // reset, but the pad stays the active one.
    poll();
    EXPECT_EQ(input.getResetSerial(), serial + 1);
    EXPECT_TRUE(slotsWhere(&ControllerInput::isActionHeld).empty());
    EXPECT_EQ(input.getActiveGamepadId(), pad.id());
    EXPECT_EQ(input.getActiveGamepadName(), "Remapped Pad");

    // This is still the pad's first button, which the new mapping reports as east. Releasing it
    // brings the pad to rest, so the next press can act.
    pad.setButton(kSouth, false);
    poll();
    pad.setButton(static_cast<SDL_GamepadButton>(1), true);  // the pad's second button is south now
    poll();
    EXPECT_EQ(slotsWhere(&ControllerInput::isActionHeld), (Slots{10, 24}));
}

TEST_F(ControllerInputTest, KeyEventsPassUntouched)
{
    plugActive();
    // The event goes straight to handleEvent() without passing through the SDL queue. False means
    // it was not claimed, so it stays available to other code.
    SDL_Event key{};
    key.type = SDL_EVENT_KEY_DOWN;
    key.key.scancode = SDL_SCANCODE_RETURN;
    key.key.down = true;
    EXPECT_FALSE(input.handleEvent(key));
    EXPECT_TRUE(slotsWhere(&ControllerInput::wasActionPressed).empty());
}

}  // namespace

// The engine's event pump feeding its controller input: a virtual gamepad
// plugged in after start-up is opened, adopted and drives the slots, while
// its events never reach the game's record queue.
#include "engine/core/EngineBase.h"

#include "VirtualGamepad.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineGamepadTest, TheEventPumpFeedsTheControllerInput)
{
    EngineBase engine;
    int width = 800;
    int height = 600;
    ASSERT_EQ(engine.init("gamepad test", width, height, FullScreenMode::Windowed,
                          FullScreenSolutionMode::FixedResolution, 0),
              0);
    ControllerInput& input = engine.getControllerInput();
    ASSERT_TRUE(input.isEnabled()) << "start-up switches gamepads on";

    EngineTest::VirtualGamepad pad("Engine Pad");
    ASSERT_TRUE(pad.ok());
    engine.pumpEvents();
    EXPECT_EQ(input.getGamepadCount(), 1);
    const int recordsWithoutInput = engine.getQueuedEventCount();

    pad.setButton(SDL_GAMEPAD_BUTTON_SOUTH, true);
    engine.pumpEvents();
    EXPECT_EQ(input.getActiveGamepadId(), pad.id());
    EXPECT_TRUE(input.isActionHeld(10));
    EXPECT_TRUE(input.wasActionPressed(24));
    EXPECT_EQ(engine.getQueuedEventCount(), recordsWithoutInput) << "gamepad events make no records";

    engine.pumpEvents();
    EXPECT_TRUE(input.isActionHeld(10));
    EXPECT_FALSE(input.wasActionPressed(24)) << "each poll starts without edges";

    pad.unplug();
    engine.pumpEvents();
    EXPECT_FALSE(input.hasGamepad());
    EXPECT_FALSE(input.isActionHeld(10));
}

}  // namespace

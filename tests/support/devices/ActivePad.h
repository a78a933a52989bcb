#pragma once

#include "VirtualGamepad.h"

#include "engine/Engine.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace EngineTest {

// Plugs a virtual gamepad in and makes it the engine's active one with the
// Back button, which feeds no action slot: a pad is open and the input mode
// is left as it was. Call through ASSERT_NO_FATAL_FAILURE.
inline void plugInActivePad(Engine& engine, std::unique_ptr<VirtualGamepad>& pad, const char* name)
{
    pad = std::make_unique<VirtualGamepad>(name);
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    engine.pumpEvents();
    pad->setButton(SDL_GAMEPAD_BUTTON_BACK, true);
    engine.pumpEvents();
    pad->setButton(SDL_GAMEPAD_BUTTON_BACK, false);
    engine.pumpEvents();
    ASSERT_TRUE(engine.getControllerInput().hasGamepad());
}

}  // namespace EngineTest

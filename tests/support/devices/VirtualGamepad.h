#pragma once

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_joystick.h>

#include <cmath>

namespace EngineTest {

// A gamepad made with SDL's virtual joystick driver, so that tests can press
// buttons and move sticks without hardware. Changes reach SDL's gamepad
// state and event queue at the next joystick update.
class VirtualGamepad {
public:
    // A vendor and product id make SDL take the pad for that model, with
    // its button labels (0x054C, 0x05C4: a pad of the cross-and-circle kind).
    explicit VirtualGamepad(const char* name = "Test Pad", Uint16 vendor = 0, Uint16 product = 0)
    {
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = name;
        id_ = SDL_AttachVirtualJoystick(&desc);
        if (id_ != 0)
            joystick_ = SDL_OpenJoystick(id_);
    }
    ~VirtualGamepad() { unplug(); }
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    bool ok() const { return joystick_ != nullptr; }
    SDL_JoystickID id() const { return id_; }

    void unplug()
    {
        if (joystick_)
            SDL_CloseJoystick(joystick_);
        joystick_ = nullptr;
        if (id_ != 0)
            SDL_DetachVirtualJoystick(id_);
        id_ = 0;
    }

    void setButton(SDL_GamepadButton button, bool down) { SDL_SetJoystickVirtualButton(joystick_, button, down); }

    // A stick axis from -1 to 1.
    void setStick(SDL_GamepadAxis axis, float value)
    {
        SDL_SetJoystickVirtualAxis(joystick_, axis, static_cast<Sint16>(std::lround(value * 32767.0f)));
    }

    // A trigger from 0 to 1: the gamepad maps the joystick's full axis range onto it.
    void setTrigger(SDL_GamepadAxis axis, float value)
    {
        SDL_SetJoystickVirtualAxis(joystick_, axis, static_cast<Sint16>(std::lround(value * 65535.0f - 32768.0f)));
    }

private:
    SDL_JoystickID id_ = 0;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace EngineTest

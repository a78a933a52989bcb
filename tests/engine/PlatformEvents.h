/*
 * Builds SDL events by hand and the engine's own AEvent records, so a test can push input and
 * compare what comes out. The SDL builders get their event from ofType, which zeroes it first, and
 * then fill in the fields for their kind of event. Fields a builder doesn't set therefore stay
 * zero, and a test that needs a timestamp or device id must add it itself.
 */
#pragma once

#include "engine/input/AEvent.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

#include <ostream>
#include <vector>

// Platform events as the tests push them into SDL's queue, and a printer for
// the engine's records.
namespace PlatformEvents {

inline SDL_Event ofType(Uint32 type)
{
    SDL_Event event;
    // SDL_Event is a union, so clearing the whole of it leaves no stack garbage in the member for
    // the chosen type.
    SDL_zero(event);
    event.type = type;
    return event;
}

inline SDL_Event windowEvent(Uint32 type, SDL_Window* window)
{
    SDL_Event event = ofType(type);
    event.window.windowID = SDL_GetWindowID(window);
    return event;
}

inline SDL_Event key(Uint32 type, SDL_Scancode scancode, bool repeat)
{
    SDL_Event event = ofType(type);
    event.key.scancode = scancode;
    event.key.key = SDLK_A;  // deliberately not the scancode's key
    // Taken from the type so the flag and the type can't disagree.
    event.key.down = type == SDL_EVENT_KEY_DOWN;
    event.key.repeat = repeat;
    return event;
}

inline SDL_Event mouseMotion(float x, float y)
{
    SDL_Event event = ofType(SDL_EVENT_MOUSE_MOTION);
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

inline SDL_Event mouseButton(Uint32 type, Uint8 button, float x, float y)
{
    SDL_Event event = ofType(type);
    event.button.button = button;
    event.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

inline SDL_Event wheel(float horizontal, float vertical, float x, float y)
{
    SDL_Event event = ofType(SDL_EVENT_MOUSE_WHEEL);
    // x and y hold the scroll amounts here; the pointer position goes into mouse_x and mouse_y.
    event.wheel.x = horizontal;
    event.wheel.y = vertical;
    event.wheel.mouse_x = x;
    event.wheel.mouse_y = y;
    return event;
}

// A finger at a normalised window position (0 to 1).
inline SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event event = ofType(type);
    // SDL reserves touch id 0 for an invalid device, so a non-zero id is used.
    event.tfinger.touchID = 1;
    event.tfinger.fingerID = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1.0f;
    return event;
}

inline AEvent record(std::uint32_t type, std::uint64_t id, int x, int y, std::uint8_t repeat = 1,
                     std::uint8_t synthetic = 0)
{
    AEvent event;
    event.type = type;
    event.id = id;
    event.x = x;
    event.y = y;
    event.repeat = repeat;
    event.synthetic = synthetic;
    return event;
}

}  // namespace PlatformEvents

// Lets GoogleTest show records in failure messages.
inline void PrintTo(const AEvent& event, std::ostream* out)
{
    *out << "{type " << event.type << ", id " << event.id << ", " << event.x << ", " << event.y << ", repeat "
         << int(event.repeat) << ", synthetic " << int(event.synthetic) << "}";
}

#pragma once

// Platform input as SDL delivers it, pushed into SDL's queue for the engine
// to poll, and a read-back of the drawn screen. The window and the logical
// screen have the same size in the tests, so window points are logical
// points. Header-only.
#include <SDL3/SDL.h>

#include <cstdint>
#include <cstring>

namespace TestSupport {

inline SDL_Event sdlEvent(Uint32 type)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    return event;
}

inline void pushKey(SDL_Scancode scancode, bool down, bool repeat = false)
{
    SDL_Event event = sdlEvent(down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP);
    event.key.scancode = scancode;
    event.key.down = down;
    event.key.repeat = repeat;
    SDL_PushEvent(&event);
}

// A mouse button at a window point.
inline void pushMouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event event = sdlEvent(down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP);
    event.button.button = button;
    event.button.down = down;
    event.button.clicks = 1;
    event.button.x = static_cast<float>(x);
    event.button.y = static_cast<float>(y);
    SDL_PushEvent(&event);
}

inline void pushMouseMotion(int x, int y)
{
    SDL_Event event = sdlEvent(SDL_EVENT_MOUSE_MOTION);
    event.motion.x = static_cast<float>(x);
    event.motion.y = static_cast<float>(y);
    SDL_PushEvent(&event);
}

// Wheel steps at a window point; positive `steps` scroll up, as SDL counts.
inline void pushWheel(int x, int y, float steps)
{
    SDL_Event event = sdlEvent(SDL_EVENT_MOUSE_WHEEL);
    event.wheel.y = steps;
    event.wheel.mouse_x = static_cast<float>(x);
    event.wheel.mouse_y = static_cast<float>(y);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

// A new safe area of the first window: the engine announces a logical-size
// change for it even at the same size, and every window lays itself out again.
inline void pushSafeAreaChange()
{
    SDL_Event event = sdlEvent(SDL_EVENT_WINDOW_SAFE_AREA_CHANGED);
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    if (windows && count > 0)
        event.window.windowID = SDL_GetWindowID(windows[0]);
    SDL_free(windows);
    SDL_PushEvent(&event);
}

// A finger at a normalised window position.
inline void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event event = sdlEvent(type);
    event.tfinger.touchID = 1;
    event.tfinger.fingerID = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

// The pixel (0xRRGGBB) of the first window's render target as drawn so far
// in this frame; 0 without a renderer.
inline std::uint32_t readScreenPixel(int x, int y)
{
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Renderer* renderer = (windows && count > 0) ? SDL_GetRenderer(windows[0]) : nullptr;
    SDL_free(windows);
    if (!renderer)
        return 0;
    const SDL_Rect area{x, y, 1, 1};
    SDL_Surface* read = SDL_RenderReadPixels(renderer, &area);
    SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    SDL_DestroySurface(read);
    if (!argb)
        return 0;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, argb->pixels, sizeof pixel);
    SDL_DestroySurface(argb);
    return pixel & 0x00FFFFFFu;
}

// Each channel of two 0xRRGGBB pixels within `tolerance` of the other's.
inline bool nearScreenColour(std::uint32_t actual, std::uint32_t expected, int tolerance = 3)
{
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
            return false;
    }
    return true;
}

// What a fill of `colour` (0xRRGGBB) at `alpha` leaves of the pixel below,
// each channel rounded.
inline std::uint32_t blendedScreenColour(std::uint32_t below, std::uint32_t colour, int alpha)
{
    std::uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        const double mixed = ((colour >> shift) & 0xFF) * alpha / 255.0 + ((below >> shift) & 0xFF) * (255 - alpha) / 255.0;
        result |= static_cast<std::uint32_t>(mixed + 0.5) << shift;
    }
    return result;
}

// Warps the mouse to a window point, so that every poll ends with the
// engine's pointer record there.
inline void restMouseAt(int x, int y)
{
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    if (windows && count > 0)
        SDL_WarpMouseInWindow(windows[0], static_cast<float>(x), static_cast<float>(y));
    SDL_free(windows);
}

}  // namespace TestSupport

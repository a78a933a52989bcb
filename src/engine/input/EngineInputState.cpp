#include "engine/core/EngineBase.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_touch.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int kMouseButtonCount = 32;  // bits of the platform's button mask

}  // namespace

int EngineBase::getQueuedEventCount() const
{
    return static_cast<int>(std::min<std::size_t>(events_.size(), INT_MAX));
}

int EngineBase::pollEvent(AEvent& event)
{
    const int queuedBefore = getQueuedEventCount();
    if (!events_.pop(event))
        return 0;
    return queuedBefore;
}

void EngineBase::pushEvent(const AEvent& event)
{
    events_.push(event);
}

bool EngineBase::isKeyPressed(int scancode) const
{
    int keyCount = 0;
    const bool* keys = SDL_GetKeyboardState(&keyCount);
    if (!keys || scancode < 0 || scancode >= keyCount)
        return false;
    return keys[scancode];
}

bool EngineBase::isMouseButtonPressed(int button) const
{
    if (button < 1 || button > kMouseButtonCount)
        return false;
    const SDL_MouseButtonFlags buttons = SDL_GetMouseState(nullptr, nullptr);
    return (buttons & (1u << (button - 1))) != 0;
}

void EngineBase::getMousePosition(int& x, int& y) const
{
    x = pointerX_;
    y = pointerY_;
}

std::vector<AEvent> EngineBase::getTouchFingers() const
{
    std::vector<AEvent> fingers;
    int deviceCount = 0;
    SDL_TouchID* devices = SDL_GetTouchDevices(&deviceCount);
    for (int device = 0; devices && device < deviceCount; ++device) {
        int fingerCount = 0;
        SDL_Finger** down = SDL_GetTouchFingers(devices[device], &fingerCount);
        for (int index = 0; down && index < fingerCount; ++index) {
            int windowWidth = 0;
            int windowHeight = 0;
            if (window_)
                SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
            AEvent finger;
            finger.type = AEventType::FingerMotion;
            finger.id = down[index]->id;
            finger.repeat = 1;
            int x = -1;
            int y = -1;
            windowPointToLogical(static_cast<float>(windowWidth) * down[index]->x,
                                 static_cast<float>(windowHeight) * down[index]->y, x, y);
            finger.x = x;
            finger.y = y;
            fingers.push_back(finger);
        }
        SDL_free(down);
    }
    SDL_free(devices);
    return fingers;
}

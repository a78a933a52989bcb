#include "engine/core/EngineBase.h"

#include "engine/core/TickSource.h"
#include "engine/core/Timer.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_mouse.h>

#include <climits>
#include <cmath>

namespace {

// Rounds a platform coordinate to whole pixels; values beyond the int range
// (never sent by a real device) are clamped rather than overflowing.
int roundToPixel(float value)
{
    if (std::isnan(value))
        return -1;
    const float rounded = std::roundf(value);
    if (rounded <= static_cast<float>(INT_MIN))
        return INT_MIN;
    if (rounded >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(rounded);
}

bool isInside(int x, int y)
{
    return x >= 0 && y >= 0;
}

// Wheel steps: one step per notch, towards the reader (scrolling up gives a
// negative count); a fraction of a notch still counts as one.
std::int64_t wheelSteps(float verticalAmount)
{
    const std::int64_t steps = -static_cast<std::int64_t>(roundToPixel(verticalAmount));
    if (steps != 0)
        return steps;
    return verticalAmount > 0.0f ? -1 : 1;
}

AEvent makeRecord(std::uint32_t type, std::uint64_t id, int x, int y)
{
    AEvent record;
    record.type = type;
    record.id = id;
    record.x = x;
    record.y = y;
    record.repeat = 1;
    return record;
}

}  // namespace

void EngineBase::pollEvents()
{
    applyLifecycleState();
    // Records the game did not take since the last poll are dropped.
    clearEvents();
    controllerInput_.beginFrame();
    notifyInputLifecycle();
    // Engine time excludes the time spent draining events.
    rootTimer().setPaused(true);
    std::uint32_t serialSentThisPoll = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (controllerInput_.handleEvent(event))
            continue;
        translateEvent(event, serialSentThisPoll);
    }
    // A switch may have landed while draining.
    notifyInputLifecycle();
    controllerInput_.update(platformTicks());
    queuePointerPosition();
    resendLogicalSizeEvent(serialSentThisPoll);
    rootTimer().setPaused(false);
}

void EngineBase::pumpEvents()
{
    pollEvents();
}

void EngineBase::clearEvents()
{
    events_.clear();
}

void EngineBase::pollAndDiscardEvents()
{
    pollEvents();
    clearEvents();
}

std::uint32_t EngineBase::pushLogicalSizeEvent()
{
    const std::uint32_t serial = nextSizeSerial();
    // Announced by the resend once drawing is possible again.
    if (!canRender())
        return 0;
    events_.push(makeRecord(AEventType::LogicalSizeChanged, serial, logicalWidth_.load(), logicalHeight_.load()));
    return serial;
}

void EngineBase::resendLogicalSizeEvent(std::uint32_t serialSentThisPoll)
{
    const std::uint32_t serial = sizeSerial_.load();
    if (!canRender() || !isSizeChangePending() || serial == serialSentThisPoll)
        return;
    events_.push(makeRecord(AEventType::LogicalSizeChanged, serial, logicalWidth_.load(), logicalHeight_.load()));
}

void EngineBase::translateEvent(const SDL_Event& event, std::uint32_t& serialSentThisPoll)
{
    switch (event.type) {
    case SDL_EVENT_QUIT:
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
        events_.push(makeRecord(AEventType::CloseRequested, 0, 0, 0));
        break;
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
    case SDL_EVENT_WINDOW_METAL_VIEW_RESIZED:
    case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
        translateWindowSizeEvent(false, serialSentThisPoll);
        break;
    case SDL_EVENT_WINDOW_SAFE_AREA_CHANGED:
        // A new safe area changes the layout even at the same size.
        translateWindowSizeEvent(true, serialSentThisPoll);
        break;
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
        controllerInput_.setWindowFocused(true);
        break;
    case SDL_EVENT_WINDOW_FOCUS_LOST:
        controllerInput_.setWindowFocused(false);
        // The releases happen elsewhere and never reach us.
        heldInput_.clear();
        break;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP: {
        // The scancode, not the key code: bindings follow the key's place,
        // whatever the keyboard layout prints on it.
        AEvent key = makeRecord(event.type, static_cast<std::uint64_t>(event.key.scancode), 0, 0);
        key.repeat = event.key.repeat ? 1 : 0;
        events_.push(key);
        heldInput_.onKey(event.key);
        break;
    }
    case SDL_EVENT_MOUSE_MOTION:
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        translateMouseEvent(event);
        break;
    case SDL_EVENT_MOUSE_WHEEL:
        translateMouseWheel(event.wheel);
        break;
    case SDL_EVENT_FINGER_DOWN:
    case SDL_EVENT_FINGER_UP:
    case SDL_EVENT_FINGER_MOTION:
    case SDL_EVENT_FINGER_CANCELED:
        translateFingerEvent(event.tfinger);
        break;
    default:
        // Gamepad events have already reached the controller input; the
        // rest (display, text input, devices...) the game does not use.
        break;
    }
}

void EngineBase::translateWindowSizeEvent(bool announceAlways, std::uint32_t& serialSentThisPoll)
{
    int windowWidth = 0;
    int windowHeight = 0;
    if (window_)
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const bool sizeChanged = windowWidth > 0 && windowHeight > 0 && applyWindowSize(windowWidth, windowHeight);
    if (sizeChanged || announceAlways)
        serialSentThisPoll = pushLogicalSizeEvent();
}

void EngineBase::windowPointToLogical(float windowX, float windowY, int& x, int& y) const
{
    x = -1;
    y = -1;
    windowToLogical(roundToPixel(windowX), roundToPixel(windowY), &x, &y);
}

void EngineBase::translateMouseEvent(const SDL_Event& event)
{
    const bool motion = event.type == SDL_EVENT_MOUSE_MOTION;
    const float windowX = motion ? event.motion.x : event.button.x;
    const float windowY = motion ? event.motion.y : event.button.y;
    rawMouseX_ = roundToPixel(windowX);
    rawMouseY_ = roundToPixel(windowY);
    int x = -1;
    int y = -1;
    windowPointToLogical(windowX, windowY, x, y);
    const bool inside = isInside(x, y);
    if (inside) {
        pointerX_ = x;
        pointerY_ = y;
        events_.push(makeRecord(AEventType::MouseMotion, kMousePointerId, x, y));
    }
    // A click in a letterbox bar still counts as a click, only without a place.
    if (!motion) {
        events_.push(makeRecord(event.type, event.button.button, x, y));
        heldInput_.onMouseButton(event.button);
    }
}

void EngineBase::translateMouseWheel(const SDL_MouseWheelEvent& wheel)
{
    rawMouseX_ = roundToPixel(wheel.mouse_x);
    rawMouseY_ = roundToPixel(wheel.mouse_y);
    if (wheel.y == 0.0f)
        return;  // horizontal scrolling is not used
    int x = -1;
    int y = -1;
    windowPointToLogical(wheel.mouse_x, wheel.mouse_y, x, y);
    events_.push(makeRecord(AEventType::MouseWheel, static_cast<std::uint64_t>(wheelSteps(wheel.y)), x, y));
}

void EngineBase::translateFingerEvent(const SDL_TouchFingerEvent& finger)
{
    if (finger.type == SDL_EVENT_FINGER_CANCELED) {
        events_.push(makeRecord(AEventType::FingerCanceled, finger.fingerID, -1, -1));
        heldInput_.onFinger(finger, -1, -1);
        return;
    }
    int windowWidth = 0;
    int windowHeight = 0;
    if (window_)
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    int x = -1;
    int y = -1;
    windowPointToLogical(static_cast<float>(windowWidth) * finger.x, static_cast<float>(windowHeight) * finger.y, x,
                         y);
    heldInput_.onFinger(finger, x, y);
    const bool inside = isInside(x, y);
    if (inside) {
        if (finger.fingerID == kMousePointerId) {
            pointerX_ = x;
            pointerY_ = y;
        }
        events_.push(makeRecord(AEventType::FingerMotion, finger.fingerID, x, y));
    }
    if (finger.type != SDL_EVENT_FINGER_MOTION)
        events_.push(makeRecord(finger.type, finger.fingerID, x, y));
}

void EngineBase::queuePointerPosition()
{
    float windowX = 0.0f;
    float windowY = 0.0f;
    SDL_GetMouseState(&windowX, &windowY);
    int x = -1;
    int y = -1;
    windowPointToLogical(windowX, windowY, x, y);
    if (!isInside(x, y))
        return;
    pointerX_ = x;
    pointerY_ = y;
    AEvent pointer = makeRecord(AEventType::MouseMotion, kMousePointerId, x, y);
    pointer.repeat = 0;
    pointer.synthetic = 1;
    events_.push(pointer);
}

#pragma once

#include "FakeClock.h"
#include "ProbeElement.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "ui/element/Element.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ElementTest {

inline AEvent makeEvent(std::uint32_t type, std::uint64_t id, int x, int y)
{
    AEvent event;
    event.type = type;
    event.id = id;
    event.x = x;
    event.y = y;
    event.repeat = 1;
    return event;
}

inline AEvent mouseMove(int x, int y)
{
    return makeEvent(AEventType::MouseMotion, kMousePointerId, x, y);
}
inline AEvent mouseDown(int x, int y, std::uint64_t button = 1)
{
    return makeEvent(AEventType::MouseButtonDown, button, x, y);
}
inline AEvent mouseUp(int x, int y, std::uint64_t button = 1)
{
    return makeEvent(AEventType::MouseButtonUp, button, x, y);
}
inline AEvent wheel(std::int64_t steps, int x, int y)
{
    return makeEvent(AEventType::MouseWheel, static_cast<std::uint64_t>(steps), x, y);
}
inline AEvent fingerDown(std::uint64_t finger, int x, int y)
{
    return makeEvent(AEventType::FingerDown, finger, x, y);
}
inline AEvent fingerMove(std::uint64_t finger, int x, int y)
{
    return makeEvent(AEventType::FingerMotion, finger, x, y);
}
inline AEvent fingerUp(std::uint64_t finger, int x, int y)
{
    return makeEvent(AEventType::FingerUp, finger, x, y);
}
inline AEvent fingerCancel(std::uint64_t finger)
{
    return makeEvent(AEventType::FingerCanceled, finger, -1, -1);
}
inline AEvent keyDown(std::uint64_t scancode)
{
    return makeEvent(AEventType::KeyDown, scancode, 0, 0);
}
inline AEvent sizeChange(std::uint64_t serial, int width, int height)
{
    return makeEvent(AEventType::LogicalSizeChanged, serial, width, height);
}

// One frame of a script: the events queued after the engine's poll, the
// time that passes before the frame's time pass, and what the test does at
// its start.
struct ScriptFrame {
    std::vector<AEvent> events;
    std::uint64_t advance = 16;
    std::function<void()> action;
};

// A running engine on the offscreen driver, a fake clock, and clean element
// globals and hooks around every test.
class ElementLoopTest : public testing::Test {
protected:
    // Where the real (offscreen) mouse rests between mouse gestures.
    static constexpr int kRestX = 639;
    static constexpr int kRestY = 479;

    void SetUp() override
    {
        ASSERT_EQ(engine.init("element test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        Element::resetGlobals();
        placeMouse(kRestX, kRestY);
    }

    void TearDown() override
    {
        clearHooks();
        Element::resetGlobals();
        engine.shutdown();
    }

    static void clearHooks()
    {
        Element::setCloseRequestHook({});
        Element::setFrameBeginHook({});
        Element::setEventObserverHook({});
        Element::setAfterEventsHook({});
        Element::setBeforeUpdateHook({});
        Element::setAfterDrawHook({});
        Element::setNestedRunHook({});
    }

    // The engine ends every poll with a pointer record at the platform's
    // mouse position, so the platform mouse is moved with the gestures.
    static void placeMouse(int x, int y)
    {
        int count = 0;
        SDL_Window** windows = SDL_GetWindows(&count);
        if (windows && count > 0)
            SDL_WarpMouseInWindow(windows[0], static_cast<float>(x), static_cast<float>(y));
        SDL_free(windows);
    }

    // Runs `scene` modally through the script, one frame per entry, and ends
    // the loop with result 0 in the frame after the last entry. The events
    // of a frame are queued by the frame-begin hook, after the engine's poll
    // and before the pump.
    std::uint32_t runScript(const std::shared_ptr<Element>& scene, std::vector<ScriptFrame> frames)
    {
        auto next = std::make_shared<std::size_t>(0);
        Element::setFrameBeginHook([this, scene, frames, next](Engine*) {
            if (!scene->running)
                return;
            if (*next >= frames.size()) {
                scene->exitLoop(0);
                return;
            }
            const ScriptFrame& current = frames[(*next)++];
            // The time pass of this frame comes after the hook.
            clock.advance(current.advance);
            if (current.action)
                current.action();
            for (const AEvent& event : current.events) {
                engine.pushEvent(event);
                if (event.type >= AEventType::MouseMotion && event.type <= AEventType::MouseWheel)
                    placeMouse(event.x, event.y);
            }
        });
        const std::uint32_t result = scene->run();
        Element::setFrameBeginHook({});
        return result;
    }

    EngineTest::FakeClock clock;
    Engine& engine = Engine::getInstance();
};

// A scene that ends its loop with `result` in the update of frame `frames`.
inline void endAfterFrames(Probe& scene, int frames, std::uint32_t result = 0)
{
    scene.onUpdate = [frames, result](Probe& self) {
        if (self.updateCount >= frames)
            self.exitLoop(result);
    };
}

// Calls `step` with the number of the frame when `probe` runs on top of the
// run stack (an element is also updated in the frames of the runs it contains
// or that contain it).
inline void onOwnFrames(Probe& probe, std::function<void(Probe&, int)> step)
{
    auto frames = std::make_shared<int>(0);
    probe.onUpdate = [frames, step = std::move(step)](Probe& self) {
        if (Element::isTopOfRunStack(&self))
            step(self, ++*frames);
    };
}

}  // namespace ElementTest

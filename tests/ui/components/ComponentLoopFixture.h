#pragma once

// Components that run their own modal loop (fades, video): the component
// fixture with the sample font, a fake clock that advances a fixed step at
// the start of every frame, events queued for chosen frames, and a record of
// what every drawn frame showed.
#include "TextFixture.h"

#include "FakeClock.h"
#include "engine/input/AEvent.h"
#include "ui/element/Element.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ComponentTest {

inline AEvent inputEvent(std::uint32_t type, std::uint64_t id, int x = 0, int y = 0)
{
    AEvent event;
    event.type = type;
    event.id = id;
    event.x = x;
    event.y = y;
    event.repeat = type == AEventType::KeyDown || type == AEventType::KeyUp ? 0 : 1;
    return event;
}

class ComponentLoopTest : public TextComponentTest {
protected:
    // What the loop is told at the start of frame `number` (from 1), after
    // the clock moved on and before the frame's time pass.
    using FrameAction = std::function<void(int number)>;
    // Called after the draw pass of frame `number`, before it is presented.
    using DrawObserver = std::function<void(int number)>;

    void TearDown() override
    {
        Element::setFrameBeginHook({});
        Element::setAfterDrawHook({});
        TextComponentTest::TearDown();
    }

    // Runs `element` (which may sit in a tree), advancing `stepMs` per frame.
    // A loop still running after `frameLimit` frames is ended with kRunaway.
    // `frames` counts the frames begun while it ran and `drawn` those drawn.
    std::uint32_t runLoop(const std::shared_ptr<Element>& element, std::function<std::uint32_t()> run,
                          std::uint64_t stepMs, FrameAction action = {}, DrawObserver observer = {},
                          int frameLimit = 400)
    {
        frames = 0;
        drawn = 0;
        Element::setFrameBeginHook([this, element, stepMs, action, frameLimit](Engine*) {
            if (!element->running)
                return;  // the fresh frame after the run
            if (frames >= frameLimit) {
                element->exitLoop(kRunaway);
                return;
            }
            ++frames;
            clock.advance(stepMs);
            if (action)
                action(frames);
        });
        Element::setAfterDrawHook([this, observer](Engine*) {
            ++drawn;
            if (observer)
                observer(frames);
        });
        const std::uint32_t result = run();
        Element::setFrameBeginHook({});
        Element::setAfterDrawHook({});
        return result;
    }

    // Queues an event for the frame's event pass; pointer events also move
    // the platform mouse, whose position ends every poll.
    void queue(const AEvent& event)
    {
        engine.pushEvent(event);
        if (event.type >= AEventType::MouseMotion && event.type <= AEventType::MouseWheel) {
            int count = 0;
            SDL_Window** windows = SDL_GetWindows(&count);
            if (windows && count > 0)
                SDL_WarpMouseInWindow(windows[0], static_cast<float>(event.x), static_cast<float>(event.y));
            SDL_free(windows);
        }
    }

    static constexpr std::uint32_t kRunaway = 0x80000000u;

    EngineTest::FakeClock clock;
    int frames = 0;
    int drawn = 0;
};

// An element that paints its rectangle in one colour: the known background
// that translucent drawing is read against.
class ColourBackdrop : public Element {
public:
    explicit ColourBackdrop(std::uint32_t argb) : colour(argb) {}
    void draw() override
    {
        engine->fillRect(x, y, w, h, static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                         static_cast<std::uint8_t>(colour), 255);
    }
    std::uint32_t colour;
};

}  // namespace ComponentTest

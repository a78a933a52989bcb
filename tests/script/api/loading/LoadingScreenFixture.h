#pragma once

// What the loading screen tests share: the Lua test world (the engine on the
// offscreen driver at 640 x 480, a fake clock), the engine's sleep recorded
// instead of slept, a loading display with a red background and four title
// images of plain colours, a real loading runner whose task waits until the
// test opens its gate, read-back of the logical screen after a present, and
// ways to make events arrive the way the platform and the game make them.

#include "FakeSleep.h"
#include "Headless.h"
#include "ScriptWorld.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "script/api/loading/screen/LoadingDisplay.h"
#include "ui/element/Element.h"
#include "ui/element/ElementState.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace LoadingTest {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
// Where the title's top-left corner lands on a 640 x 480 screen.
inline constexpr int kTitleX = kWidth - 320;
inline constexpr int kTitleY = kHeight - 70;
inline constexpr int kTitleWidth = 24;
inline constexpr int kTitleHeight = 12;

inline constexpr std::uint32_t kRed = 0xFF0000u;
// The four title images, one colour each, in their order.
inline constexpr std::array<std::uint32_t, 4> kTitleColours{0x0000FFu, 0x00FF00u, 0xFFFF00u, 0xFF00FFu};

// A loading task on a real runner that waits until the test opens the gate,
// then reports whether it was asked to stop. Opening the gate before the
// runner goes keeps the runner's destructor from waiting forever.
class GatedTask {
public:
    GatedTask()
        : gate_(std::make_shared<std::latch>(1)),
          runner_(std::make_unique<GameLoading::ExclusiveLoadingRunner>(
              [gate = gate_](const GameLoading::LoadingCancellationToken& token) {
                  gate->wait();
                  return token.isCancellationRequested() ? GameLoading::LoadingTaskResult::cancelled("stopped")
                                                         : GameLoading::LoadingTaskResult::success();
              }))
    {
    }
    ~GatedTask()
    {
        open();
        runner_.reset();
    }
    GatedTask(const GatedTask&) = delete;
    GatedTask& operator=(const GatedTask&) = delete;

    GameLoading::ExclusiveLoadingRunner& runner() { return *runner_; }
    void open()
    {
        if (!opened_)
            gate_->count_down();
        opened_ = true;
    }
    // Opens the gate and polls without a frame until the hand-over.
    const GameLoading::ExclusiveLoadingCompletion& finish()
    {
        open();
        runner_->waitForWorker();
        EXPECT_TRUE(runner_->poll({}, {}, {}));
        return *runner_->completion();
    }

private:
    std::shared_ptr<std::latch> gate_;
    std::unique_ptr<GameLoading::ExclusiveLoadingRunner> runner_;
    bool opened_ = false;
};

// An event record of the game's own.
inline AEvent gameEvent(std::uint32_t type, std::uint64_t id = 0)
{
    AEvent event;
    event.type = type;
    event.id = id;
    return event;
}

class LoadingScreenTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        previousFrameBegin_ = ElementState::globals().hooks.frameBegin;
        // The logical screen's texture, to read back what a present showed.
        ASSERT_TRUE(engine.prepareFrame());
        screen_ = engine.getRenderTarget();
        engine.presentFrame();
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override
    {
        Element::setFrameBeginHook(previousFrameBegin_);
        engine.clearQuitRequest();
        // Back in the foreground for the next test.
        pushLifecycleEvent(SDL_EVENT_DID_ENTER_FOREGROUND);
        engine.pumpEvents();
        TestSupport::ScriptWorldTest::TearDown();
    }

    // A display with the red background and the four coloured titles, both
    // clocks at the engine's now.
    ScriptLoading::LoadingDisplay colouredDisplay()
    {
        ScriptLoading::LoadingDisplay display = ScriptLoading::startLoadingDisplay(engine, "", solid(kRed, 2, 2), {});
        for (const std::uint32_t colour : kTitleColours)
            display.titleImages.push_back(solid(colour, kTitleWidth, kTitleHeight));
        return display;
    }

    Image solid(std::uint32_t rgb, int width, int height)
    {
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xFF000000u | rgb);
        return engine.createImageFromPixels(pixels.data(), width, height);
    }

    // A pixel of the logical screen as the last present left it (RGB).
    std::uint32_t shownAt(int x, int y)
    {
        SDL_Renderer* renderer = engineRenderer();
        if (!renderer)
            return 0xDEADBEEFu;
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        EXPECT_TRUE(SDL_SetRenderTarget(renderer, screen_));
        const SDL_Rect area{x, y, 1, 1};
        SDL_Surface* read = SDL_RenderReadPixels(renderer, &area);
        SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        SDL_DestroySurface(read);
        SDL_SetRenderTarget(renderer, previous);
        std::uint32_t pixel = 0xDEADBEEFu;
        if (argb)
            std::memcpy(&pixel, argb->pixels, sizeof pixel);
        SDL_DestroySurface(argb);
        return pixel & 0xFFFFFFu;
    }

    // The colour shown at the title's corner and just outside it.
    std::uint32_t titleCorner() { return shownAt(kTitleX, kTitleY); }

    static SDL_Renderer* engineRenderer()
    {
        int count = 0;
        SDL_Window** windows = SDL_GetWindows(&count);
        SDL_Window* window = (windows && count > 0) ? windows[0] : nullptr;
        SDL_free(windows);
        return window ? SDL_GetRenderer(window) : nullptr;
    }

    // Puts a window event in the platform's queue; the engine's next poll
    // turns it into its own record.
    static void pushPlatformEvent(std::uint32_t type)
    {
        SDL_Event event{};
        event.type = type;
        EXPECT_TRUE(SDL_PushEvent(&event)) << type;
    }
    // The platform's background and foreground switches: the engine's event
    // filter takes them as they are pushed (they never enter the queue), and
    // its next poll applies them.
    static void pushLifecycleEvent(std::uint32_t type)
    {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
    static void pushKeyAndClick()
    {
        SDL_Event key{};
        key.type = SDL_EVENT_KEY_DOWN;
        key.key.scancode = SDL_SCANCODE_RETURN;
        key.key.down = true;
        EXPECT_TRUE(SDL_PushEvent(&key));
        SDL_Event click{};
        click.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.down = true;
        click.button.x = 100.0f;
        click.button.y = 100.0f;
        EXPECT_TRUE(SDL_PushEvent(&click));
    }

    // Makes `event` reach the engine's queue during its next poll, as a
    // record the game pushed while the platform's events were read: queued
    // from another thread for SDL to run on this one while it pumps.
    void arriveDuringNextPoll(const AEvent& event)
    {
        arriving_.push_back(std::make_unique<AEvent>(event));
        AEvent* kept = arriving_.back().get();
        std::thread([kept] {
            SDL_RunOnMainThread([](void* record) { Engine::getInstance().pushEvent(*static_cast<AEvent*>(record)); },
                                kept, false);
        }).join();
    }

    // Installs `hook` as the frame-begin hook until the test ends.
    static void onFrameBegin(Element::FrameBeginHook hook) { Element::setFrameBeginHook(std::move(hook)); }

    Engine& engine = Engine::getInstance();
    EngineTest::FakeSleep sleeps;

private:
    Element::FrameBeginHook previousFrameBegin_;
    SDL_Texture* screen_ = nullptr;
    std::vector<std::unique_ptr<AEvent>> arriving_;
};

}  // namespace LoadingTest

// The Engine facade over a running engine (offscreen video, software
// renderer): the singleton, start and shut-down, quit flags, random numbers,
// engine time and the frame bracket with presentation and read-back.
#include "engine/Engine.h"

#include "EngineTestSupport.h"
#include "FakeClock.h"
#include "Headless.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using EngineTest::FakeClock;
using EngineTest::engineRenderer;
using EngineTest::engineWindow;
using EngineTest::readPixel;

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;

class EngineFacadeTest : public testing::Test {
protected:
    void TearDown() override { engine.shutdown(); }

    void start(int width, int height, FullScreenSolutionMode solution = FullScreenSolutionMode::FixedResolution)
    {
        ASSERT_EQ(engine.init("engine test", width, height, FullScreenMode::Windowed, solution, 0), 0);
    }

    // Draws `area` of the logical screen in opaque red; the frame must be prepared.
    static void fillRed(const SDL_FRect& area)
    {
        SDL_Renderer* renderer = engineRenderer();
        ASSERT_NE(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
        SDL_RenderFillRect(renderer, &area);
    }

    // Closes the frame-rate window so that the next count starts from zero.
    void closeFrameRateWindow(FakeClock& clock)
    {
        clock.advance(5000);
        ASSERT_TRUE(engine.prepareFrame());
        engine.presentFrame();
    }

    Engine& engine = Engine::getInstance();
};

TEST_F(EngineFacadeTest, GetInstanceReturnsTheOneFacade)
{
    EXPECT_EQ(&Engine::getInstance(), &engine);
}

TEST_F(EngineFacadeTest, RandomIntegersStayInTheClosedRangeWhateverTheArgumentOrder)
{
    std::set<int> seen;
    for (int draw = 0; draw < 400; ++draw) {
        const int value = Engine::getRandomInt(5, 2);
        ASSERT_GE(value, 2);
        ASSERT_LE(value, 5);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 4u);  // every value of 2..5 turns up
    for (int draw = 0; draw < 20; ++draw)
        EXPECT_EQ(Engine::getRandomInt(3, 3), 3);
}

TEST_F(EngineFacadeTest, EngineTimeStartsAtZeroAndFollowsThePlatformClock)
{
    FakeClock clock;
    start(640, 480);
    EXPECT_EQ(engine.getTicks(), 0u);
    clock.advance(250);
    EXPECT_EQ(engine.getTicks(), 250u);
}

TEST_F(EngineFacadeTest, ADrawnFrameIsPresentedIntoTheWindow)
{
    start(640, 480);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(engineWindow(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    ASSERT_TRUE(engine.prepareFrame());
    EXPECT_EQ(readPixel(10, 10), 0u) << "the logical screen starts cleared to transparent black";
    fillRed({100, 100, 200, 150});
    EXPECT_EQ(readPixel(150, 150), kOpaqueRed);
    engine.presentFrame();

    // Presentation leaves the window as the target, holding the frame.
    ASSERT_EQ(SDL_GetRenderTarget(engineRenderer()), nullptr);
    EXPECT_EQ(readPixel(150, 150), kOpaqueRed);
    EXPECT_EQ(readPixel(299, 249), kOpaqueRed);
    EXPECT_EQ(readPixel(300, 250), kOpaqueBlack);
    EXPECT_EQ(readPixel(50, 50), kOpaqueBlack);
}

TEST_F(EngineFacadeTest, TheFrameEndHookSeesEachDrawnFrameBeforeItIsPresented)
{
    start(640, 480);
    std::vector<std::uint32_t> seen;  // the logical screen's pixel (150, 150) at each call
    Engine::setFrameEndHookForTesting([&seen](Engine& hooked) {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(hooked.readLogicalScreen(width, height, bytes), 640 * 480 * 4);
        ASSERT_EQ(width, 640);
        ASSERT_EQ(height, 480);
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, bytes.data() + (150 * 640 + 150) * 4, sizeof pixel);
        seen.push_back(pixel);
        // Drawing here still reaches the frame that is presented next.
        fillRed({0, 0, 10, 10});
    });
    ASSERT_TRUE(engine.prepareFrame());
    fillRed({100, 100, 200, 150});
    engine.presentFrame();
    EXPECT_EQ(readPixel(5, 5), kOpaqueRed);
    // A frame that was never prepared, and a present in multithread mode, are not seen.
    engine.presentFrame();
    ASSERT_TRUE(engine.prepareFrame());
    Engine::setMultiThreadMode(true);
    engine.presentFrame();
    Engine::setMultiThreadMode(false);
    ASSERT_TRUE(engine.prepareFrame());
    Engine::setFrameEndHookForTesting({});
    engine.presentFrame();
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{kOpaqueRed}));
}

TEST_F(EngineFacadeTest, AFixedResolutionIsPresentedBetweenBlackBars)
{
    start(800, 600);
    ASSERT_TRUE(SDL_SetWindowSize(engineWindow(), 1280, 720));
    ASSERT_TRUE(engine.prepareFrame());
    fillRed({0, 0, 800, 600});
    engine.presentFrame();
    EXPECT_EQ(readPixel(159, 360), kOpaqueBlack);
    EXPECT_EQ(readPixel(160, 360), kOpaqueRed);
    EXPECT_EQ(readPixel(1119, 719), kOpaqueRed);
    EXPECT_EQ(readPixel(1120, 0), kOpaqueBlack);
}

TEST_F(EngineFacadeTest, AFrameIsPresentedAtMostOnce)
{
    FakeClock clock;
    start(640, 480);
    closeFrameRateWindow(clock);
    constexpr int kFrames = 7;
    for (int frame = 0; frame < kFrames; ++frame) {
        ASSERT_TRUE(engine.prepareFrame());
        engine.presentFrame();
        engine.presentFrame();  // nothing left to present
        clock.advance(10);
    }
    closeFrameRateWindow(clock);
    EXPECT_EQ(engine.getFPS(), kFrames);
}

TEST_F(EngineFacadeTest, AQuitRequestStopsDrawingAndPresenting)
{
    FakeClock clock;
    start(640, 480);
    closeFrameRateWindow(clock);

    ASSERT_TRUE(engine.prepareFrame());
    engine.requestQuit();
    EXPECT_TRUE(engine.isQuitRequested());
    EXPECT_FALSE(engine.canRender());
    engine.presentFrame();  // prepared before the request: still not shown
    EXPECT_FALSE(engine.prepareFrame());
    engine.presentFrame();

    engine.clearQuitRequest();
    EXPECT_TRUE(engine.canRender());
    ASSERT_TRUE(engine.prepareFrame());
    engine.presentFrame();
    closeFrameRateWindow(clock);
    EXPECT_EQ(engine.getFPS(), 1);  // only the frame after the request was cleared
}

TEST_F(EngineFacadeTest, InitFailureStillLeavesOneTeardownToShutdown)
{
    // SDL copies the environment once, so the driver is forced through the hint.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    const int result = engine.init("engine test", 640, 480, FullScreenMode::Windowed,
                                   FullScreenSolutionMode::FixedResolution, 0);
    TestSupport::selectHeadlessDrivers();
    EXPECT_EQ(result, -1);

    testing::internal::CaptureStderr();
    engine.shutdown();
    engine.shutdown();
    const std::string log = testing::internal::GetCapturedStderr();
    const auto first = log.find("Begin destroy SDL\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("Begin destroy SDL\n", first + 1), std::string::npos) << log;
}

}  // namespace

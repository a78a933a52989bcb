// Frame pacing where presenting does not wait for the display: the rest of
// the refresh interval is slept, counted from the end of the previous
// frame, on the engine's clock and sleep seams. Frames the display already
// held to its refresh sleep nothing.
#include "engine/core/EngineBase.h"
#include "engine/core/FramePacer.h"

#include "FakeClock.h"
#include "FakeSleep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace FramePacerTests {
namespace {

using Sleeps = std::vector<std::uint32_t>;

// A sleep that moves the fake clock by what it was asked, as a real one would.
struct PacedClock {
    EngineTest::FakeClock clock;
    EngineTest::FakeSleep sleeps{[this](std::uint32_t milliseconds) { clock.advance(milliseconds); }};
};

TEST(FramePacerTest, AFrameShorterThanTheRefreshSleepsTheRestAndALongerOneDoesNot)
{
    struct Case {
        const char* what;
        float refreshHz;
        std::uint64_t frameMs;
        std::uint32_t slept;
    };
    const Case cases[] = {
        {"present returned at once, display rate unknown (60 Hz)", 0.0f, 0, 16},
        {"present returned at once on a 50 Hz display", 50.0f, 0, 20},
        {"5 ms of work at 60 Hz", 60.0f, 5, 11},
        {"2 ms of work on a 144 Hz display (6 ms)", 144.0f, 2, 4},
        {"a whole refresh: vsync waited", 60.0f, 17, 0},
        {"within a millisecond of it: the clock's rounding", 60.0f, 15, 0},
        {"a slow frame", 60.0f, 40, 0},
        {"a rate that is no number counts as unknown", std::numeric_limits<float>::quiet_NaN(), 0, 16},
    };
    for (const Case& c : cases) {
        PacedClock paced;
        FramePacer pacer;
        EXPECT_EQ(pacer.afterPresent(c.refreshHz), 0u) << c.what << ": the first frame has nothing to count from";
        paced.clock.advance(c.frameMs);
        EXPECT_EQ(pacer.afterPresent(c.refreshHz), c.slept) << c.what;
        EXPECT_EQ(paced.sleeps.asked(), c.slept > 0 ? Sleeps{c.slept} : Sleeps{}) << c.what;
    }
}

TEST(FramePacerTest, TheNextFrameCountsFromTheEndOfTheSleep)
{
    PacedClock paced;
    FramePacer pacer;
    pacer.afterPresent(0.0f);
    paced.clock.advance(4);
    EXPECT_EQ(pacer.afterPresent(0.0f), 12u);
    // 10 ms after the paced end: 6 more, not 16 - 10 - 12.
    paced.clock.advance(10);
    EXPECT_EQ(pacer.afterPresent(0.0f), 6u);
    // After a reset (nothing presented for a while) the count starts again.
    pacer.reset();
    EXPECT_EQ(pacer.afterPresent(0.0f), 0u);
    EXPECT_EQ(paced.sleeps.asked(), (Sleeps{12, 6}));
}

// The engine paces the frames it presented, when the frame loop asks: on
// the headless display (no refresh rate) a frame presented at once after
// the previous one sleeps 16 ms; a frame that was not presented is not paced.
TEST(FramePacerTest, TheEnginePacesAPresentedFrameThatDidNotWait)
{
    PacedClock paced;
    EngineBase engine;
    int width = 640;
    int height = 480;
    ASSERT_EQ(engine.init("pacing test", width, height, FullScreenMode::Windowed,
                          FullScreenSolutionMode::FixedResolution, 0),
              0);
    const auto presentOne = [&engine] {
        if (!engine.prepareFrame())
            return false;
        engine.present();
        engine.paceFrame();
        return true;
    };
    ASSERT_TRUE(presentOne());
    paced.sleeps.take();
    ASSERT_TRUE(presentOne());
    EXPECT_EQ(paced.sleeps.take(), Sleeps{16});
    paced.clock.advance(25);
    ASSERT_TRUE(presentOne());
    EXPECT_EQ(paced.sleeps.take(), Sleeps{}) << "a frame longer than the refresh sleeps nothing";
    // Pacing again without a new present does nothing.
    engine.paceFrame();
    EXPECT_EQ(paced.sleeps.take(), Sleeps{});
}

}  // namespace
}  // namespace FramePacerTests

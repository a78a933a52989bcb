/*
 * Checks the frame rate counter against a fake clock, so that counting windows open and close at
 * exact milliseconds. Each test starts the clock far from 0, so the first counted frame closes an
 * empty window and real counting begins with the next.
 */
#include "engine/core/FrameRateCounter.h"

#include "FakeClock.h"

#include <gtest/gtest.h>

namespace {

using EngineTest::FakeClock;

TEST(FrameRateCounter, ReadsZeroUntilTheFirstWindowCloses)
{
    FakeClock clock(100000);
    FrameRateCounter counter;
    counter.countFrame();  // closes the (empty) window that began at 0
    for (int frame = 0; frame < 50; ++frame) {
        clock.advance(16);
        counter.countFrame();
    }
    EXPECT_EQ(counter.getFPS(), 0);
}

TEST(FrameRateCounter, SteadySixtyFramesASecondReadAboutSixty)
{
    FakeClock clock(100000);
    FrameRateCounter counter;
    const std::uint64_t start = clock.now();
    for (int frame = 0; frame <= 60 * 5; ++frame) {
        // Advances to an absolute target, so the cut-off fractions do not add up: 16, 33 and 50 ms
        // for frames 1 to 3.
        clock.advance(start + frame * 1000 / 60 - clock.now());
        counter.countFrame();
    }
    EXPECT_GE(counter.getFPS(), 59);
    EXPECT_LE(counter.getFPS(), 60);
}

TEST(FrameRateCounter, TheFrameThatClosesAWindowIsNotCounted)
{
    FakeClock clock(100000);
    FrameRateCounter counter;
    counter.countFrame();
    for (int frame = 0; frame < 10; ++frame)
        counter.countFrame();  // all at the same instant
    clock.advance(1001);
    counter.countFrame();  // closes the window
    EXPECT_EQ(counter.getFPS(), 10);
}

}  // namespace

// Which cursor frame shows at a given engine time.
#include "engine/cursor/CursorFrames.h"

#include <gtest/gtest.h>

namespace {

TEST(CursorFrames, FrameSelectionFollowsEngineTime)
{
    struct Case {
        std::uint64_t time;
        std::int32_t interval;
        std::size_t frames;
        int expected;
    };
    const Case cases[] = {
        {1250, 100, 4, 0},  // 12 mod 4
        {1350, 100, 4, 1},
        {1999, 100, 4, 3},
        {5000, 0, 4, 0},   // no animation: the first frame
        {5000, -7, 4, 0},
        {5000, 100, 0, -1},  // no frames
        {0, 0, 0, -1},
        // The quotient is a 32-bit integer: past 2^31 it wraps negative.
        {(std::uint64_t(1) << 31) * 100 + 100, 100, 4, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selectCursorFrame(c.time, c.interval, c.frames), c.expected)
            << c.time << " ms, interval " << c.interval << ", " << c.frames << " frames";
    }
}

}  // namespace

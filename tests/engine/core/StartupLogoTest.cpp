// The start-up logo's fade curves.
#include "engine/core/StartupLogo.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupLogoTest, FadeCurves)
{
    struct Point {
        std::uint64_t t;
        int fadeIn;
        int fadeOut;
    };
    // Both fades last 400 ms and cut fractions: 200 * 255 / 400 = 127.5 gives 127. The fade-out
    // holds 255 until 350 and reaches 0 by 749.
    const Point points[] = {
        {0, 0, 255},     {200, 127, 255}, {350, 223, 255}, {351, 223, 254},
        {400, 255, 223}, {550, 255, 127}, {749, 255, 0},   {750, 255, 0},
    };
    for (const Point& p : points) {
        EXPECT_EQ(StartupLogo::fadeInAlpha(p.t), p.fadeIn) << p.t;
        EXPECT_EQ(StartupLogo::fadeOutAlpha(p.t), p.fadeOut) << p.t;
    }
    // Starts at 1 because t is unsigned and t - 1 would wrap at 0.
    for (std::uint64_t t = 1; t < StartupLogo::kFadeMilliseconds; ++t) {
        EXPECT_GE(StartupLogo::fadeInAlpha(t), StartupLogo::fadeInAlpha(t - 1)) << t;
        EXPECT_LE(StartupLogo::fadeOutAlpha(t), StartupLogo::fadeOutAlpha(t - 1)) << t;
    }
}

}  // namespace

// The start-up logo's fade curves and its place on the logical screen.
#include "engine/StartupLogo.h"

#include "RectPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupLogoTest, FadeCurves)
{
    struct Point {
        std::uint64_t t;
        int fadeIn;
        int fadeOut;
    };
    const Point points[] = {
        {0, 0, 255},     {200, 127, 255}, {350, 223, 255}, {351, 223, 254},
        {400, 255, 223}, {550, 255, 127}, {749, 255, 0},   {750, 255, 0},
    };
    for (const Point& p : points) {
        EXPECT_EQ(StartupLogo::fadeInAlpha(p.t), p.fadeIn) << p.t;
        EXPECT_EQ(StartupLogo::fadeOutAlpha(p.t), p.fadeOut) << p.t;
    }
    for (std::uint64_t t = 1; t < StartupLogo::kFadeMilliseconds; ++t) {
        EXPECT_GE(StartupLogo::fadeInAlpha(t), StartupLogo::fadeInAlpha(t - 1)) << t;
        EXPECT_LE(StartupLogo::fadeOutAlpha(t), StartupLogo::fadeOutAlpha(t - 1)) << t;
    }
}

TEST(StartupLogoTest, TheLogoIsFittedAndCentred)
{
    struct Case {
        int width, height;
        Rect expected;
    };
    const Rect screen{0, 0, 800, 600};
    const Case cases[] = {
        {400, 300, {0, 0, 800, 600}},    // same aspect: scaled up to fill
        {1600, 400, {0, 200, 800, 200}}, // wide: bars above and below
        {100, 400, {325, 0, 150, 600}},  // tall: bars left and right
        {1, 100000, {399, 0, 1, 600}},   // never thinner than a pixel
        {0, 100, screen},                // no logo size: the whole screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupLogo::fitInto(c.width, c.height, screen), c.expected) << c.width << "x" << c.height;
}

}  // namespace

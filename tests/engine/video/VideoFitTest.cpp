// Fitting a video picture to the screen: crop a little, letterbox a lot.
#include "engine/video/VideoFit.h"

#include "RectPrinter.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct FitCase {
    int iw, ih, sw, sh;
    Rect source;
    Rect destination;
    bool background;
};

TEST(VideoFit, CropsSmallMismatchesAndLetterboxesLargeOnes)
{
    const FitCase cases[] = {
        // 16:9 on 4:3: an eighth of the width goes from each side.
        {1920, 1080, 1280, 960, {240, 0, 1440, 1080}, {0, 0, 1280, 960}, false},
        // 16:9 on 2:3 would lose 0.3125 per side: letterboxed on black.
        {1920, 1080, 640, 960, {0, 0, 1920, 1080}, {0, 300, 640, 360}, true},
        // Same shape: the whole picture over the whole screen.
        {64, 48, 640, 480, {0, 0, 64, 48}, {0, 0, 640, 480}, false},
        // 4:3 on 16:9 (screen wider): 0.125 of the height per side.
        {640, 480, 1280, 720, {0, 60, 640, 360}, {0, 0, 1280, 720}, false},
        // A tall picture on a wide screen: pillarboxed.
        {480, 640, 1280, 720, {0, 0, 480, 640}, {370, 0, 540, 720}, true},
        // Exactly a quarter per side still crops.
        {200, 100, 100, 100, {50, 0, 100, 100}, {0, 0, 100, 100}, false},
    };
    for (const FitCase& c : cases) {
        const VideoFit fit = fitVideoRect(c.iw, c.ih, c.sw, c.sh);
        EXPECT_EQ(fit.source, c.source) << c.iw << "x" << c.ih << " on " << c.sw << "x" << c.sh;
        EXPECT_EQ(fit.destination, c.destination) << c.iw << "x" << c.ih << " on " << c.sw << "x" << c.sh;
        EXPECT_EQ(fit.background, c.background) << c.iw << "x" << c.ih << " on " << c.sw << "x" << c.sh;
    }
}

TEST(VideoFit, NonPositiveSizesGiveNothing)
{
    for (const auto& [iw, ih, sw, sh] : {std::array{0, 48, 640, 480}, std::array{64, -1, 640, 480},
                                        std::array{64, 48, 0, 480}, std::array{64, 48, 640, 0}}) {
        const VideoFit fit = fitVideoRect(iw, ih, sw, sh);
        EXPECT_EQ(fit.source, Rect{});
        EXPECT_EQ(fit.destination, Rect{});
        EXPECT_FALSE(fit.background);
    }
}

}  // namespace

// FadeMask: the fade loops read back frame by frame over a white scene, on
// a fake clock stepped 25 ms a frame.
#include "components/ComponentLoopFixture.h"

#include "ui/components/fades/FadeMask.h"

namespace {

using namespace ComponentTest;

class FadeMaskTest : public ComponentLoopTest {
protected:
    void SetUp() override
    {
        ComponentLoopTest::SetUp();
        scene = std::make_shared<ColourBackdrop>(kWhite);
        scene->w = kScreenWidth;
        scene->h = kScreenHeight;
        scene->coversScreen = 1;
        mask = std::make_shared<FadeMask>();
        mask->setDuration(500);
        scene->addChild(mask);
    }

    // One drawn frame: the mask's time in its loop, its alpha and the screen.
    struct Shown {
        int frame = 0;
        std::uint64_t elapsed = 0;
        int alpha = 0;
        std::uint32_t pixel = 0;
    };

    std::uint32_t runMask(std::function<std::uint32_t()> fade)
    {
        shown.clear();
        return runLoop(mask, std::move(fade), kStepMs, {}, [this](int frame) {
            shown.push_back({frame, mask->time() - mask->startTime, mask->alpha, pixelAt(640, 360)});
        });
    }

    const Shown* shownAt(std::uint64_t elapsed) const
    {
        for (const Shown& s : shown)
            if (s.elapsed == elapsed)
                return &s;
        return nullptr;
    }

    // White under black at `alpha`.
    static std::uint32_t grey(int alpha)
    {
        const auto level = static_cast<std::uint32_t>(255 - alpha);
        return 0xFF000000u | level << 16 | level << 8 | level;
    }

    static constexpr std::uint64_t kStepMs = 25;

    std::shared_ptr<ColourBackdrop> scene;
    std::shared_ptr<FadeMask> mask;
    std::vector<Shown> shown;
};

TEST_F(FadeMaskTest, FadingOutDarkensToBlackAndEndsAfterTheFrameThatFollowsTheEnd)
{
    EXPECT_EQ(runMask([this] { return mask->fadeOut(); }), 0u);
    ASSERT_NE(shownAt(25), nullptr);
    EXPECT_EQ(shownAt(25)->alpha, 12);  // 25 / 500 x 255 = 12.75
    ASSERT_NE(shownAt(250), nullptr);
    EXPECT_EQ(shownAt(250)->alpha, 127);
    EXPECT_TRUE(colourNear(shownAt(250)->pixel, grey(127)));
    ASSERT_NE(shownAt(475), nullptr);
    EXPECT_EQ(shownAt(475)->alpha, 242);

    // The first frame at 500 ms is drawn black; the next one ends the loop.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().elapsed, 500u);
    EXPECT_EQ(shown.back().alpha, 255);
    EXPECT_TRUE(colourNear(shown.back().pixel, kBlack));
    EXPECT_EQ(frames, shown.back().frame + 1);
    EXPECT_TRUE(mask->done);
    EXPECT_EQ(mask->alpha, 255);
    for (std::size_t i = 1; i < shown.size(); ++i)
        ASSERT_GE(shown[i].alpha, shown[i - 1].alpha) << "frame " << shown[i].frame;
}

TEST_F(FadeMaskTest, FadingInClearsFromBlack)
{
    runMask([this] { return mask->fadeOut(); });
    EXPECT_EQ(runMask([this] { return mask->fadeIn(); }), 0u);
    ASSERT_NE(shownAt(25), nullptr);
    EXPECT_EQ(shownAt(25)->alpha, 243);
    ASSERT_NE(shownAt(250), nullptr);
    EXPECT_EQ(shownAt(250)->alpha, 128);
    EXPECT_TRUE(colourNear(shownAt(250)->pixel, grey(128)));
    EXPECT_EQ(shown.back().elapsed, 500u);
    EXPECT_EQ(shown.back().alpha, 0);
    EXPECT_TRUE(colourNear(shown.back().pixel, kWhite));
    EXPECT_EQ(frames, shown.back().frame + 1);
}

TEST_F(FadeMaskTest, TheFadeStartsAtTheTimeItsLoopEnters)
{
    // Time that passed before the run does not count.
    mask->setDuration(100);
    runMask([this] { return mask->wait(50); });
    EXPECT_EQ(runMask([this] { return mask->fadeOut(); }), 0u);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().elapsed, 25u);
    EXPECT_EQ(shown.front().alpha, 63);
}

TEST_F(FadeMaskTest, AWaitDrawsNothingAndEndsAfterTheFirstFramePastIt)
{
    mask->alpha = 255;
    EXPECT_EQ(runMask([this] { return mask->wait(300); }), 0u);
    EXPECT_TRUE(mask->waitMode);
    EXPECT_EQ(mask->waitMs, 300u);
    ASSERT_FALSE(shown.empty());
    for (const Shown& s : shown)
        ASSERT_TRUE(colourNear(s.pixel, kWhite, 0)) << "frame " << s.frame;
    // 300 ms is not past the wait; 325 ms ends the loop in its update.
    EXPECT_EQ(shown.back().elapsed, 300u);
    EXPECT_EQ(frames, 13);
}

TEST_F(FadeMaskTest, DurationAndDefaults)
{
    FadeMask fresh;
    EXPECT_EQ(fresh.priority, 64);
    EXPECT_EQ(fresh.name, "Element");
    EXPECT_EQ(fresh.durationMs, 1000u);
    EXPECT_NE(fresh.mask, nullptr);
    fresh.setDuration(0);
    EXPECT_EQ(fresh.durationMs, 1u);
    fresh.setDuration(750);
    EXPECT_EQ(fresh.durationMs, 750u);
    fresh.freeResource();
    EXPECT_EQ(fresh.mask, nullptr);

    // A 1 ms fade is done in its first frame.
    mask->setDuration(0);
    EXPECT_EQ(runMask([this] { return mask->fadeOut(); }), 0u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().alpha, 255);
    EXPECT_EQ(frames, 2);
}

}  // namespace

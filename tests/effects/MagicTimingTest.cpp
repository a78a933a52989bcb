#include "effects/MagicTiming.h"

#include "platform/config/Config.h"
#include "resources/profile/GameProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The manifest reader's answer for the same text, -1 when it takes none.
std::int32_t profileMode(const std::string& text)
{
    const std::string manifest = "[Game]\r\nId=timing\r\n[Combat]\r\nMagicTimingMode=" + text + "\r\n";
    GameProfile profile;
    EXPECT_TRUE(profile.parse(manifest.c_str(), static_cast<std::int32_t>(manifest.size())));
    return profile.magicTimingMode.given ? profile.magicTimingMode.value : -1;
}

TEST(MagicTimingModeNames, ParserAndProfileReaderAgree)
{
    struct Case {
        std::string text;
        std::int32_t mode;  // -1: not a name
        bool inManifest;    // the text can stand as a manifest value
    };
    const Case cases[] = {
        {"  logicframes\r\n", 1, false},
        {"LOGICFRAMES", 1, true},
        {"\tFixedMilliseconds ", 0, true},
        {"nativeanimationframes", 2, true},
        {"MillisecondAnimationFrames", 3, true},
        {"Logic Frames", -1, true},
        {"", -1, true},
        {" \t\r\n", -1, false},
        {"LogicFrames2", -1, true},
        {"1", -1, true},
    };
    for (const Case& c : cases) {
        std::int32_t mode = 77;
        EXPECT_EQ(parseMagicTimingMode(c.text, mode), c.mode >= 0) << c.text;
        EXPECT_EQ(mode, c.mode >= 0 ? c.mode : 77) << c.text;
        if (c.inManifest) {
            EXPECT_EQ(profileMode(c.text), c.mode) << c.text;
        }
    }
}

TEST(MagicTimingRate, SixteenTimesTheSpeedFactor)
{
    EXPECT_EQ(magicLogicFrameRate(0.004f), 0.064);
    EXPECT_EQ(magicLogicFrameRate(), 0.064);  // default settings
    EXPECT_NEAR(magicLogicFrameRate(0.006f), 0.096, 1e-15);
    for (const float bad : {0.0f, -0.004f, std::numeric_limits<float>::infinity(), std::nanf("")})
        EXPECT_EQ(magicLogicFrameRate(bad), 0.0) << bad;
}

MagicTiming counter(std::int32_t mode, double frames)
{
    MagicTiming timing;
    timing.mode = mode;
    timing.remainingFrames = frames;
    return timing;
}

TEST(MagicTimingAdvance, LogicFrames)
{
    MagicTiming timing = counter(MagicTimingMode::LogicFrames, 3.0);
    EXPECT_EQ(timing.advance(0, 5.0, 1.0), (MagicTimingStep{true, 3.0}));
    EXPECT_EQ(timing.remainingFrames, 0.0);
    EXPECT_EQ(timing.advance(0, 5.0, 1.0), (MagicTimingStep{true, 0.0}));

    // A remainder below a millionth of a frame counts as run out.
    timing = counter(MagicTimingMode::LogicFrames, 2.0000005);
    const MagicTimingStep step = timing.advance(0, 2.0, 1.0);
    EXPECT_TRUE(step.ranOut);
    EXPECT_EQ(step.frames, 2.0);
    EXPECT_NEAR(timing.remainingFrames, 0.0000005, 1e-12);

    timing = counter(MagicTimingMode::LogicFrames, 10.0);
    EXPECT_EQ(timing.advance(0, 62.5, 0.064), (MagicTimingStep{false, 62.5 * 0.064}));
}

TEST(MagicTimingAdvance, FixedMillisecondsOnlyReportsFrames)
{
    MagicTiming timing = counter(MagicTimingMode::FixedMilliseconds, 0.0);
    EXPECT_EQ(timing.advance(0, 50.0, 0.064), (MagicTimingStep{false, 50.0 * 0.064}));
    EXPECT_EQ(timing.remainingFrames, 0.0);
}

// a = 50 ms, 40 ms per call: at most one frame per call, and only once the
// gathered milliseconds exceed 50.
TEST(MagicTimingAdvance, MillisecondAnimationFrames)
{
    MagicTiming timing = counter(MagicTimingMode::MillisecondAnimationFrames, 9.0);
    std::vector<int> passedAt;
    int ranOutAt = 0;
    for (int call = 1; call <= 14 && ranOutAt == 0; ++call) {
        const std::uint64_t before = timing.animationFrame;
        const MagicTimingStep step = timing.advance(50, 40.0, 0.064);
        EXPECT_NEAR(step.frames, 40.0 * 0.064, 1e-12);
        if (timing.animationFrame != before)
            passedAt.push_back(call);
        if (step.ranOut)
            ranOutAt = call;
    }
    EXPECT_EQ(passedAt, (std::vector<int>{2, 3, 4, 6, 7, 8, 9, 11, 12}));
    EXPECT_EQ(ranOutAt, 13);  // the call after the last frame
    EXPECT_EQ(timing.animationFrame, 9u);

    // Without an interval every call with time passes a frame.
    timing = counter(MagicTimingMode::MillisecondAnimationFrames, 2.0);
    timing.advance(0, 1.0, 0.064);
    timing.advance(-5, 1.0, 0.064);
    EXPECT_EQ(timing.animationFrame, 2u);
}

// c = 0.064, a = 33, 40 ms per call: logic frames end every 15.625 ms, and
// an animation frame passes at every third boundary (46.875 ms gathered).
TEST(MagicTimingAdvance, NativeAnimationFrames)
{
    for (const std::int32_t mode : {MagicTimingMode::NativeAnimationFrames, 7, -1}) {
        MagicTiming timing = counter(mode, 100.0);
        EXPECT_EQ(timing.advance(33, 40.0, 0.064), (MagicTimingStep{false, 2.0})) << mode;
        EXPECT_EQ(timing.animationFrame, 0u);
        EXPECT_NEAR(timing.frameRemainder, 0.56, 1e-9);
        EXPECT_EQ(timing.advance(33, 40.0, 0.064).frames, 3.0) << mode;
        EXPECT_EQ(timing.animationFrame, 1u) << mode;
        // After the frame only the fraction below 1 ms stays, plus the part
        // of the delta beyond the boundary.
        EXPECT_NEAR(timing.elapsedMilliseconds, 0.875 + 2 * 15.625 + 1.875, 1e-6) << mode;
    }

    // The frame that uses up the counter reports it at once.
    MagicTiming last = counter(MagicTimingMode::NativeAnimationFrames, 1.0);
    EXPECT_EQ(last.advance(0, 40.0, 0.064), (MagicTimingStep{true, 0.0}));
    EXPECT_EQ(last.frameRemainder, 0.0);
    EXPECT_EQ(last.advance(0, 40.0, 0.064), (MagicTimingStep{true, 0.0}));
}

TEST(MagicTimingAdvance, NothingOrBrokenInputsChangeNothing)
{
    for (const std::int32_t mode : {0, 1, 2, 3}) {
        for (const auto& [elapsed, rate] : std::vector<std::pair<double, double>>{
                 {0.0, 0.064}, {-16.0, 0.064}, {16.0, 0.0}, {16.0, -1.0}, {kNaN, 0.064}, {16.0, kNaN},
                 {kInf, 0.064}, {16.0, kInf}, {1e300, 1e300}}) {
            MagicTiming timing = counter(mode, 4.0);
            timing.elapsedMilliseconds = 3.0;
            timing.frameRemainder = 0.5;
            EXPECT_EQ(timing.advance(33, elapsed, rate), MagicTimingStep{}) << mode << " " << elapsed << " " << rate;
            EXPECT_EQ(timing.remainingFrames, 4.0);
            EXPECT_EQ(timing.elapsedMilliseconds, 3.0);
            EXPECT_EQ(timing.frameRemainder, 0.5);
            EXPECT_EQ(timing.animationFrame, 0u);
        }
    }
}

// A damaged save can bring any double back.
TEST(MagicTimingAdvance, NonFiniteCounterHasRunOut)
{
    for (const std::int32_t mode : {1, 2, 3}) {
        for (const double bad : {kNaN, kInf, -kInf}) {
            MagicTiming remaining = counter(mode, bad);
            EXPECT_TRUE(remaining.advance(33, 16.0, 0.064).ranOut) << mode << " " << bad;
            MagicTiming elapsed = counter(mode, 5.0);
            elapsed.elapsedMilliseconds = bad;
            EXPECT_TRUE(elapsed.advance(33, 16.0, 0.064).ranOut) << mode << " " << bad;
            MagicTiming fraction = counter(mode, 5.0);
            fraction.frameRemainder = bad;
            EXPECT_TRUE(fraction.advance(33, 16.0, 0.064).ranOut) << mode << " " << bad;
        }
    }
}

// A delta of a billion milliseconds neither hangs nor runs past the cap.
TEST(MagicTimingAdvance, HugeDeltaEndsPromptly)
{
    MagicTiming timing = counter(MagicTimingMode::NativeAnimationFrames, 1e12);
    const MagicTimingStep step = timing.advance(1 << 30, 1e9, 0.064);
    EXPECT_FALSE(step.ranOut);
    EXPECT_EQ(step.frames, static_cast<double>(MagicTiming::kMaxLogicFramesPerAdvance));
}

}  // namespace

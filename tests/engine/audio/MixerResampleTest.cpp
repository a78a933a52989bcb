/*
 * Checks sample rate conversion by rendering audio recorded at other rates through the memory
 * mixer. Converted samples can't be compared one by one, so the tests measure the output instead:
 * how many frames sound, how many cycles they hold and how loud the peak is. The expected values
 * follow from the source length and the render rate, with tolerances for the converter's edges.
 */
#include "MixerTestSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace MixerTest;

namespace {

constexpr double kToneHz = 440.0;
constexpr double kSeconds = 0.25;
constexpr double kAmplitude = 16000.0;

// A quarter second of sine on both channels. At 8000 Hz that is 2000 frames, at 192000 Hz 48000,
// and in both cases 110 cycles.
std::vector<Frame> tone(int rate)
{
    const int count = static_cast<int>(std::lround(rate * kSeconds));
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        const auto value = static_cast<std::int16_t>(
            std::lround(kAmplitude * std::sin(2.0 * std::numbers::pi * kToneHz * i / rate)));
        frames.push_back({value, value});
    }
    return frames;
}

using MixerResampleTest = MemoryMixerTest;

// SDL converts each track's own rate to the output's: the tone must keep its
// length, pitch and loudness whatever rate it was recorded at.
TEST_F(MixerResampleTest, OtherSourceRatesKeepDurationAndPitch)
{
    for (int rate : {8000, 22050, 44100, 192000}) {
        SCOPED_TRACE(rate);
        auto track = start(tone(rate), 0, rate);
        std::vector<Frame> out;
        // The limit of 100 blocks is 48000 frames, one second, so a track that never ends fails
        // the assertion below instead of hanging the test.
        for (int block = 0; block < 100 && track->isPlaying(); ++block) {
            const auto part = render(480);
            out.insert(out.end(), part.begin(), part.end());
        }
        ASSERT_FALSE(track->isPlaying());

        // Searching from the back skips the silence after the tone. The distance to rend() is then
        // the count of frames up to the last one that sounds, about 12000.
        const auto lastSound = std::find_if(out.rbegin(), out.rend(), [](const Frame& f) { return f.left != 0; });
        const auto heard = static_cast<double>(out.rend() - lastSound);
        EXPECT_NEAR(heard, kRenderRate * kSeconds, 48.0) << "length in output frames";

        int risingCrossings = 0;
        std::int16_t peak = 0;
        for (std::size_t i = 1; i < out.size(); ++i) {
            // Counts one step from negative to non-negative per cycle. The start and end of the
            // tone can add or lose one, hence the tolerance of 1.0.
            if (out[i - 1].left < 0 && out[i].left >= 0)
                ++risingCrossings;
            peak = std::max(peak, out[i].left);
            ASSERT_EQ(out[i].left, out[i].right);
        }
        EXPECT_NEAR(risingCrossings, kToneHz * kSeconds, 1.0) << "cycles of the tone";
        EXPECT_NEAR(peak, kAmplitude, kAmplitude * 0.03);
    }
}

// The rate limits themselves play: one second of audio at 1 Hz lasts one
// second, and 192000 Hz audio a 192000th of that per frame.
TEST_F(MixerResampleTest, ExtremeRatesPlayForTheirDuration)
{
    struct Case {
        int rate;
        int frames;
    };
    // One frame at 1 Hz should fill 48000 output frames, and 1920 frames at 192000 Hz should fill
    // 480.
    for (const Case& c : {Case{1, 1}, Case{192000, 1920}}) {
        SCOPED_TRACE(c.rate);
        auto track = start(constant(c.frames, 12000, 12000), 0, c.rate);
        const auto out = render(2 * kRenderRate);
        const double expected = static_cast<double>(c.frames) * kRenderRate / c.rate;
        const auto heard = std::count_if(out.begin(), out.end(), [](const Frame& f) { return f.left != 0; });
        EXPECT_NEAR(static_cast<double>(heard), expected, expected * 0.02 + 16);
        EXPECT_FALSE(track->isPlaying());
    }
}

}  // namespace

/*
 * Checks that encoded sound decodes to interleaved 16-bit stereo at the source's own rate, or is
 * refused with an empty result. WAV and AU input is built in memory, while compressed input comes
 * from the ffmpeg tool and is left out when the tool is missing. The sources are sines, so length,
 * peak and counted zero crossings are enough to show that timing, channel placement and pitch
 * survive. The last tests feed in damaged copies and check the duration arithmetic.
 */
#include "engine/sound/SoundDecoding.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace SoundFixtures;

struct WavCase {
    int rate;
    int channels;
};

// 16-bit WAV passes through unchanged, at its own rate; mono is spread over
// both sides.
TEST(SoundDecodingTest, WavKeepsRateLengthAndSamples)
{
    // 192000 and 1 are the ends of the accepted range; 192001 is refused in a later test.
    const WavCase cases[] = {{8000, 2}, {22050, 2}, {44100, 1}, {192000, 2}, {1, 2}};
    for (const WavCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        // A tenth of a second, but at least 5 frames: at rate 1 the integer division gives 0, and
        // a file without frames is refused.
        const int frames = std::max(c.rate / 10, 5);
        std::vector<int> active{0};
        if (c.channels == 2)
            active.push_back(1);
        // A frequency of rate / 50 makes every cycle 50 frames long whatever the rate, for example
        // 160 Hz at 8000.
        const auto samples = sine(c.rate, c.channels, c.rate / 50.0, frames, 12000, active);
        const Bytes wav = makeWav(c.rate, c.channels, samples);

        DecodedPcm pcm;
        ASSERT_TRUE(decodeSoundToPcm(wav.data(), static_cast<std::int64_t>(wav.size()), pcm));
        EXPECT_EQ(pcm.rate, c.rate);
        ASSERT_EQ(pcm.samples.size(), static_cast<std::size_t>(frames) * 2);
        if (c.channels == 2) {
            EXPECT_EQ(pcm.samples, samples);
        } else {
            for (int i = 0; i < frames; ++i) {
                EXPECT_EQ(pcm.samples[2 * i], pcm.samples[2 * i + 1]);
                // Mono goes to both sides at 1 / sqrt(2), which keeps the total power: a sample of
                // 10000 becomes about 7071 on each. The 2 allows for rounding.
                EXPECT_NEAR(pcm.samples[2 * i], samples[i] * 0.7071, 2.0);
            }
        }
    }
}

struct DownMixCase {
    int channels;
    int activeChannel;  // in the usual layout for that count
    bool leftSounds;
    bool rightSounds;
};

// Sources with more than two channels are mixed down by their real layout
// (reading their interleaved samples as stereo puts the wrong channels on
// each side and garbles the pitch).
TEST(SoundDecodingTest, MoreThanTwoChannelsAreMixedDown)
{
    const DownMixCase cases[] = {
        {6, 0, true, false},  // 5.1 front left
        {6, 1, false, true},  // front right
        {6, 2, true, true},   // centre
        {6, 4, true, false},  // side or back left
        {4, 2, true, true},   // 4.0 centre
        {3, 0, true, false},  // 2.1 front left
    };
    constexpr int kRate = 22050;
    constexpr int kFrames = 2205;
    for (const DownMixCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, channel " << c.activeChannel);
        const Bytes wav = makeWav(kRate, c.channels, sine(kRate, c.channels, 441.0, kFrames, 20000, {c.activeChannel}));
        DecodedPcm pcm;
        ASSERT_TRUE(decodeSoundToPcm(wav.data(), static_cast<std::int64_t>(wav.size()), pcm));
        EXPECT_EQ(pcm.rate, kRate);
        ASSERT_EQ(pcm.samples.size(), static_cast<std::size_t>(kFrames) * 2) << "the length must not change";
        int peakLeft = 0;
        int peakRight = 0;
        for (int i = 0; i < kFrames; ++i) {
            peakLeft = std::max(peakLeft, std::abs(static_cast<int>(pcm.samples[2 * i])));
            peakRight = std::max(peakRight, std::abs(static_cast<int>(pcm.samples[2 * i + 1])));
        }
        // The source peaks at 20000, so 1000 lies far below a channel that was mixed in and still
        // well above rounding noise.
        EXPECT_EQ(peakLeft > 1000, c.leftSounds) << peakLeft;
        EXPECT_EQ(peakRight > 1000, c.rightSounds) << peakRight;
        if (c.leftSounds && c.rightSounds) {
            EXPECT_NEAR(peakLeft, peakRight, 2);
        }
        if (c.leftSounds) {
            // 2205 frames at 22050 Hz last a tenth of a second, so each counted crossing is worth
            // 10 Hz and the tolerance allows for two of them.
            EXPECT_NEAR(measuredFrequency(pcm.samples, kRate, 0), 441.0, 20.0) << "the pitch must not change";
        }
    }
}

TEST(SoundDecodingTest, RefusesWhatItCannotOrMayNotDecode)
{
    const std::vector<std::int16_t> tone = sine(22050, 2, 440, 2205, 8000, {0, 1});
    const Bytes good = makeWav(22050, 2, tone);
    const Bytes tooFast = makeWav(192001, 2, tone);
    const Bytes noFrames = makeWav(22050, 2, {});
    const Bytes otherFormat = makeAu(22050, 2, tone);
    // 20 bytes end inside the WAV header, before the sample data begins.
    const Bytes truncatedHeader(good.begin(), good.begin() + 20);
    const Bytes garbage(4096, 0x5a);
    // A playlist that would have the demuxer open a local file.
    const std::string playlistText = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nfile:///etc/passwd\n";
    const Bytes playlist(playlistText.begin(), playlistText.end());

    struct Refusal {
        const char* what;
        const Bytes* bytes;
    };
    const Refusal refusals[] = {
        {"rate above 192000", &tooFast},  {"no audio frames", &noFrames},
        {"AU is not a game format", &otherFormat}, {"truncated header", &truncatedHeader},
        {"not a sound", &garbage},        {"playlist", &playlist},
    };
    for (const Refusal& r : refusals) {
        DecodedPcm pcm;
        // A leftover value, so that the check for 0 below proves a refusal clears the output
        // instead of leaving it as it was.
        pcm.rate = 7;
        EXPECT_FALSE(decodeSoundToPcm(r.bytes->data(), static_cast<std::int64_t>(r.bytes->size()), pcm)) << r.what;
        EXPECT_TRUE(pcm.samples.empty()) << r.what;
        EXPECT_EQ(pcm.rate, 0) << r.what;
    }

    DecodedPcm pcm;
    EXPECT_FALSE(decodeSoundToPcm(good.data(), 0, pcm));
    EXPECT_FALSE(decodeSoundToPcm(good.data(), -1, pcm));
    EXPECT_FALSE(decodeSoundToPcm(nullptr, 100, pcm));
    // One byte over the limit is refused before anything is read.
    Bytes oversize(static_cast<std::size_t>(kMaxEncodedSoundBytes) + 1, 0);
    // With a valid WAV at the front, the contents alone would not explain the refusal; the size
    // does.
    std::copy(good.begin(), good.end(), oversize.begin());
    EXPECT_FALSE(decodeSoundToPcm(oversize.data(), static_cast<std::int64_t>(oversize.size()), pcm));
    // The same bytes decode with their true size, so the refusals of `good` above came from the
    // length argument. It also shows that a `DecodedPcm` can be used again after a failure.
    EXPECT_TRUE(decodeSoundToPcm(good.data(), static_cast<std::int64_t>(good.size()), pcm));
}

struct CompressedCase {
    const char* extension;
    const char* codecArgs;
    int rate;
};

// Compressed formats, made by the ffmpeg tool: the rate, the length (within
// the codec's padding) and the pitch survive.
TEST(SoundDecodingTest, CompressedFormatsFromTheFfmpegTool)
{
    if (!hasFfmpegTool())
        GTEST_SKIP() << "the ffmpeg command-line tool is not installed";
    const CompressedCase cases[] = {
        {"ogg", "-c:a libvorbis -q:a 4", 22050},
        {"mp3", "-c:a libmp3lame -b:a 64k", 22050},
        {"mp3", "-c:a libmp3lame -b:a 128k", 44100},
        {"wma", "-c:a wmav2 -b:a 64k", 22050},
    };
    for (const CompressedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extension << " " << c.codecArgs);
        const int frames = c.rate / 2;
        const Bytes wav = makeWav(c.rate, 2, sine(c.rate, 2, 440.0, frames, 16000, {0, 1}));
        const auto encoded = encodeWithFfmpeg(wav, c.extension, c.codecArgs);
        // Carries on after recording the failure, so one encoder missing from the ffmpeg build
        // does not hide the results of the other formats.
        if (!encoded) {
            ADD_FAILURE() << "ffmpeg could not encode the fixture";
            continue;
        }
        DecodedPcm pcm;
        ASSERT_TRUE(decodeSoundToPcm(encoded->data(), static_cast<std::int64_t>(encoded->size()), pcm));
        EXPECT_EQ(pcm.rate, c.rate);
        const double seconds = static_cast<double>(pcm.samples.size() / 2) / c.rate;
        EXPECT_NEAR(seconds, 0.5, 0.1);
        // Half a second of sound makes each crossing worth about 2 Hz. Both sides are measured,
        // since swapped or wrongly interleaved samples could spoil just one.
        EXPECT_NEAR(measuredFrequency(pcm.samples, c.rate, 0), 440.0, 25.0);
        EXPECT_NEAR(measuredFrequency(pcm.samples, c.rate, 1), 440.0, 25.0);
    }
}

// Truncated and corrupted files decode to something or to nothing, never
// to a crash or a read outside the buffer (the sanitizer build checks).
TEST(SoundDecodingTest, DamagedInputIsHandled)
{
    // One stereo and one six-channel source, so damage is tried both with and without the
    // mix-down.
    std::vector<Bytes> originals{makeWav(22050, 2, sine(22050, 2, 440, 4410, 8000, {0, 1})),
                                 makeWav(8000, 6, sine(8000, 6, 440, 800, 8000, {0, 2, 5}))};
    if (hasFfmpegTool()) {
        for (const char* args : {"-c:a libvorbis", "-c:a libmp3lame"}) {
            const bool ogg = std::string(args).find("vorbis") != std::string::npos;
            if (auto encoded = encodeWithFfmpeg(originals[0], ogg ? "ogg" : "mp3", args))
                originals.push_back(*encoded);
        }
    }
    // A fixed seed damages the same bytes on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after very few steps, the lowest simply
        // alternating, so they are dropped before the modulo.
        return seed >> 8;
    };
    for (const Bytes& original : originals) {
        for (int variant = 0; variant < 24; ++variant) {
            Bytes damaged = original;
            if (variant % 2 == 0) {
                // The new size runs from 1 to one less than the original, so a cut always removes
                // something and never leaves an empty buffer.
                damaged.resize(1 + next() % (original.size() - 1));
            } else {
                // The XOR value lies between 1 and 255, never 0, so each flip really changes its
                // byte.
                for (int flip = 0; flip < 8; ++flip)
                    damaged[next() % damaged.size()] ^= static_cast<std::uint8_t>(1 + next() % 255);
            }
            DecodedPcm pcm;
            // Refusing damaged input is fine. Only a reported success has to keep the promises:
            // some samples, whole stereo pairs and a rate in range.
            if (decodeSoundToPcm(damaged.data(), static_cast<std::int64_t>(damaged.size()), pcm)) {
                EXPECT_FALSE(pcm.samples.empty());
                EXPECT_EQ(pcm.samples.size() % 2, 0u);
                EXPECT_GE(pcm.rate, 1);
                EXPECT_LE(pcm.rate, kMaxSoundRate);
            }
        }
    }
}

TEST(SoundDecodingTest, DurationInWholeMilliseconds)
{
    // The bytes per millisecond are cut to a whole number before dividing: 44100 * 4 / 1000 is
    // 176.4, taken as 176, and 176400 / 176 gives 1002 rather than 1000. The divisor is at least
    // 1, so very low rates don't divide by zero.
    EXPECT_EQ(pcmDurationMs(176400, 44100), 1002);  // 176 bytes per millisecond
    EXPECT_EQ(pcmDurationMs(44100, 22050), 501);  // 88 bytes per millisecond
    EXPECT_EQ(pcmDurationMs(400, 100), 400);      // under 2000 bytes a second: 1 byte per millisecond
    EXPECT_EQ(pcmDurationMs(0, 48000), 0);
}

}  // namespace

/*
 * Pins down what a track does, exact to the frame, using the memory mixer. Time advances only when
 * a test renders, so each one can stop at a chosen frame, change the track's state and check the
 * next samples. The cases cover the track's states, looping, gain, mixing, who owns the audio, and
 * refused input. Sources use the render rate, so the expected output can be written down as plain
 * numbers.
 */
#include "MixerTestSupport.h"

#include <cmath>

using namespace MixerTest;

namespace {

using MixerTrackTest = MemoryMixerTest;

TEST_F(MixerTrackTest, OneShotPlaysItsFramesExactlyAndThenFinishes)
{
    const auto source = ramp(1000);
    auto track = start(source);

    // Stops one frame short of the end. The track must still count as playing here and be finished
    // straight after the last frame, without another render to notice it.
    auto head = render(999);
    EXPECT_TRUE(track->isPlaying());
    auto tail = render(1);
    head.insert(head.end(), tail.begin(), tail.end());
    EXPECT_EQ(head, source);

    EXPECT_FALSE(track->isPlaying());
    EXPECT_FALSE(track->isPaused());
    EXPECT_TRUE(allSilent(render(500)));
    EXPECT_FALSE(track->pause()) << "a finished track has nothing to pause";
    EXPECT_FALSE(track->resume());
    EXPECT_FALSE(track->isPaused());

    // It can be played again from the start.
    ASSERT_TRUE(track->play(0));
    EXPECT_EQ(render(1000), source);
}

TEST_F(MixerTrackTest, LoopCountsRepeatTheAudio)
{
    struct Case {
        int loops;
        int passes;
    };
    // The loop count is the number of extra passes: 3 means four passes, 400 frames in all.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{3, 4}}) {
        SCOPED_TRACE(c.loops);
        const auto source = ramp(100);
        auto track = start(source, c.loops);
        const auto out = render(100 * c.passes);
        for (int i = 0; i < 100 * c.passes; ++i)
            ASSERT_EQ(out[i], source[i % 100]) << "frame " << i;
        EXPECT_FALSE(track->isPlaying());
        EXPECT_TRUE(allSilent(render(250)));
    }
}

TEST_F(MixerTrackTest, EndlessLoopKeepsPlaying)
{
    const auto source = ramp(100);
    auto track = start(source, MixerTrack::kLoopForever);
    for (int block = 0; block < 20; ++block) {
        // 137 doesn't divide evenly into the 100-frame source, so the wrap falls at a different
        // place in successive blocks. Block 1, for example, starts at source frame 37.
        const auto out = render(137);
        for (int i = 0; i < 137; ++i)
            ASSERT_EQ(out[i], source[(block * 137 + i) % 100]);
    }
    EXPECT_TRUE(track->isPlaying());
}

TEST_F(MixerTrackTest, BadLoopCountAndMissingAudioAreRefused)
{
    auto track = mixer->createTrack();
    ASSERT_NE(track, nullptr);
    // A new track has no audio yet, so play is refused.
    EXPECT_FALSE(track->play(0));
    ASSERT_TRUE(track->setAudio(load(ramp(10))));
    EXPECT_FALSE(track->play(-2));
    EXPECT_FALSE(track->isPlaying());
    // Setting null is accepted and takes the audio away, after which play fails as it did at the
    // start.
    ASSERT_TRUE(track->setAudio(nullptr));
    EXPECT_FALSE(track->play(0));
}

TEST_F(MixerTrackTest, PauseIsSilentAndResumeContinuesWhereItStopped)
{
    const auto source = ramp(1000);
    auto track = start(source);
    render(300);

    ASSERT_TRUE(track->pause());
    EXPECT_TRUE(track->isPaused());
    EXPECT_FALSE(track->isPlaying());
    EXPECT_TRUE(track->pause()) << "pausing twice is harmless";
    // Rendering 400 frames while paused must not use up any of the source.
    EXPECT_TRUE(allSilent(render(400)));

    ASSERT_TRUE(track->resume());
    EXPECT_TRUE(track->isPlaying());
    EXPECT_FALSE(track->isPaused());
    EXPECT_TRUE(track->resume()) << "resuming a playing track is harmless";
    const auto out = render(700);
    // Playback picks up at frame 300, and the remaining 700 frames take it exactly to its end.
    EXPECT_EQ(out, std::vector<Frame>(source.begin() + 300, source.end()));
    EXPECT_FALSE(track->isPlaying());
}

TEST_F(MixerTrackTest, StopSilencesAtOnceAndPlayRestarts)
{
    const auto source = ramp(1000);
    // Stop has to work from both states. Coming from pause, it must also clear the paused state,
    // or resume would bring the track back.
    for (bool pausedFirst : {false, true}) {
        SCOPED_TRACE(pausedFirst);
        auto track = start(source, MixerTrack::kLoopForever);
        render(100);
        if (pausedFirst) {
            ASSERT_TRUE(track->pause());
        }
        track->stop();
        EXPECT_FALSE(track->isPlaying());
        EXPECT_FALSE(track->isPaused());
        EXPECT_FALSE(track->resume());
        EXPECT_TRUE(allSilent(render(300)));

        // The earlier endless loop must not carry over: play takes its own loop count and starts
        // from the first frame.
        ASSERT_TRUE(track->play(0));
        EXPECT_EQ(render(1000), source);
    }
}

TEST_F(MixerTrackTest, ReplacingTheAudioStopsTheTrack)
{
    auto track = start(ramp(1000));
    render(10);
    ASSERT_TRUE(track->setAudio(load(constant(50, 7, 7))));
    // The old audio had 990 frames left, so the silence below shows that neither the old nor the
    // new audio runs until play is called.
    EXPECT_FALSE(track->isPlaying());
    EXPECT_TRUE(allSilent(render(20)));
    ASSERT_TRUE(track->play(0));
    EXPECT_EQ(render(50), constant(50, 7, 7));
}

TEST_F(MixerTrackTest, GainScalesLinearly)
{
    struct Case {
        float gain;
        std::int16_t left;
        std::int16_t right;
    };
    // Each channel is its source sample times the gain, so 1.5 turns 10000 into 15000 and -20000
    // into -30000. Gains above 1 amplify.
    const Case cases[] = {
        {1.0f, 10000, -20000},
        {0.5f, 5000, -10000},
        {0.25f, 2500, -5000},
        {0.0f, 0, 0},
        {-3.0f, 0, 0},  // negative gains count as silence
        {1.5f, 15000, -30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        auto track = start(constant(64, 10000, -20000));
        ASSERT_TRUE(track->setGain(c.gain));
        EXPECT_EQ(render(64), constant(64, c.left, c.right));
    }
}

TEST_F(MixerTrackTest, NonNumericGainsAreRefused)
{
    auto track = start(constant(64, 1000, 1000));
    EXPECT_FALSE(track->setGain(NAN));
    EXPECT_FALSE(track->setGain(INFINITY));
    // One bad value is enough to refuse the pair, and the valid right gain must not be applied
    // either.
    EXPECT_FALSE(track->setStereoGains(NAN, 1.0f));
    EXPECT_EQ(render(64), constant(64, 1000, 1000)) << "refused values leave the gains alone";
}

TEST_F(MixerTrackTest, StereoGainsGiveTheChannelRatio)
{
    // A source to the right at c = 0.6: left sqrt(0.4), right sqrt(1.6),
    // so the right side is exactly twice as loud.
    auto track = start(constant(64, 8000, 8000));
    ASSERT_TRUE(track->setStereoGains(std::sqrt(0.4f), std::sqrt(1.6f)));
    const auto out = render(64);
    for (const Frame& frame : out) {
        // About 5060 on the left and 10119 on the right. Each side may be off by one from
        // rounding, so the ratio check allows two.
        EXPECT_NEAR(frame.left, 8000 * std::sqrt(0.4), 1.0);
        EXPECT_NEAR(frame.right, 8000 * std::sqrt(1.6), 1.0);
        EXPECT_NEAR(frame.right, 2 * frame.left, 2.0);
    }

    // Gain and stereo gains multiply.
    ASSERT_TRUE(track->play(0));
    ASSERT_TRUE(track->setGain(0.5f));
    ASSERT_TRUE(track->setStereoGains(0.0f, 1.0f));
    // The left side is silenced by its own gain, and the right is 8000 * 0.5 * 1.0 = 4000.
    EXPECT_EQ(render(64), constant(64, 0, 4000));
}

TEST_F(MixerTrackTest, FullScaleInputSaturatesInsteadOfWrapping)
{
    // Signs alternate between channels and between frames, so a result that wrapped around would
    // have the wrong sign.
    std::vector<Frame> fullScale;
    for (int i = 0; i < 64; ++i)
        fullScale.push_back(i % 2 ? Frame{32767, -32768} : Frame{-32768, 32767});

    auto track = start(fullScale);
    // Out-of-range gains are clamped to 0 .. sqrt(2).
    ASSERT_TRUE(track->setStereoGains(5.0f, 1.41421356f));
    // 32767 times sqrt(2) is about 46340, which doesn't fit 16 bits and must stop at 32767. The
    // negative side stops at -32768, so the output equals the source.
    const auto out = render(64);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(out[i], fullScale[i]) << "frame " << i;

    ASSERT_TRUE(track->play(0));
    // A negative side gain is clamped to 0, which silences the left channel.
    ASSERT_TRUE(track->setStereoGains(-1.0f, 1.41421356f));
    for (const Frame& frame : render(64))
        EXPECT_EQ(frame.left, 0);

    // Clamped sqrt(2) on a value below full scale is not saturated.
    track->stop();
    // The first track is stopped above because the mixer sums its tracks, and its samples would be
    // added to these.
    auto quiet = start(constant(8, 20000, 20000));
    ASSERT_TRUE(quiet->setStereoGains(9.0f, 1.0f));
    // 20000 * sqrt(2) is about 28284, still below 32767. This shows the clamp itself, which
    // saturation hid in the full-scale case.
    EXPECT_EQ(render(8), constant(8, 28284, 20000));
}

TEST_F(MixerTrackTest, TracksAreSummedAndTheSumSaturates)
{
    auto first = start(constant(32, 20000, -1000));
    auto second = start(constant(32, 20000, -2000));
    // The left sum of 40000 is cut to 32767, while the right sum of -3000 fits and stays exact.
    EXPECT_EQ(render(32), constant(32, 32767, -3000));
}

TEST_F(MixerTrackTest, TheMixerKeepsItsOwnCopyOfTheAudio)
{
    auto buffer = std::make_unique<std::vector<Frame>>(ramp(256));
    const SDL_AudioSpec spec{SDL_AUDIO_S16, 2, kRenderRate};
    auto audio = mixer->loadRawAudio(buffer->data(), buffer->size() * sizeof(Frame), spec);
    ASSERT_NE(audio, nullptr);
    // Overwritten and then freed before any track plays, so a mixer that still pointed at the
    // caller's memory would render 99s or read freed memory.
    std::fill(buffer->begin(), buffer->end(), Frame{99, 99});
    buffer.reset();

    auto track = mixer->createTrack();
    ASSERT_TRUE(track->setAudio(audio));
    audio.reset();  // the track shares it
    ASSERT_TRUE(track->play(0));
    EXPECT_EQ(render(256), ramp(256));
}

TEST_F(MixerTrackTest, RawAudioOutsideTheFormatIsRefused)
{
    const auto frames = ramp(16);
    const std::size_t bytes = frames.size() * sizeof(Frame);
    struct Case {
        const char* what;
        const void* data;
        std::size_t bytes;
        SDL_AudioSpec spec;
    };
    // The rows start from valid arguments, 16 frames of 4 bytes, and spoil one of them. The byte
    // order row picks whichever order the host doesn't use, so it works on both kinds of machine.
    // 6 bytes is refused because it ends in the middle of a frame.
    const Case cases[] = {
        {"float samples", frames.data(), bytes, {SDL_AUDIO_F32, 2, 48000}},
        {"big-endian samples", frames.data(), bytes, {SDL_AUDIO_S16BE == SDL_AUDIO_S16 ? SDL_AUDIO_S16LE : SDL_AUDIO_S16BE, 2, 48000}},
        {"mono", frames.data(), bytes, {SDL_AUDIO_S16, 1, 48000}},
        {"six channels", frames.data(), bytes, {SDL_AUDIO_S16, 6, 48000}},
        {"rate 0", frames.data(), bytes, {SDL_AUDIO_S16, 2, 0}},
        {"negative rate", frames.data(), bytes, {SDL_AUDIO_S16, 2, -44100}},
        {"rate above 192000", frames.data(), bytes, {SDL_AUDIO_S16, 2, 192001}},
        {"no bytes", frames.data(), 0, {SDL_AUDIO_S16, 2, 48000}},
        {"half a frame", frames.data(), 6, {SDL_AUDIO_S16, 2, 48000}},
        {"null data", nullptr, bytes, {SDL_AUDIO_S16, 2, 48000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so a message left by the previous one can't satisfy the check below.
        SDL_ClearError();
        EXPECT_EQ(mixer->loadRawAudio(c.data, c.bytes, c.spec), nullptr);
        EXPECT_STRNE(SDL_GetError(), "");
    }
}

TEST_F(MixerTrackTest, TracksOutliveTheirMixerWithoutPlaying)
{
    auto track = start(ramp(100), MixerTrack::kLoopForever);
    // Loaded while the mixer still exists, since load goes through it.
    auto audio = load(ramp(10));
    mixer.reset();
    EXPECT_FALSE(track->isPlaying());
    EXPECT_FALSE(track->play(0));
    EXPECT_FALSE(track->resume());
    // Storing audio still works without a mixer, unlike play and resume.
    EXPECT_TRUE(track->setAudio(audio));
    // Destroyed explicitly after the mixer, so the order that matters here is plain to see.
    track.reset();
}

// Uses TEST instead of the fixture because it creates its own mixers at other rates.
TEST(MixerCreationTest, MemoryRendererRateMustBeInRange)
{
    for (int rate : {0, -1, 192001})
        EXPECT_EQ(Mixer::createMemoryRenderer(rate), nullptr) << rate;
    auto mixer = Mixer::createMemoryRenderer(22050);
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->outputRate(), 22050);
    std::int16_t none = 0;
    // Zero frames is a valid request that writes nothing, so one sample is enough of a buffer. A
    // null buffer or a negative count is refused.
    EXPECT_TRUE(mixer->renderFrames(&none, 0));
    EXPECT_FALSE(mixer->renderFrames(nullptr, 10));
    EXPECT_FALSE(mixer->renderFrames(&none, -1));
}

}  // namespace

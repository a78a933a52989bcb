/*
 * Checks that an object gains, replaces and drops its sound as its kind changes. Each test gives
 * an object a wav name and then calls setKind, which loads or releases the sound. The engine is a
 * shared singleton, so the fixture hands it a memory mixer before init and shuts it down again
 * after the test.
 */
#include "ObjectFixture.h"
#include "WavWriter.h"

#include "engine/Engine.h"
#include "engine/audio/Mixer.h"
#include "engine/sound/Sound.h"

#include <gtest/gtest.h>

#include <memory>

namespace ObjectTest {
namespace {

constexpr int kObjectMixRate = 22050;

// The sound kinds decode their WavFile into the mixer of a memory renderer.
class ObjectSoundTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        std::unique_ptr<Mixer> memoryMixer = Mixer::createMemoryRenderer(kObjectMixRate);
        // A failed ASSERT here ends SetUp; gtest then skips the test body but still runs TearDown.
        ASSERT_NE(memoryMixer, nullptr);
        ASSERT_TRUE(engine.useSoundMixer(std::move(memoryMixer)));
        ASSERT_EQ(engine.init("object sound test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        writePack("sound/stream.wav", TestSupport::silentWav(2205));
    }
    void TearDown() override
    {
        // The objects release their sounds while the engine still runs.
        world.reset();
        engine.shutdown();
        ObjectFixture::TearDown();
    }

    std::shared_ptr<Object> soundObject(const std::string& wav)
    {
        auto object = addObject({10, 20});
        object->WavFile = wav;
        return object;
    }

    Engine& engine = Engine::getInstance();
};

TEST_F(ObjectSoundTest, SoundKindsLoadTheirWavAndOtherKindsReleaseIt)
{
    const std::shared_ptr<Object> object = soundObject("stream");
    object->setTime(12345);
    object->setKind(ObjectKind::LoopingSound);
    ASSERT_NE(object->sound, nullptr);
    EXPECT_TRUE(object->sound->loop);
    EXPECT_TRUE(object->sound->positional);
    EXPECT_EQ(object->lastSoundStart, 12345u);

    // The clock moves on so that the second start time, 20000, can be told from the first, 12345.
    object->setTime(20000);
    object->setKind(ObjectKind::IntervalSound);
    ASSERT_NE(object->sound, nullptr);
    EXPECT_FALSE(object->sound->loop);
    EXPECT_TRUE(object->sound->positional);
    EXPECT_EQ(object->lastSoundStart, 20000u);

    object->soundChannel = engine.playSound(object->sound);
    ASSERT_FALSE(object->soundChannel.isNone());
    // The copy is needed because the next setKind clears the object's own channel; with it the
    // test can still ask whether playback stopped.
    const SoundChannel playing = object->soundChannel;
    object->setKind(ObjectKind::Body);
    EXPECT_EQ(object->sound, nullptr);
    EXPECT_TRUE(object->soundChannel.isNone());
    EXPECT_FALSE(engine.isSoundChannelPlaying(playing));
}

TEST_F(ObjectSoundTest, MissingOrEmptyWavLeavesTheObjectSilent)
{
    writePack("sound/empty.wav", "");
    // A name with no file, a file of zero bytes and an empty name.
    for (const char* name : {"absent", "empty", ""}) {
        const std::shared_ptr<Object> object = soundObject(name);
        object->setKind(ObjectKind::LoopingSound);
        EXPECT_EQ(object->sound, nullptr) << name;
    }
}

}  // namespace
}  // namespace ObjectTest

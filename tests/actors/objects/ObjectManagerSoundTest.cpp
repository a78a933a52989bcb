#include "ObjectFixture.h"
#include "WavWriter.h"

#include "engine/Engine.h"
#include "engine/audio/Mixer.h"
#include "world/camera/Camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ObjectTest {
namespace {

constexpr int kManagerMixRate = 22050;

// Sound objects on open ground, a 640 x 480 view and the camera on (10, 20).
class ObjectManagerSoundTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        std::unique_ptr<Mixer> memoryMixer = Mixer::createMemoryRenderer(kManagerMixRate);
        ASSERT_NE(memoryMixer, nullptr);
        ASSERT_TRUE(engine.useSoundMixer(std::move(memoryMixer)));
        ASSERT_EQ(engine.init("object manager sound test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        writePack("sound/hum.wav", TestSupport::silentWav(22050));
        moveCamera({10, 20});
    }
    void TearDown() override
    {
        world.reset();
        engine.shutdown();
        ObjectFixture::TearDown();
    }

    void moveCamera(TileCoord tile) const
    {
        world->manager->camera()->tileX = tile.x;
        world->manager->camera()->tileY = tile.y;
    }
    std::shared_ptr<Object> source(TileCoord tile, std::int32_t kind, const std::string& wav = "hum.wav",
                                   std::uint64_t loadedAt = 10000)
    {
        auto object = addObject(tile, ObjectKind::Obstacle);
        object->WavFile = wav;
        object->setTime(loadedAt);
        object->setKind(kind);
        EXPECT_NE(object->sound, nullptr);
        return object;
    }
    bool playing(const std::shared_ptr<Object>& object)
    {
        return !object->soundChannel.isNone() && engine.isSoundChannelPlaying(object->soundChannel);
    }

    Engine& engine = Engine::getInstance();
};

TEST_F(ObjectManagerSoundTest, OneChannelPerFileFromTheNearerSourceThatKeepsPlayingOutOfView)
{
    const auto far = source({13, 20}, ObjectKind::LoopingSound, "HUM.wav");
    const auto near = source({11, 20}, ObjectKind::LoopingSound);
    world->objects->update();
    EXPECT_TRUE(playing(near));
    EXPECT_TRUE(far->soundChannel.isNone());
    const SoundChannel channel = near->soundChannel;

    // Out of view: the channel is moved away, not stopped.
    moveCamera({35, 75});
    world->objects->update();
    EXPECT_TRUE(playing(near));
    EXPECT_EQ(near->soundChannel, channel);
    EXPECT_TRUE(far->soundChannel.isNone());

    // Back in view near the other source: the same channel follows it.
    moveCamera({13, 20});
    world->objects->update();
    EXPECT_EQ(near->soundChannel, channel);
    EXPECT_TRUE(far->soundChannel.isNone());
}

TEST_F(ObjectManagerSoundTest, LoopingSourceBeatsAndStopsAnIntervalSourceOfTheSameFile)
{
    const auto interval = source({10, 21}, ObjectKind::IntervalSound);
    interval->setTime(16001);
    world->objects->update();
    ASSERT_TRUE(playing(interval));
    const SoundChannel oneShot = interval->soundChannel;

    const auto looping = source({14, 22}, ObjectKind::LoopingSound);
    world->objects->update();
    EXPECT_TRUE(playing(looping));
    EXPECT_TRUE(interval->soundChannel.isNone());
    EXPECT_FALSE(engine.isSoundChannelPlaying(oneShot));
}

TEST_F(ObjectManagerSoundTest, IntervalSourceWaitsMoreThanSixSecondsAfterItLoaded)
{
    const auto interval = source({10, 20}, ObjectKind::IntervalSound);
    interval->setTime(16000);
    world->objects->update();
    EXPECT_TRUE(interval->soundChannel.isNone());
    interval->setTime(16001);
    world->objects->update();
    EXPECT_TRUE(playing(interval));
    EXPECT_EQ(interval->lastSoundStart, 16001u);
}

TEST_F(ObjectManagerSoundTest, SuperModeHoldsTheObjectsAndTheirSound)
{
    const auto looping = source({10, 20}, ObjectKind::LoopingSound);
    world->effects->superMode = true;
    EXPECT_FALSE(world->objects->acceptsChild(looping));
    world->objects->update();
    EXPECT_TRUE(looping->soundChannel.isNone());
    world->effects->superMode = false;
    EXPECT_TRUE(world->objects->acceptsChild(looping));
    world->objects->update();
    EXPECT_TRUE(playing(looping));
}

}  // namespace
}  // namespace ObjectTest

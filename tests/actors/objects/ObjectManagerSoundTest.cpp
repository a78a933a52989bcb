/*
 * Checks which sound objects the manager gives a channel, where that channel sits and when an
 * interval sound may start again. The fixture hands the engine a mixer that renders into memory,
 * so a test decides itself how much sound is mixed. Tests place sources, move the camera, set the
 * objects' own clocks and then run one update; the outcome is read from the channel handles and
 * from the engine. Nothing changes between updates by itself, so camera, clock and volume have to
 * be set before the update that should see them.
 */
#include "ObjectFixture.h"
#include "WavWriter.h"

#include "engine/Engine.h"
#include "engine/audio/Mixer.h"
#include "world/camera/Camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards and
        // mixAWhile still has to reach the mixer.
        mixer = memoryMixer.get();
        ASSERT_TRUE(engine.useSoundMixer(std::move(memoryMixer)));
        ASSERT_EQ(engine.init("object manager sound test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        writePack("sound/hum.wav", TestSupport::silentWav(22050));
        for (const char* name : {"a.wav", "b.wav"})
            writePack(std::string("sound/") + name, TestSupport::silentWav(22050));
        // Far shorter than the other files, so the frames mixed by mixAWhile bring it to its end.
        writePack("sound/tick.wav", TestSupport::silentWav(200));
        moveCamera({10, 20});
    }
    void TearDown() override
    {
        // The world goes while the engine still runs. Pointers local to the test body are gone by
        // now, so they keep no object alive beyond this point. The base TearDown then finds world
        // already null.
        world.reset();
        engine.shutdown();
        ObjectFixture::TearDown();
    }

    void moveCamera(TileCoord tile) const
    {
        world->manager->camera()->tileX = tile.x;
        world->manager->camera()->tileY = tile.y;
    }
    // Adds the object as an obstacle first and turns it into a sound source last, so that file
    // name and clock are in place when setKind makes the sound. An interval source counts its
    // first wait from loadedAt: with 10000 it may start at 16001.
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
        // The handle alone is not enough, since the object may still keep one whose channel has
        // ended.
        return !object->soundChannel.isNone() && engine.isSoundChannelPlaying(object->soundChannel);
    }

    // Where the channel sits and its gain, read back from the sound system.
    struct Placement {
        float x = 0.0f;
        float y = 0.0f;
        float volume = 0.0f;
    };
    Placement placement(SoundChannel channel)
    {
        Placement read;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(engine.getSoundChannelPlacement(channel, read.x, read.y, read.volume));
        return read;
    }
    // One frame as the element tree runs it under the manager: the time pass
    // and the update pass over the children it accepts, then its own update.
    void treeFrame(std::uint64_t deltaMs)
    {
        ObjectManager& manager = *world->objects;
        // No element tree runs here, so the delta that updateTime adds to a child's clock is set
        // by hand: 40 takes a clock from 10000 to 10040.
        manager.childDelta = deltaMs;
        // The loop runs over a copy, so a child that adds or removes siblings cannot invalidate
        // it.
        const auto timed = manager.children;
        for (const auto& child : timed)
            if (manager.acceptsChild(child))
                child->updateTime();
        // Copied again, so the update pass sees the list as the time pass left it.
        const auto updated = manager.children;
        for (const auto& child : updated)
            if (manager.acceptsChild(child))
                child->update();
        // Runs even when no child was accepted, so holding back the sound in super mode rests on
        // update itself and not on acceptsChild.
        manager.update();
    }
    // Mixes enough for a short one-shot to end.
    void mixAWhile()
    {
        // Two samples for each frame. At 22050 Hz, 4096 frames are about 186 ms of sound; the
        // objects' clocks do not move with it.
        std::vector<std::int16_t> out(std::size_t{4096} * 2);
        ASSERT_TRUE(mixer->renderFrames(out.data(), 4096));
    }

    Engine& engine = Engine::getInstance();
    Mixer* mixer = nullptr;  // owned by the sound system
};

TEST_F(ObjectManagerSoundTest, OneChannelPerFileFromTheNearerSourceThatKeepsPlayingOutOfView)
{
    // The different case is deliberate: HUM.wav and hum.wav count as one file and share one
    // channel. From the camera on (10, 20) this source is three tiles away and the next one is
    // one.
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
    // The source at (13, 20) is now the nearest, yet the handle stays with the object that started
    // the channel; only the position changes.
    world->objects->update();
    EXPECT_EQ(near->soundChannel, channel);
    EXPECT_TRUE(far->soundChannel.isNone());
}

TEST_F(ObjectManagerSoundTest, TheChannelSitsAtTheNearestSourceOrFarAwayAtTheSoundVolume)
{
    engine.setSoundVolume(0.5f);
    const auto far = source({13, 20}, ObjectKind::LoopingSound);
    const auto near = source({11, 20}, ObjectKind::LoopingSound);
    world->objects->update();
    const Placement first = placement(near->soundChannel);
    EXPECT_NE(first.x * first.x + first.y * first.y, 0.0f);
    // A squared length below 4 is a distance below 2, which a position given in pixels would
    // exceed.
    EXPECT_LT(first.x * first.x + first.y * first.y, 4.0f) << "one tile away, in tile units";
    EXPECT_FLOAT_EQ(first.volume, 0.5f);

    // On the far source's tile the channel sits on the listener.
    moveCamera({13, 20});
    engine.setSoundVolume(0.25f);
    world->objects->update();
    const Placement followed = placement(near->soundChannel);
    EXPECT_FLOAT_EQ(followed.x, 0.0f);
    EXPECT_FLOAT_EQ(followed.y, 0.0f);
    EXPECT_FLOAT_EQ(followed.volume, 0.25f);

    moveCamera({35, 75});
    world->objects->update();
    const Placement away = placement(near->soundChannel);
    EXPECT_FLOAT_EQ(away.x, 10000.0f);
    EXPECT_FLOAT_EQ(away.y, 10000.0f);
    // The volume is also refreshed while the channel is parked out of view.
    EXPECT_FLOAT_EQ(away.volume, 0.25f);
    EXPECT_TRUE(playing(near));
    EXPECT_TRUE(far->soundChannel.isNone());
    // The engine is a single shared instance, so the volume is put back for the tests that follow.
    engine.setSoundVolume(1.0f);
}

TEST_F(ObjectManagerSoundTest, OnEqualDistanceTheEarlierSourcePlays)
{
    // Both sources stand on one tile, so only their place in the list can decide.
    const auto first = source({12, 20}, ObjectKind::LoopingSound);
    const auto second = source({12, 20}, ObjectKind::LoopingSound);
    world->objects->update();
    EXPECT_TRUE(playing(first));
    EXPECT_TRUE(second->soundChannel.isNone());
}

TEST_F(ObjectManagerSoundTest, GroupsStartInKeyOrderNotListOrder)
{
    const auto listedFirst = source({11, 20}, ObjectKind::LoopingSound, "b.wav");
    const auto listedSecond = source({12, 20}, ObjectKind::LoopingSound, "a.wav");
    world->objects->update();
    ASSERT_TRUE(playing(listedFirst));
    ASSERT_TRUE(playing(listedSecond));
    // The tracks take the free slots in the order they start.
    EXPECT_LT(listedSecond->soundChannel.slot, listedFirst->soundChannel.slot);
}

TEST_F(ObjectManagerSoundTest, IntervalSourceRestartsOnlyMoreThanSixSecondsAfterItsLastStart)
{
    const auto interval = source({10, 20}, ObjectKind::IntervalSound, "tick.wav");
    // 16001 is 6001 ms after the load at 10000, just enough for the first start.
    interval->setTime(16001);
    world->objects->update();
    ASSERT_TRUE(playing(interval));
    mixAWhile();

    // 22001 - 16001 is exactly 6000, and the wait has to be longer; one millisecond later it is.
    interval->setTime(22001);
    world->objects->update();
    EXPECT_TRUE(interval->soundChannel.isNone()) << "ended, and 6000 ms are not enough";
    interval->setTime(22002);
    world->objects->update();
    EXPECT_TRUE(playing(interval));
    EXPECT_EQ(interval->lastSoundStart, 22002u);
}

TEST_F(ObjectManagerSoundTest, LoopingSourceBeatsAndStopsAnIntervalSourceOfTheSameFile)
{
    const auto interval = source({10, 21}, ObjectKind::IntervalSound);
    interval->setTime(16001);
    world->objects->update();
    ASSERT_TRUE(playing(interval));
    const SoundChannel oneShot = interval->soundChannel;

    // Farther from the camera than the interval source, so the choice rests on the kind and not on
    // the distance.
    const auto looping = source({14, 22}, ObjectKind::LoopingSound);
    world->objects->update();
    EXPECT_TRUE(playing(looping));
    EXPECT_TRUE(interval->soundChannel.isNone());
    // Asks for the old handle, which shows that the channel was stopped and not merely forgotten
    // by its object.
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

TEST_F(ObjectManagerSoundTest, SuperModeHoldsTheObjectsTheirTimersAndTheirSound)
{
    const auto looping = source({10, 20}, ObjectKind::LoopingSound);
    const auto timed = addObject({12, 20});
    timed->TimerScriptFile = "tick.lua";
    timed->TimerScriptInterval = 30;
    world->effects->superMode = true;
    EXPECT_FALSE(world->objects->acceptsChild(looping));
    treeFrame(40);
    EXPECT_TRUE(looping->soundChannel.isNone());
    EXPECT_EQ(timed->time(), 10000u);
    EXPECT_EQ(timed->timerElapsed, 0u);
    EXPECT_TRUE(world->manager->scriptRuns.empty());

    world->effects->superMode = false;
    treeFrame(40);
    EXPECT_TRUE(playing(looping));
    EXPECT_EQ(timed->time(), 10040u);
    // One frame of 40 ms passes the 30 ms interval once, so the script runs once.
    EXPECT_EQ(world->manager->scriptRuns.size(), 1u);
}

}  // namespace
}  // namespace ObjectTest

// A character's action sounds, heard through the mixer rendering into
// memory: where they sit relative to the camera, which record each kind
// plays, and which channel a repeat uses.
#include "../update/UpdateFixture.h"

#include "TempDir.h"
#include "WavWriter.h"

#include "engine/Engine.h"
#include "engine/audio/Mixer.h"
#include "npc/core/NPCKinds.h"
#include "npc/records/NPCActionResource.h"
#include "platform/routing/RoutingState.h"
#include "world/camera/Camera.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace NpcActionSoundTest {

constexpr int kMixRate = 22050;

struct MixedFrame {
    std::int16_t left;
    std::int16_t right;
};

class ActionSoundFixture : public NpcUpdateTest::UpdateFixture {
protected:
    void SetUp() override
    {
        File::setActivePackRoot(pack.path().string());
        std::unique_ptr<Mixer> memoryMixer = Mixer::createMemoryRenderer(kMixRate);
        ASSERT_NE(memoryMixer, nullptr);
        mixer = memoryMixer.get();
        ASSERT_TRUE(engine.useSoundMixer(std::move(memoryMixer)));
        ASSERT_EQ(engine.init("npc sound test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        engine.setSoundVolume(1.0f);
        // Each record sounds at its own level, so the mix tells which one played.
        for (std::size_t record = 0; record < ActionResourceIndex::Count; ++record) {
            const std::string name = "rec" + std::to_string(record) + ".wav";
            writeSound(name, levelOfRecord(record));
        }
        npc = addNpc({12, 22}, NPCKind::Fighter);
        for (std::size_t record = 0; record < ActionResourceIndex::Count; ++record)
            npc->actionResources[record].soundFile = "rec" + std::to_string(record) + ".wav";
        Camera& camera = *world.manager->camera();
        camera.tileX = 10;
        camera.tileY = 20;
        camera.offsetX = -0.4f;
        camera.offsetY = 0.0f;
    }
    void TearDown() override
    {
        engine.shutdown();
        File::setActivePackRoot("");
    }

    static std::int16_t levelOfRecord(std::size_t record) { return static_cast<std::int16_t>(1000 + 500 * record); }

    // A second of one constant level: long enough to play through a test.
    void writeSound(const std::string& name, std::int16_t level)
    {
        const std::vector<std::uint8_t> wav =
            TestSupport::makeWav(kMixRate, 2, std::vector<std::int16_t>(std::size_t{kMixRate} * 2, level));
        pack.writeFile("sound/" + name, std::string(wav.begin(), wav.end()));
    }

    // The last frame of a short render, once the mix has settled.
    MixedFrame mixed()
    {
        std::vector<MixedFrame> out(64);
        EXPECT_TRUE(mixer->renderFrames(reinterpret_cast<std::int16_t*>(out.data()), 64));
        return out.back();
    }
    // What the engine plays for one record's sound at (x, y) by itself.
    MixedFrame reference(std::size_t record, float x, float y, float volume = -1.0f)
    {
        engine.stopAllSoundsExceptMusic();
        engine.playSoundAt("rec" + std::to_string(record) + ".wav", x, y, volume);
        const MixedFrame frame = mixed();
        engine.stopAllSoundsExceptMusic();
        return frame;
    }

    Engine& engine = Engine::getInstance();
    TestSupport::TempDir pack;
    Mixer* mixer = nullptr;  // owned by the sound system
    std::shared_ptr<NpcUpdateTest::UpdateNpc> npc;
};

bool sameFrame(MixedFrame a, MixedFrame b)
{
    return a.left == b.left && a.right == b.right;
}

TEST_F(ActionSoundFixture, SoundSitsAtTheRoundedCameraVectorScaledDown)
{
    // From the camera (10, 20) less 0.4 px to (12, 22): (128.4, 32) rounds
    // to (128, 32), heard at (1, 0.5).
    npc->playActionSound(2);
    const MixedFrame got = mixed();
    EXPECT_NE(got.left, 0);
    EXPECT_TRUE(sameFrame(got, reference(2, 1.0f, 0.5f)));
    EXPECT_FALSE(sameFrame(got, reference(2, 2.0f, 0.5f)));
    EXPECT_FALSE(sameFrame(got, reference(2, 1.0f, 1.0f)));
    EXPECT_FALSE(sameFrame(got, reference(2, 0.0f, 0.0f)));
}

TEST_F(ActionSoundFixture, StandingSoundStillPlayingIsMovedAndReleveledNotRestarted)
{
    for (std::int32_t kind : {0, 1, 20}) {
        SCOPED_TRACE(kind);
        engine.stopAllSoundsExceptMusic();
        engine.setSoundVolume(1.0f);
        npc->tileX = 12;
        npc->actionSoundChannel = SoundChannel{};
        const std::size_t record = kind == 20 ? ActionResourceIndex::FightStand : static_cast<std::size_t>(kind);
        npc->playActionSound(kind);
        const SoundChannel first = npc->actionSoundChannel;
        ASSERT_FALSE(first.isNone());
        const MixedFrame started = mixed();
        EXPECT_TRUE(sameFrame(started, reference(record, 1.0f, 0.5f)));
        npc->playActionSound(kind);  // the reference stopped it: a new start
        const SoundChannel playing = npc->actionSoundChannel;
        EXPECT_NE(playing, first);

        npc->tileX = 11;  // 64 px nearer: (0.5, 0.5)
        engine.setSoundVolume(0.5f);
        npc->playActionSound(kind);
        EXPECT_EQ(npc->actionSoundChannel, playing);
        // One track, at the new place and level: a restart would add a second.
        const MixedFrame moved = mixed();
        EXPECT_TRUE(sameFrame(moved, reference(record, 0.5f, 0.5f, 0.5f)));
    }
}

TEST_F(ActionSoundFixture, EachWalkingSoundStartsANewChannel)
{
    npc->playActionSound(2);
    const MixedFrame one = mixed();
    npc->playActionSound(2);
    const MixedFrame two = mixed();
    EXPECT_NEAR(two.left, 2 * one.left, 1);
    EXPECT_NEAR(two.right, 2 * one.right, 1);
    EXPECT_TRUE(npc->actionSoundChannel.isNone()) << "only standing kinds keep their channel";
}

TEST_F(ActionSoundFixture, KindsPlayTheirRecordOrNothing)
{
    struct Case {
        std::int32_t kind;
        std::size_t record;  // None: silent
    };
    const std::vector<Case> cases = {
        {3, 3},
        {9, 9},
        {10, ActionResourceIndex::Sit},
        {11, ActionResourceIndex::Death},
        {12, ActionResourceIndex::Special},
        {21, ActionResourceIndex::FightWalk},
        {23, ActionResourceIndex::FightJump},
        {13, ActionResourceIndex::None},
        {16, ActionResourceIndex::None},
        {19, ActionResourceIndex::None},
        {24, ActionResourceIndex::None},
        {25, ActionResourceIndex::None},
        {255, ActionResourceIndex::None},
        {-1, ActionResourceIndex::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        engine.stopAllSoundsExceptMusic();
        npc->playActionSound(c.kind);
        const MixedFrame got = mixed();
        if (c.record == ActionResourceIndex::None) {
            EXPECT_EQ(got.left, 0);
            EXPECT_EQ(got.right, 0);
        } else {
            EXPECT_NE(got.left, 0);
            EXPECT_TRUE(sameFrame(got, reference(c.record, 1.0f, 0.5f)));
        }
    }
    // Sit and death are not the records of the same numbers.
    EXPECT_FALSE(sameFrame(reference(ActionResourceIndex::Sit, 1.0f, 0.5f),
                           reference(ActionResourceIndex::Death, 1.0f, 0.5f)));
}

TEST_F(ActionSoundFixture, RecordWithoutASoundPlaysNothing)
{
    npc->actionResources[ActionResourceIndex::Stand].soundFile.clear();
    npc->playActionSound(0);
    EXPECT_TRUE(npc->actionSoundChannel.isNone());
    const MixedFrame got = mixed();
    EXPECT_EQ(got.left, 0);
    EXPECT_EQ(got.right, 0);
}

}  // namespace NpcActionSoundTest

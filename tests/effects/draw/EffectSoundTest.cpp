// The effect's own sounds through the engine's mixer rendering into
// memory: which sound a kind plays, where it sits between the speakers
// relative to the camera, the three-copy limit, and how a playing sound
// follows the effect and is forgotten when it ends.
#include "EffectDrawSupport.h"

#include "engine/sound/SoundPanning.h"
#include "world/camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace EffectDrawTest {
namespace {

// Listens to effects by rendering the mixer's output and comparing sample levels. The fixture
// writes constant-level sounds into the pack, starts a world and puts the camera on the tile where
// effectAt places its effects, so an effect's pixel offset alone decides the expected position.
// Starting a sound stores its channel on the effect; later calls to updateSoundPosition move that
// channel or clear it.
constexpr std::int16_t kVanishLevel = 10000;
// Differs from the vanish level so that the rendered amplitude tells which of the two files is
// playing.
constexpr std::int16_t kSuperLevel = 6000;

bool allSilentFor(const std::vector<StereoFrame>& frames)
{
    for (const StereoFrame& frame : frames)
        if (frame.left != 0 || frame.right != 0)
            return false;
    return true;
}

class EffectSoundTest : public EffectEngineTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first: it starts the engine and mixer and prepares the pack
        // folder that writeSound writes to.
        EffectEngineTest::SetUp();
        writeSound("vanish.wav", kMixerRate, kVanishLevel);
        writeSound("super.wav", kMixerRate, kSuperLevel);
        // At 48000 frames a second this lasts 10 ms, while the other two last a full second and
        // outlive the short renders.
        writeSound("blip.wav", 480, kVanishLevel);
        startWorld();
        Camera& camera = *world->manager->camera();
        camera.tileX = 10;
        camera.tileY = 20;
    }

    // An effect on the camera's tile, moved by (dx, dy) pixels.
    static std::shared_ptr<Effect> effectAt(float dx, float dy)
    {
        auto effect = std::make_shared<Effect>();
        effect->magic.VanishSound = "vanish.wav";
        effect->magic.SuperModeSound = "super.wav";
        effect->tileX = 10;
        effect->tileY = 20;
        effect->offsetX = dx;
        effect->offsetY = dy;
        return effect;
    }

    // The last frame of a short render, once the stream has settled, is
    // `level` placed at (x, y).
    void expectPlayedAt(std::int16_t level, float x, float y)
    {
        // Expected levels come from the panning function itself, so the tests pin the position
        // handed to it and not the panning curve.
        const TrackGains gains = computeTrackGains(1.0f, true, x, y);
        const StereoFrame last = renderSound(64).back();
        EXPECT_NEAR(last.left, level * gains.gain * gains.left, 2.0) << "at (" << x << ", " << y << ")";
        EXPECT_NEAR(last.right, level * gains.gain * gains.right, 2.0) << "at (" << x << ", " << y << ")";
    }
};

TEST_F(EffectSoundTest, KindOnePlaysTheVanishSoundAndThreeTheSuperModeSound)
{
    const auto right = effectAt(128.0f, 0.0f);
    for (const std::int32_t silent : {0, 2, 4, -1}) {
        right->playSound(silent);
        EXPECT_TRUE(right->soundChannel.isNone()) << silent;
    }
    EXPECT_TRUE(allSilentFor(renderSound(256)));

    right->playSound(1);
    ASSERT_FALSE(right->soundChannel.isNone());
    // An offset of 128 pixels to the right is one unit across; further down, 64 pixels below is
    // one unit down.
    expectPlayedAt(kVanishLevel, 1.0f, 0.0f);
    // Stopped so that the next render holds the super mode sound alone and its level can be
    // compared.
    engine.stopSoundChannel(right->soundChannel);

    const auto below = effectAt(0.0f, 64.0f);
    below->playSound(3);
    ASSERT_FALSE(below->soundChannel.isNone());
    expectPlayedAt(kSuperLevel, 0.0f, 1.0f);
}

TEST_F(EffectSoundTest, AFourthCopyOfOneSoundIsRefused)
{
    std::vector<std::shared_ptr<Effect>> effects;
    for (int i = 0; i < 4; ++i) {
        effects.push_back(effectAt(0.0f, 0.0f));
        effects.back()->playSound(1);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(effects[static_cast<std::size_t>(i)]->soundChannel.isNone()) << i;
    EXPECT_TRUE(effects[3]->soundChannel.isNone());
    // Updating an effect that was refused a channel must not start the sound late.
    effects[3]->updateSoundPosition();
    EXPECT_TRUE(effects[3]->soundChannel.isNone());
    effects[3]->playSound(3);
    EXPECT_FALSE(effects[3]->soundChannel.isNone()) << "another sound is not limited by this one";
}

TEST_F(EffectSoundTest, APlayingSoundFollowsTheEffectAndIsForgottenWhenItEnds)
{
    const auto effect = effectAt(128.0f, 0.0f);
    effect->playSound(1);
    ASSERT_FALSE(effect->soundChannel.isNone());
    expectPlayedAt(kVanishLevel, 1.0f, 0.0f);
    effect->offsetX = 0.0f;
    effect->offsetY = 64.0f;
    // Moving the effect changes nothing in the mixer by itself; this call passes the new position
    // on.
    effect->updateSoundPosition();
    EXPECT_FALSE(effect->soundChannel.isNone());
    expectPlayedAt(kVanishLevel, 0.0f, 1.0f);

    const auto blip = effectAt(0.0f, 0.0f);
    blip->magic.VanishSound = "blip.wav";
    blip->playSound(1);
    ASSERT_FALSE(blip->soundChannel.isNone());
    blip->updateSoundPosition();
    EXPECT_FALSE(blip->soundChannel.isNone()) << "still playing";
    // 4800 frames are 100 ms, ten times the blip's length, so it has surely ended. The effect
    // still holds its channel until the next update notices.
    renderSound(4800);
    blip->updateSoundPosition();
    EXPECT_TRUE(blip->soundChannel.isNone()) << "finished: forgotten";
    EXPECT_EQ(blip->soundChannel, SoundChannel{});
}

TEST_F(EffectSoundTest, WithoutACameraNothingStartsOrMoves)
{
    const auto effect = effectAt(128.0f, 0.0f);
    effect->playSound(1);
    ASSERT_FALSE(effect->soundChannel.isNone());
    const SoundChannel channel = effect->soundChannel;
    // Takes the camera away while the engine and its mixer go on playing the sound.
    world.reset();
    effect->offsetX = -128.0f;
    effect->updateSoundPosition();
    EXPECT_EQ(effect->soundChannel, channel) << "kept while it plays";
    // The effect now lies to the left, but with no camera to measure from the sound stays at its
    // last place on the right.
    expectPlayedAt(kVanishLevel, 1.0f, 0.0f);

    const auto later = effectAt(0.0f, 0.0f);
    later->playSound(3);
    EXPECT_TRUE(later->soundChannel.isNone());
}

}  // namespace
}  // namespace EffectDrawTest

// How long an effect waits, flies and vanishes under each timing mode of
// the profile, with and without sprites, and the initial life counter.
#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

using EffectTest::effectOf;
using EffectTest::EffectWorldTest;
using EffectTest::magicWithLevels;
using TestSupport::MagicSpriteBuilder;

// The largest unsigned 32-bit value, where the fixed, logic-frame and LifeFrame-based vanish
// durations below stop growing. Wait times and native-frame lives go past it.
constexpr std::uint64_t kMaxUint32 = 4294967295u;

// The default MoveKind 2 takes the general path: its life follows the profile's mode and its
// vanish the vanish sprite. Tests of kinds with rules of their own pass theirs.
std::shared_ptr<Magic> lifeFrames(std::int32_t frames, std::int32_t moveKind = 2)
{
    return magicWithLevels([&](MagicLevelData& level) {
        level.LifeFrame = frames;
        level.MoveKind = moveKind;
    });
}

using EffectTiming = EffectWorldTest;

// All five fields have to be zero because mode 0 alone proves nothing: a counter filled from a
// sprite also has mode 0, but with frames remaining.
bool isUnset(const MagicTiming& timing)
{
    return timing.mode == 0 && timing.remainingFrames == 0.0 && timing.elapsedMilliseconds == 0.0 &&
           timing.frameRemainder == 0.0 && timing.animationFrame == 0;
}

TEST_F(EffectTiming, WaitFramesAreTwentyMilliseconds)
{
    auto effect = effectOf(magicWithLevels([](MagicLevelData& level) { level.WaitFrame = 3; }));
    EXPECT_EQ(effect->WaitTime, 60u);
    EXPECT_EQ(effect->MagicWaitTimingMode, 0) << "no game manager";

    // The mode is taken over while the effect is set up, so the world starts first and a new
    // effect is built after it.
    startWorld(2);
    EXPECT_EQ(effectOf(magicWithLevels([](MagicLevelData& level) { level.WaitFrame = 3; }))->MagicWaitTimingMode, 2);
}

TEST_F(EffectTiming, LifeFramesByTheProfilesMode)
{
    // Sixteen times 0.004 gives 0.064 logic frames per millisecond, so in mode 1 ten frames take
    // 10 / 0.064 = 156.25 ms, rounded up to 157. LifeTime is worked out during setup, hence the
    // factor is set before the effects are built.
    Config::setSpeedFactor(0.004f);
    auto magic = lifeFrames(10);
    MagicSpriteBuilder(*magic).flying(8, 1, 50);

    EXPECT_EQ(effectOf(magic)->LifeTime, 200u) << "no game manager: fixed milliseconds";
    startWorld(0);
    EXPECT_EQ(effectOf(magic)->LifeTime, 200u) << "FixedMilliseconds";
    global().magicTimingMode = 1;
    EXPECT_EQ(effectOf(magic)->LifeTime, 157u) << "LogicFrames: ceil(10 / 0.064)";
    global().magicTimingMode = 2;
    EXPECT_EQ(effectOf(magic)->LifeTime, 500u) << "NativeAnimationFrames: the sprite's 50 ms";
    global().magicTimingMode = 3;
    EXPECT_EQ(effectOf(magic)->LifeTime, 500u);
    // The sprite is edited in place, so the next effect built from this magic sees the change: 10
    // frames x 16 ms = 160.
    magic->sprites.flying->interval = 0;
    EXPECT_EQ(effectOf(magic)->LifeTime, 160u) << "an interval that is not above 0 counts 16 ms";
    magic->sprites.flying.reset();
    EXPECT_EQ(effectOf(magic)->LifeTime, 160u) << "no sprite: 16 ms";
    // Here an unknown mode falls back to 10 x 20 ms. The frame counter differs:
    // MagicTiming::advance handles mode 7 like native animation frames.
    global().magicTimingMode = 7;
    EXPECT_EQ(effectOf(magic)->LifeTime, 200u) << "an unknown mode: fixed milliseconds";
}

TEST_F(EffectTiming, KindsThatFollowTheirOwnerUseFixedMilliseconds)
{
    // Under mode 1 the general rule would give 157 ms at a rate of 0.064; 200 shows that these
    // kinds bypass the mode.
    startWorld(1);
    for (std::int32_t kind : {13, 15, 22, 23})
        EXPECT_EQ(effectOf(lifeFrames(10, kind))->LifeTime, 200u) << kind;
    // MoveKind is the ordinary 2 here, so MeteorMove alone causes the switch to 20 ms a frame.
    auto meteor = lifeFrames(10);
    meteor->MeteorMove = 1;
    EXPECT_EQ(effectOf(meteor)->LifeTime, 200u) << "a meteor";
}

TEST_F(EffectTiming, WithoutLifeFramesTheSpriteDecides)
{
    // With LifeFrame 0 the sprite's 6 frames over 2 directions leave 3 to play, 3 x 40 = 120 ms.
    // Without a sprite a region still gets 20 ms, while kind 2 gets nothing.
    auto region = lifeFrames(0, 11);
    EXPECT_EQ(effectOf(region)->LifeTime, 20u) << "a region effect without a sprite";
    MagicSpriteBuilder(*region).flying(6, 2, 40);
    EXPECT_EQ(effectOf(region)->LifeTime, 120u) << "3 frames a direction of 40 ms";
    EXPECT_EQ(effectOf(lifeFrames(-5, 2))->LifeTime, 0u) << "no sprite, no life";

    // LifeFrame 10 would mean 200 ms at 20 ms each, but kind 17 ignores it: the vanish sprite
    // gives 4 x 25 = 100. The flying sprite's 10 x 10 is 100 as well.
    auto path = lifeFrames(10, 17);
    MagicSpriteBuilder(*path).flying(10, 1, 10).vanish(4, 1, 25);
    EXPECT_EQ(effectOf(path)->LifeTime, 100u) << "a path effect lives as long as its vanish sprite";
    EXPECT_EQ(effectOf(path)->flightSpriteDuration(), 100u);
}

TEST_F(EffectTiming, VanishDurations)
{
    // Kind 13 uses LifeFrame at two rates: 10 x 20 = 200 ms of life and 10 x 10 = 100 ms of
    // vanishing. Setting Vanishing switches the latter to the sprite, 3 x 30 = 90, so the answer
    // depends on when it is asked for.
    auto own = lifeFrames(10, 13);
    MagicSpriteBuilder(*own).flying(5, 1, 10).vanish(3, 1, 30);
    auto effect = effectOf(own);
    EXPECT_EQ(effect->computeLifeTime(), 200u);
    EXPECT_EQ(effect->vanishDuration(), 100u) << "LifeFrame x 10 before the vanish phase";
    effect->Vanishing = true;
    EXPECT_EQ(effect->vanishDuration(), 90u) << "the vanish sprite once vanishing";
    EXPECT_EQ(effectOf(lifeFrames(0, 13))->vanishDuration(), 0u) << "no LifeFrame and no sprite";

    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t frames;
        std::uint64_t expected;
    };
    // LifeFrame is 10 in each row and plays no part: the results are 5 x 10 from the flying
    // sprite, nothing, and 3 x 30 from the vanish sprite.
    for (const Case& row : {Case{"flying sprite for kind 1", 1, 10, 50}, Case{"kind 17", 17, 10, 0},
                            Case{"vanish sprite for the others", 2, 10, 90}}) {
        auto magic = lifeFrames(row.frames, row.kind);
        MagicSpriteBuilder(*magic).flying(5, 1, 10).vanish(3, 1, 30);
        EXPECT_EQ(effectOf(magic)->vanishDuration(), row.expected) << row.name;
    }
}

TEST_F(EffectTiming, SuperModeVanishByRageAndSpecialKind)
{
    auto strike = magicWithLevels([](MagicLevelData& level) {
        level.MoveKind = 23;
        level.LifeFrame = 10;
        level.SpecialKind = 99;
    });
    MagicSpriteBuilder(*strike).flying(7, 1, 10);
    EXPECT_EQ(effectOf(strike)->vanishDuration(), 70u) << "no world: the flying sprite";
    startWorld();
    EXPECT_EQ(effectOf(strike)->vanishDuration(), 70u) << "rage off";
    // Rage stays on for the rest of the test. It changes SpecialKind 99, but not 3, 6 and 11,
    // which get 10 x 20 ms, nor 4, which keeps the sprite's 7 x 10.
    global().rageSystem = true;
    EXPECT_EQ(effectOf(strike)->vanishDuration(), 100u) << "rage on: LifeFrame x 10";

    for (std::int32_t kind : {3, 6, 11}) {
        for (MagicLevelData& level : strike->levels)
            level.SpecialKind = kind;
        EXPECT_EQ(effectOf(strike)->vanishDuration(), 200u) << kind;
    }
    for (MagicLevelData& level : strike->levels)
        level.SpecialKind = 4;
    EXPECT_EQ(effectOf(strike)->vanishDuration(), 70u);
    MagicSpriteBuilder(*strike).superMode(12, 1, 25);
    EXPECT_EQ(effectOf(strike)->superModeDuration(), 300u);
}

TEST_F(EffectTiming, ExtremeFrameCountsSaturate)
{
    // A rate of 0.04 makes a logic frame last 25 ms, so INT_MAX frames exceed the 32-bit cap, as
    // they do at 20 ms. Native mode returns its 34359738352 ms uncapped.
    Config::setSpeedFactor(0.0025f);
    struct Case {
        const char* name;
        std::int32_t timingMode;  // -1: no world
        std::int32_t frames;
        std::uint64_t expected;
    };
    for (const Case& row : {Case{"no world, huge", -1, INT_MAX, kMaxUint32}, Case{"fixed, huge", 0, INT_MAX, kMaxUint32},
                            Case{"logic frames, huge", 1, INT_MAX, kMaxUint32},
                            Case{"native frames, huge", 2, INT_MAX, std::uint64_t{INT_MAX} * 16},
                            Case{"negative", 1, -5, 0}}) {
        // Dropping the previous row's world lets a row with -1 really run without one.
        world.reset();
        if (row.timingMode >= 0)
            startWorld(row.timingMode);
        EXPECT_EQ(effectOf(lifeFrames(row.frames))->LifeTime, row.expected) << row.name;
    }

    auto wait = magicWithLevels([](MagicLevelData& level) { level.WaitFrame = -3; });
    EXPECT_EQ(effectOf(wait)->WaitTime, 0u);
    // INT_MAX has no exact float and rounds up to 2^31, so the product is 2147483648 x 20 and not
    // 2147483647 x 20.
    for (MagicLevelData& level : wait->levels)
        level.WaitFrame = INT_MAX;
    EXPECT_EQ(effectOf(wait)->WaitTime, 42949672960u) << "2^31 frames as a float, 20 ms each";

    auto own = lifeFrames(INT_MAX, 13);
    EXPECT_EQ(effectOf(own)->vanishDuration(), kMaxUint32);
    auto strike = magicWithLevels([](MagicLevelData& level) {
        level.MoveKind = 23;
        level.SpecialKind = 3;
        level.LifeFrame = -5;
    });
    EXPECT_EQ(effectOf(strike)->vanishDuration(), 0u);
    for (MagicLevelData& level : strike->levels)
        level.LifeFrame = INT_MAX;
    EXPECT_EQ(effectOf(strike)->vanishDuration(), kMaxUint32);
}

TEST_F(EffectTiming, InitialLifeCounter)
{
    auto magic = lifeFrames(0);
    EXPECT_TRUE(isUnset(makeMagicTiming(*magic, 1))) << "no game manager";

    startWorld(1);
    // 16 frames over 8 directions leave 2. With 32 directions an integer division would give 0, so
    // the whole 16 count instead.
    MagicSpriteBuilder(*magic).flying(16, 8);
    MagicTiming timing = makeMagicTiming(*magic, 1);
    EXPECT_DOUBLE_EQ(timing.remainingFrames, 2.0);
    EXPECT_EQ(timing.mode, 0) << "a sprite's frames are never logic frames";
    MagicSpriteBuilder(*magic).flying(16, 32);
    EXPECT_DOUBLE_EQ(makeMagicTiming(*magic, 1).remainingFrames, 16.0) << "more directions than frames";
    MagicSpriteBuilder(*magic).flying(16, 0);
    EXPECT_DOUBLE_EQ(makeMagicTiming(*magic, 1).remainingFrames, 16.0) << "no directions count as one";
    MagicSpriteBuilder(*magic).flying(0, 4);
    EXPECT_DOUBLE_EQ(makeMagicTiming(*magic, 1).remainingFrames, 0.0);

    // A positive LifeFrame takes precedence over the sprite, which has 0 frames by now, and only
    // then does the counter carry the profile's mode 1.
    for (MagicLevelData& level : magic->levels)
        level.LifeFrame = 12;
    timing = makeMagicTiming(*magic, 1);
    EXPECT_DOUBLE_EQ(timing.remainingFrames, 12.0);
    EXPECT_EQ(timing.mode, 1);

    auto region = lifeFrames(0, 11);
    EXPECT_DOUBLE_EQ(makeMagicTiming(*region, 1).remainingFrames, 1.0);
    for (std::int32_t kind : {13, 15, 17, 22, 23})
        EXPECT_TRUE(isUnset(makeMagicTiming(*lifeFrames(10, kind), 1))) << kind;

    auto effect = effectOf(lifeFrames(10));
    EXPECT_EQ(effect->lifeTiming.mode, 1);
    EXPECT_DOUBLE_EQ(effect->lifeTiming.remainingFrames, 10.0);
}

}  // namespace

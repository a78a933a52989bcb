// A fresh effect made for a caster at a tile: its values, its chain and
// whether it starts or waits.
#include "RecordingNpc.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/launch/EffectSpawn.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Fills all levels alike, so the level passed to `spawnEffect` does not matter to the timing a
// test expects.
std::shared_ptr<Magic> sharedMagicWithLevels(const std::function<void(MagicLevelData&)>& adjust)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = "spawn.ini";
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels)
        adjust(level);
    return magic;
}

TEST(EffectSpawn, ASpawnedEffectStartsWhereItWasPut)
{
    auto magic = sharedMagicWithLevels([](MagicLevelData& level) {
        level.LifeFrame = 6;
        level.MoveKind = 2;
    });
    auto caster = TestSupport::recordingNpc(1, 0);
    // The bonus is added by `spawnEffect` itself: 100 + 5 = 105. A caller that adds it beforehand
    // would count it twice.
    caster->baseMagicEffectAmount = 5;
    auto context = makeMagicDispatchContext(magic);
    auto effect = spawnEffect(magic, caster, {4, 9}, 3, 100, {1.5f, -2.0f}, 17, 1, context);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->User, caster);
    EXPECT_EQ(effect->Level, 3);
    EXPECT_EQ(effect->dispatchContext, context);
    EXPECT_EQ(effect->Damage, 105) << "the caster's magic-effect bonus";
    EXPECT_EQ(effect->Evade, 17);
    EXPECT_EQ(effect->Launcher, 1);
    // A spawned effect has no heading yet; whoever launches it must set direction and vector.
    EXPECT_EQ(effect->direction, 0);
    EXPECT_EQ(effect->directionVectorX, 0);
    EXPECT_EQ(effect->directionVectorY, 0);
    EXPECT_EQ(effect->tile(), (TileCoord{4, 9}));
    EXPECT_EQ(effect->offset(), (PointF{1.5f, -2.0f}));
    // The source repeats tile and offset, so the starting point is still known after the effect
    // has moved.
    EXPECT_EQ(effect->SrcX, 4);
    EXPECT_EQ(effect->SrcY, 9);
    EXPECT_FLOAT_EQ(effect->SrcOffsetX, 1.5f);
    EXPECT_FLOAT_EQ(effect->SrcOffsetY, -2.0f);
    EXPECT_EQ(effect->Doing, 0) << "started";
    EXPECT_TRUE(effect->MagicWhenNewPositionInitialized);
    // Frames last 20 milliseconds here: 6 frames make 120.
    EXPECT_EQ(effect->LifeTime, 120u);
}

// WaitFrame 2 becomes 40 milliseconds of waiting in state 2. With no context given, a new chain is
// made whose path begins with the magic's own file.
TEST(EffectSpawn, AWaitingEffectIsNotStarted)
{
    auto magic = sharedMagicWithLevels([](MagicLevelData& level) {
        level.WaitFrame = 2;
        level.LifeFrame = 6;
    });
    auto effect = spawnEffect(magic, nullptr, {1, 1}, 1, 10, {}, 0, 2, nullptr);
    EXPECT_EQ(effect->Doing, 2);
    EXPECT_EQ(effect->WaitTime, 40u);
    EXPECT_FALSE(effect->MagicWhenNewPositionInitialized) << "the flight has not begun";
    EXPECT_EQ(effect->Damage, 10) << "no character, no bonus";
    ASSERT_NE(effect->dispatchContext, nullptr) << "a chain of its own";
    EXPECT_EQ(effect->dispatchContext->path, std::vector<std::string>{"spawn.ini"});
}

// A life of 0 frames becomes 80 milliseconds instead of ending at once, whether the level says 0,
// the effect waits first, or there is no magic at all.
TEST(EffectSpawn, AnEffectWithoutLifeStillShowsOnce)
{
    auto effect = spawnEffect(sharedMagicWithLevels([](MagicLevelData& level) { level.LifeFrame = 0; }), nullptr, {0, 0},
                              1, 0, {}, 0, 2, nullptr);
    EXPECT_EQ(effect->LifeTime, 80u);
    auto waiting = spawnEffect(sharedMagicWithLevels([](MagicLevelData& level) { level.WaitFrame = 1; }), nullptr,
                               {0, 0}, 1, 0, {}, 0, 2, nullptr);
    EXPECT_EQ(waiting->LifeTime, 80u);
    // Without a magic the damage is still stored, but no chain is made, as there is no file to
    // begin its path.
    auto empty = spawnEffect(nullptr, nullptr, {0, 0}, 1, 3, {}, 0, 2, nullptr);
    EXPECT_EQ(empty->LifeTime, 80u);
    EXPECT_EQ(empty->Damage, 3);
    EXPECT_EQ(empty->dispatchContext, nullptr);
    // Each call makes a separate object; the pointers are compared, not the contents.
    EXPECT_NE(makeEffect(), makeEffect());
}

}  // namespace

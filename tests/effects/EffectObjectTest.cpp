// The effect object itself: what a fresh effect holds, what setting a magic
// and starting the flight do to it, and the launch state its magic gives it.
#include "EffectFixture.h"
#include "RecordingNpc.h"

#include "magic/dispatch/MagicDispatchContext.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

namespace {

using EffectTest::effectOf;
using EffectTest::magicWithLevels;

// The effect is made with make_shared and no setMagic call, since setMagic itself writes speed,
// the dispatch context and more, and would hide the constructor's own values.
TEST(EffectObject, FreshEffectHoldsTheDefaults)
{
    auto effect = std::make_shared<Effect>();
    EXPECT_EQ(effect->Doing, 1);
    EXPECT_EQ(effect->Level, 0);
    EXPECT_EQ(effect->Launcher, 2);
    EXPECT_FLOAT_EQ(effect->collisionSize, 0.5f);
    EXPECT_DOUBLE_EQ(effect->MagicWaitFramesRemaining, -1.0);
    // Both serials start at the largest 64-bit value instead of 0, so a fresh effect cannot be
    // taken for one that spawned or took off in frame 0.
    EXPECT_EQ(effect->spawnFrameSerial, ~std::uint64_t{0});
    EXPECT_EQ(effect->flightStartFrameSerial, ~std::uint64_t{0});
    EXPECT_EQ(effect->hitTestable, 0) << "pointer hit tests never pick an effect";
    EXPECT_EQ(effect->moveKind(), 1) << "the default magic's move kind";
    EXPECT_EQ(effect->dispatchContext, nullptr);
    EXPECT_EQ(effect->speed, 1);
}

// The effect first gets a magic that differs from the default, then loses it through a null
// setMagic. Afterwards it must look like a fresh effect in move kind, additional effect and chain,
// while FileName survives.
TEST(EffectObject, SettingNoMagicResetsTheCopyAndDropsTheChain)
{
    auto effect = effectOf(magicWithLevels([](MagicLevelData& level) { level.MoveKind = 20; }), 2);
    // The magic copy and the effect each have their own AdditionalEffect. Both are made non-zero,
    // so the 0 expected below cannot come from re-reading the old copy.
    effect->magic.AdditionalEffect = 3;
    effect->AdditionalEffect = 3;
    // Move kind 1 and a null context are also what a fresh effect holds, so without these two
    // preconditions the checks after the reset could pass on an effect that never took a magic.
    ASSERT_EQ(effect->moveKind(), 20);
    ASSERT_NE(effect->dispatchContext, nullptr);

    effect->setMagic(nullptr, nullptr);
    EXPECT_EQ(effect->moveKind(), 1);
    EXPECT_EQ(effect->AdditionalEffect, 0);
    EXPECT_EQ(effect->dispatchContext, nullptr);
    EXPECT_EQ(effect->FileName, "test.ini") << "reset keeps the name for the loader";
}

// Covers both ways to get a chain: the first effect ends up with one rooted in its own magic, the
// second is handed an existing context and has to adopt it.
TEST(EffectObject, SettingAMagicKeepsOrMakesTheChain)
{
    auto magic = magicWithLevels([](MagicLevelData&) {}, "Fire\\Ball.ini");
    magic->AdditionalEffect = 4;
    auto root = effectOf(magic);
    ASSERT_NE(root->dispatchContext, nullptr);
    // The path holds a normalized key, lower case with forward slashes: "Fire\\Ball.ini" becomes
    // "fire/ball.ini". FileName keeps the original spelling, so the two strings must not be
    // compared directly.
    EXPECT_EQ(root->dispatchContext->path, std::vector<std::string>{"fire/ball.ini"});
    ASSERT_NE(root->dispatchContext->budget, nullptr);
    // The root magic counts against the budget itself, so a new chain starts at one used node, not
    // zero.
    EXPECT_EQ(root->dispatchContext->budget->nodesUsed, 1u);
    EXPECT_EQ(root->AdditionalEffect, 4);
    EXPECT_EQ(root->FileName, "Fire\\Ball.ini");

    auto shared = makeMagicDispatchContext(magic);
    auto effect = std::make_shared<Effect>();
    effect->setMagic(magic, shared);
    // This compares pointers, not contents: the effect must hold the same context object, because
    // a copy would count its budget apart from the rest of the chain.
    EXPECT_EQ(effect->dispatchContext, shared);
}

// The argument to setMagic lives inside the very copy that setMagic overwrites, and that copy is
// its last owner. If the overwrite released it halfway, the remaining fields would be read from a
// destroyed magic. The test therefore checks the name, a level value, a link value and a plain
// field afterwards.
TEST(EffectObject, SettingALinkedMagicThatOnlyTheCopyHoldsTakesThatMagicWhole)
{
    auto fly = magicWithLevels([](MagicLevelData& level) { level.MoveKind = 4; }, "fly.ini");
    fly->links[2].SecondMagicFile = "second.ini";
    fly->AdditionalEffect = 6;
    auto root = magicWithLevels([](MagicLevelData&) {}, "root.ini");
    root->flyMagic = fly;
    auto effect = effectOf(root, 2);
    // root and fly would each keep the fly magic alive. With either one left, the test would still
    // pass if setMagic let go of its source too early.
    root->flyMagic.reset();
    fly.reset();
    ASSERT_NE(effect->magic.flyMagic, nullptr) << "the effect's copy alone holds the fly magic";

    effect->setMagic(effect->magic.flyMagic, nullptr);
    EXPECT_EQ(effect->magic.fileName, "fly.ini");
    EXPECT_EQ(effect->moveKind(), 4);
    EXPECT_EQ(effect->magic.links[2].SecondMagicFile, "second.ini");
    EXPECT_EQ(effect->magic.flyMagic, nullptr) << "the fly magic links no fly magic itself";
    EXPECT_EQ(effect->AdditionalEffect, 6);
    ASSERT_NE(effect->dispatchContext, nullptr);
    EXPECT_EQ(effect->dispatchContext->path, std::vector<std::string>{"fly.ini"}) << "a new chain of the fly magic";
}

// An effect copies its magic and then lays the values of its level over that copy. The definition
// is shared by the effects made from it, so a level 3 value written there would leak into casts of
// other levels.
TEST(EffectObject, LevelOverridesChangeTheEffectsCopyOnly)
{
    auto magic = magicWithLevels([](MagicLevelData& level) { level.hasLevelOverrides = true; });
    magic->KeepMilliseconds = 100;
    // The level's 777 differs from the definition's 100, so the result shows which of the two was
    // used.
    magic->levels[3].KeepMilliseconds = 777;
    magic->levels[3].NpcIni = "guard.ini";
    magic->levels[3].SpeedAddPercent = 30;

    auto effect = effectOf(magic, 3);
    EXPECT_EQ(effect->magic.KeepMilliseconds, 777);
    EXPECT_EQ(effect->magic.NpcIni, "guard.ini");
    EXPECT_EQ(effect->magic.SpeedAddPercent, 30);
    EXPECT_EQ(magic->KeepMilliseconds, 100) << "the shared definition stays";
    EXPECT_EQ(magic->NpcIni, "");

    // The 777 stays in the level record and only the flag is cleared, so reading 100 from a new
    // effect proves that the flag alone decides whether the record is applied.
    magic->levels[3].hasLevelOverrides = false;
    magic->KeepMilliseconds = 100;
    EXPECT_EQ(effectOf(magic, 3)->magic.KeepMilliseconds, 100) << "without overrides nothing is copied";
}

// Starting a flight picks the phase from the move kind, stamps the begin time from the effect's
// clock and clears what an earlier flight left behind. Of the three kinds tried, 17 goes to phase
// 4 and the others to phase 0.
TEST(EffectObject, StartBeginsTheFlightNow)
{
    struct Case {
        std::int32_t moveKind;
        std::int32_t doing;
    };
    for (const Case& row : {Case{2, 0}, Case{17, 4}, Case{13, 0}}) {
        auto effect = effectOf(magicWithLevels([&](MagicLevelData& level) { level.MoveKind = row.moveKind; }));
        // BeginTime must take this value rather than 0, because the life time is measured from it.
        // An effect started late on its clock would otherwise be over at once.
        effect->elementTime = 5000;
        effect->tileX = 7;
        effect->tileY = 9;
        // Both flags are raised beforehand so that the checks below see startFlight clear them,
        // not merely find them untouched.
        effect->timingRanOut = true;
        effect->FlightExpirationPending = true;
        effect->startFlight();
        EXPECT_EQ(effect->Doing, row.doing) << row.moveKind;
        EXPECT_EQ(effect->BeginTime, 5000u);
        // The remembered tile is seeded with the tile the flight begins on, so comparing against
        // it shows no change until the effect leaves (7, 9).
        EXPECT_EQ(effect->MagicWhenNewPositionLastTileX, 7);
        EXPECT_EQ(effect->MagicWhenNewPositionLastTileY, 9);
        EXPECT_TRUE(effect->MagicWhenNewPositionInitialized);
        EXPECT_FALSE(effect->timingRanOut);
        EXPECT_FALSE(effect->FlightExpirationPending);
        EXPECT_TRUE(effect->MeteorPath.empty());
    }
}

// The wait time is settled when the magic is set, before the flight starts. Starting must neither
// clear it nor count it again.
TEST(EffectObject, StartLeavesTheWaitAlone)
{
    auto effect = effectOf(magicWithLevels([](MagicLevelData& level) { level.WaitFrame = 2; }));
    // Two wait frames give 40, so a frame counts as 20 here, the same rate that turns a LifeFrame
    // of 5 into a LifeTime of 100.
    ASSERT_EQ(effect->WaitTime, 40u);
    effect->startFlight();
    EXPECT_EQ(effect->WaitTime, 40u);
}

// setMagic derives the launch state from the level record and wipes the state of a previous
// launch, so an effect can be given a magic again without carrying anything over from the fields
// checked here.
TEST(EffectObject, ResetGivesTheLaunchStateOfTheClampedLevel)
{
    auto magic = magicWithLevels([](MagicLevelData&) {});
    // Every level gets its own numbers, so a result names the record it came from: speed 104 can
    // only be level 4. Record 0 is filled too, so an unclamped level 0 would show 100 instead of
    // the expected 101.
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        magic->levels[static_cast<std::size_t>(level)].Speed = 100 + level;
        magic->levels[static_cast<std::size_t>(level)].EffectMana = 200 + level;
        magic->levels[static_cast<std::size_t>(level)].LeapTimes = level;
    }
    magic->RangeTimeInterval = 750;
    struct Case {
        std::int32_t level;
        std::int32_t used;
    };
    // Levels are clamped to 1 through 10: 0 and -3 use level 1, 12 uses level 10, and 4 stays as
    // it is.
    for (const Case& row : {Case{0, 1}, Case{4, 4}, Case{12, 10}, Case{-3, 1}}) {
        auto effect = std::make_shared<Effect>();
        // The level has to be set before setMagic, which reads it to choose the record. The fields
        // after it are dirtied on purpose so that the reset has something to undo.
        effect->Level = row.level;
        effect->LeapFlying = true;
        effect->ExplodeMagicTriggered = true;
        effect->MoveBackActive = true;
        effect->ParasiticTotalEffect = 9;
        effect->CircleMoveBaseDirectionInitialized = true;
        effect->LeapHitTarget.push_back(std::weak_ptr<NPC>());
        effect->setMagic(magic, nullptr);
        EXPECT_EQ(effect->speed, 100 + row.used) << row.level;
        EXPECT_EQ(effect->DamageMana, 200 + row.used);
        EXPECT_EQ(effect->LeapTimesRemaining, row.used);
        EXPECT_EQ(effect->RangeElapsedMilliseconds, 750u) << "the first range pulse comes with the first update";
        EXPECT_FALSE(effect->LeapFlying);
        EXPECT_FALSE(effect->ExplodeMagicTriggered);
        EXPECT_FALSE(effect->MoveBackActive);
        EXPECT_EQ(effect->ParasiticTotalEffect, 0);
        EXPECT_FALSE(effect->CircleMoveBaseDirectionInitialized);
        EXPECT_TRUE(effect->LeapHitTarget.empty());
    }
    // Carried over unchanged into an unsigned count, -5 would wrap to a huge elapsed time, so it
    // has to be cut to 0 first.
    magic->RangeTimeInterval = -5;
    EXPECT_EQ(effectOf(magic)->RangeElapsedMilliseconds, 0u) << "a negative interval counts as none";
}

// The hit values are worked out inside setMagic, so User and Level must be in place before that
// call.
TEST(EffectObject, SecondAndThirdHitValuesFollowTheCaster)
{
    auto magic = magicWithLevels([](MagicLevelData& level) {
        level.Effect2 = 30;
        level.Effect3 = 0;
    });
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t damage2;
        std::int32_t damage3;
    };
    // Kind 2 takes the level's value where it has one; everyone else, and a
    // level without one, takes the caster's own attack2 and attack3. The
    // caster's magic-effect bonus (+5) applies to both.
    for (const Case& row : {Case{"Kind 2", 2, 35, 12}, Case{"Kind 1", 1, 16, 12}}) {
        // The caster has attack2 11 and attack3 7. For Kind 2, Damage2 is 30 + 5 = 35, and Damage3
        // falls back to 7 + 5 = 12 because Effect3 is 0. For Kind 1, Damage2 is 11 + 5 = 16,
        // although the level has 30.
        auto caster = TestSupport::recordingNpc(row.kind, 100, 11, 7);
        caster->baseMagicEffectAmount = 5;
        auto effect = std::make_shared<Effect>();
        effect->User = caster;
        effect->Level = 1;
        effect->setMagic(magic, nullptr);
        EXPECT_EQ(effect->Damage2, row.damage2) << row.name;
        EXPECT_EQ(effect->Damage3, row.damage3) << row.name;
    }
    // With no User both values are 0, even though the level still offers 30 for the second hit.
    auto casterless = effectOf(magic);
    EXPECT_EQ(casterless->Damage2, 0);
    EXPECT_EQ(casterless->Damage3, 0);
}

// When the magic imitates its user, setMagic records the user's tile and offset as a starting
// point. User must therefore be set, and stand in its place, before the call.
TEST(EffectObject, ImitatingEffectsRememberTheUsersPosition)
{
    auto magic = magicWithLevels([](MagicLevelData&) {});
    magic->MoveImitateUser = 1;
    auto user = TestSupport::recordingNpc(1, 0);
    user->tileX = 12;
    user->tileY = 30;
    user->offsetX = 3.5f;
    auto effect = std::make_shared<Effect>();
    effect->User = user;
    effect->setMagic(magic, nullptr);
    EXPECT_TRUE(effect->userPositionKnown);
    EXPECT_EQ(effect->lastUserTile, (TileCoord{12, 30}));
    EXPECT_FLOAT_EQ(effect->lastUserOffset.x, 3.5f);

    // The effect works on its own copy, so changing the definition does nothing until setMagic
    // runs again. That second call must also erase the old position, or (12, 30) would linger as a
    // stale starting point.
    magic->MoveImitateUser = 0;
    effect->setMagic(magic, nullptr);
    EXPECT_FALSE(effect->userPositionKnown);
    EXPECT_EQ(effect->lastUserTile, (TileCoord{0, 0}));
}

TEST(EffectObject, FreeingDropsTheSpritesAndLinks)
{
    auto magic = magicWithLevels([](MagicLevelData&) {});
    TestSupport::MagicSpriteBuilder(*magic).flying(4);
    magic->flyMagic = std::make_shared<Magic>();
    auto effect = effectOf(magic);
    ASSERT_NE(effect->magic.sprites.flying, nullptr);
    // Only the references in the effect's copy are released. The definition shares the same
    // sprites and must still hold them afterwards.
    effect->freeResource();
    EXPECT_EQ(effect->magic.sprites.flying, nullptr);
    EXPECT_EQ(effect->magic.flyMagic, nullptr);
    EXPECT_NE(magic->sprites.flying, nullptr) << "the shared definition keeps its own";
    // A second call finds nothing left to release and must be harmless.
    effect->freeResource();
}

TEST(EffectObject, FrameValuesLieTogetherAtTheHead)
{
    // A frame reads these of each of a thousand effects: they must stay in
    // a few lines right after the element's own, and what only hits, holds
    // and saves read must stay out of that run.
    const auto effect = std::make_shared<Effect>();
    const auto at = [&](const void* field) {
        // Subtracting char pointers gives the distance in bytes from the start of the effect.
        // Fields inside the nested magic are measured from the same start, so they compare
        // directly with the effect's own.
        return static_cast<std::ptrdiff_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&*effect));
    };
    const std::ptrdiff_t head = at(&effect->Doing);
    const std::ptrdiff_t magic = at(&effect->magic);
    // Adding 1 to the address of superMode gives the end of that field, so the run covers it
    // whole.
    const std::ptrdiff_t runEnd = at(&effect->magic.sprites.superMode + 1);
    // The limit is 448 bytes, seven lines of 64. A new field between Doing and superMode uses up
    // this room, even if no frame reads it.
    EXPECT_LE(runEnd - head, 7 * 64) << "the effect's frame fields and the magic's frame values";

    struct Field {
        const char* name;
        std::ptrdiff_t offset;
        bool inTheRun;
    };
    // Rows marked true must start inside the run from Doing to superMode, the others at or after
    // its end. When a field moves between the two groups, its row has to change with it.
    const Field fields[] = {
        {"Level", at(&effect->Level), true},
        {"lifeTiming", at(&effect->lifeTiming), true},
        {"passedTiles", at(&effect->passedTiles), true},
        {"frameStartValid", at(&effect->frameStartValid), true},
        {"AttachedNPC", at(&effect->AttachedNPC), true},
        {"listPositionHint", at(&effect->listPositionHint), true},
        {"LeapHitTarget", at(&effect->LeapHitTarget), true},
        {"Launcher", at(&effect->Launcher), true},
        {"magic.CarryUser", at(&effect->magic.CarryUser), true},
        {"magic.Solid", at(&effect->magic.Solid), true},
        {"magic.sprites.flying", at(&effect->magic.sprites.flying), true},
        {"Target", at(&effect->Target), false},
        {"FileName", at(&effect->FileName), false},
        {"PassThroughHitTarget", at(&effect->PassThroughHitTarget), false},
        {"MeteorPath", at(&effect->MeteorPath), false},
        {"SelfShieldRemainingMilliseconds", at(&effect->SelfShieldRemainingMilliseconds), false},
        {"magic.fileName", at(&effect->magic.fileName), false},
        {"magic.levels", at(&effect->magic.levels), false},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        if (field.inTheRun) {
            EXPECT_GE(field.offset, head);
            EXPECT_LT(field.offset, runEnd);
        } else {
            EXPECT_GT(field.offset, magic);
            EXPECT_GE(field.offset, runEnd);
        }
    }

    // Of the current level's records, one line each.
    const MagicLevelData& level = effect->magic.levels[3];
    // Any index would do, because the elements of an array share one layout.
    const MagicLevelLinks& links = effect->magic.links[3];
    const auto within = [](const void* record, const void* field) {
        return static_cast<const char*>(field) - static_cast<const char*>(record);
    };
    // These limits apply to where a field starts within its record: below byte 32 for the level
    // values and below byte 48 for the links.
    for (const void* field : {static_cast<const void*>(&level.MoveKind), static_cast<const void*>(&level.FlyingLum),
                              static_cast<const void*>(&level.AlphaBlend), static_cast<const void*>(&level.LifeFrame)})
        EXPECT_LT(within(&level, field), 32);
    for (const void* field : {static_cast<const void*>(&links.magicWhenNewPos),
                              static_cast<const void*>(&links.flyMagic), static_cast<const void*>(&links.FlyInterval)})
        EXPECT_LT(within(&links, field), 48);
}

}  // namespace

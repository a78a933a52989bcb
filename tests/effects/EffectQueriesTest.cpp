// The state queries other subsystems ask an effect, by phase.
#include "EffectFixture.h"
#include "RecordingNpc.h"

#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using EffectTest::effectOf;
using EffectTest::magicWithLevels;

// The returned effect has its magic set but no flight started, so callers that depend on a phase
// set Doing themselves or go through enter.
std::shared_ptr<Effect> effectOfKind(std::int32_t moveKind)
{
    return effectOf(magicWithLevels([&](MagicLevelData& level) { level.MoveKind = moveKind; }));
}

// One phase of an effect: Doing, Vanishing and the finished state word.
struct Phase {
    const char* name;
    std::int32_t doing;
    // Vanishing is kept apart from Doing: an effect can vanish while Doing still says 0 or 1, so a
    // query may have to look at both.
    bool vanishing;
    bool finished;
};

// Writes the state directly instead of going through startFlight, so each phase can be tried alone
// and in any order. The flags are assigned as a whole, which also removes the finished state left
// by an earlier row.
void enter(Effect& effect, const Phase& phase)
{
    effect.Doing = phase.doing;
    effect.Vanishing = phase.vanishing;
    effect.flags = phase.finished ? Effect::kFinishedState : 0;
}

// One effect runs through all phases. Solid counts only in phases 0 and 4, while the range
// speed-up also holds in 1 and 3. Vanishing ends both, and so does the finished state.
TEST(EffectQueries, SolidAndRangeSpeedUpByPhase)
{
    auto magic = magicWithLevels([](MagicLevelData&) {});
    magic->Solid = 3;
    magic->RangeSpeedUp = 40;
    magic->Ball = 1;
    auto effect = effectOf(magic);
    struct Case {
        Phase phase;
        bool solid;
        bool speedUp;
        bool ball;
    };
    // The ball column matches the solid one except in the last row: the finished state does not
    // stop isActiveBall, so a caller that cares has to check for it separately.
    const Case cases[] = {
        {{"flying", 0, false, false}, true, true, true},
        {{"on a path", 4, false, false}, true, true, true},
        {{"standing", 1, false, false}, false, true, false},
        {{"modal strike", 3, false, false}, false, true, false},
        {{"waiting", 2, false, false}, false, false, false},
        {{"vanishing", 0, true, false}, false, false, false},
        {{"finished", 0, false, true}, false, false, true},
    };
    for (const Case& row : cases) {
        enter(*effect, row.phase);
        // The number is reported even when it is not in force, so callers must test inForce before
        // using it.
        EXPECT_EQ(effect->solidValue(), (EffectValueInForce{row.solid, 3})) << row.phase.name;
        EXPECT_EQ(effect->rangeSpeedUpPercent(), (EffectValueInForce{row.speedUp, 40})) << row.phase.name;
        EXPECT_EQ(effect->isActiveBall(), row.ball) << row.phase.name;
    }
    // The first effect keeps its own copy of the old values, so the new ones need a new effect.
    // Solid 0 is not in force even in flight, and -1 is handed back as it is, not cut to 0.
    magic->Solid = 0;
    magic->RangeSpeedUp = -1;
    auto plain = effectOf(magic);
    plain->Doing = 0;
    EXPECT_FALSE(plain->solidValue().inForce);
    EXPECT_EQ(plain->rangeSpeedUpPercent(), (EffectValueInForce{false, -1}));
}

// Both queries depend on move kind, phase and whether the effect clings to a live character. The
// table varies the kind during flight, and the rest of the test keeps kind 2 and varies the other
// two.
TEST(EffectQueries, DiscardableAndExchangeableByMoveKind)
{
    struct Case {
        std::int32_t moveKind;
        bool discardable;
        bool exchangeable;
    };
    // Kinds 20 and 22 tell the queries apart, since they can be discarded but not exchanged. Kinds
    // 13, 15, 21 and 23 refuse both.
    const Case cases[] = {{2, true, true},   {13, false, false}, {15, false, false}, {20, true, false},
                          {21, false, false}, {22, true, false},  {23, false, false}, {17, true, true}};
    for (const Case& row : cases) {
        auto effect = effectOfKind(row.moveKind);
        effect->Doing = 0;
        EXPECT_EQ(effect->isDiscardable(), row.discardable) << row.moveKind;
        EXPECT_EQ(effect->isExchangeable(), row.exchangeable) << row.moveKind;
    }

    auto effect = effectOfKind(2);
    for (const Phase& phase : {Phase{"standing", 1, false, false}, Phase{"vanishing", 0, true, false}}) {
        enter(*effect, phase);
        EXPECT_FALSE(effect->isDiscardable()) << phase.name;
        EXPECT_FALSE(effect->isExchangeable()) << phase.name;
    }
    // The effect stays in phase 4 from here on, where it has just proved discardable, so a later
    // refusal can only come from the target that was set.
    enter(*effect, {"on a path", 4, false, false});
    EXPECT_TRUE(effect->isDiscardable());

    auto host = TestSupport::recordingNpc(1, 0);
    effect->StickyTarget = host;
    EXPECT_FALSE(effect->isDiscardable()) << "stuck to a live character";
    effect->StickyTarget.reset();
    effect->ParasiticTarget = host;
    EXPECT_FALSE(effect->isExchangeable()) << "draining a live host";
    // This drops the last owner of the character. The effect still stores the target but does not
    // keep it alive, and an expired target must not block discarding.
    host.reset();
    EXPECT_TRUE(effect->isDiscardable()) << "the host is gone";
}

TEST(EffectQueries, HeldAndHitCharactersIgnoreExpiredEntries)
{
    auto effect = effectOfKind(2);
    auto stuck = TestSupport::recordingNpc(1, 0);
    auto attached = TestSupport::recordingNpc(1, 0);
    auto stranger = TestSupport::recordingNpc(1, 0);
    auto gone = TestSupport::recordingNpc(1, 0);
    effect->StickyTarget = stuck;
    // The character that will expire is stored ahead of the live one, here and in both hit lists,
    // so a search that stopped at an expired entry would miss the live one behind it.
    effect->AttachedNPC.push_back({gone});
    effect->AttachedNPC.push_back({attached});
    effect->LeapHitTarget = {gone, attached};
    effect->PassThroughHitTarget = {gone, stuck};
    gone.reset();

    // Null is answered with true, here and in wasLeapHit below, so true alone does not prove that
    // a real character is held or was hit.
    EXPECT_TRUE(effect->holdsCharacter(nullptr));
    EXPECT_TRUE(effect->holdsCharacter(stuck));
    EXPECT_TRUE(effect->holdsCharacter(attached));
    EXPECT_FALSE(effect->holdsCharacter(stranger));
    EXPECT_TRUE(effect->wasLeapHit(nullptr));
    EXPECT_TRUE(effect->wasLeapHit(attached));
    // The hit lists are separate: stuck was entered only as a pass-through hit and must not count
    // as a leap hit.
    EXPECT_FALSE(effect->wasLeapHit(stuck));
    EXPECT_TRUE(effect->wasPassThroughHit(stuck));
    EXPECT_FALSE(effect->wasPassThroughHit(stranger));

    stuck.reset();
    auto fresh = TestSupport::recordingNpc(1, 0);
    EXPECT_FALSE(effect->holdsCharacter(fresh)) << "an expired sticky target holds no one";
}

TEST(EffectQueries, ParasiticLevelReadsTheClampedLevel)
{
    auto magic = magicWithLevels([](MagicLevelData&) {});
    magic->links[1].Parasitic = 1;
    magic->links[10].Parasitic = 0;
    auto effect = effectOf(magic, 0);
    EXPECT_TRUE(effect->isParasiticLevel()) << "level 0 reads level 1";
    // Level is changed after setMagic, yet the answer follows it, so the query picks its record
    // when it is called and does not remember an earlier one.
    effect->Level = 11;
    EXPECT_FALSE(effect->isParasiticLevel()) << "level 11 reads level 10";
    // Any non-zero value tried here counts, 2 as well as 1. The write goes to the effect's copy
    // because a change to the definition would not reach it.
    effect->magic.links[10].Parasitic = 2;
    EXPECT_TRUE(effect->isParasiticLevel());
}

// Phases 0 and 4 give the flying light even while vanishing. Phase 1 gives the vanish light,
// except for kinds 13 and 23, which keep the flying one; kind 13 loses it once it vanishes. Phases
// 2 and 3 give no light.
TEST(EffectQueries, LightByPhase)
{
    struct Case {
        const char* name;
        std::int32_t moveKind;
        Phase phase;
        std::uint8_t lum;
    };
    // FlyingLum 0x1F0 (low byte 0xF0), VanishLum 7.
    const Case cases[] = {
        {"flying", 2, {"", 0, false, false}, 0xF0},
        {"on a path", 17, {"", 4, false, false}, 0xF0},
        {"flying while vanishing", 2, {"", 0, true, false}, 0xF0},
        {"standing", 2, {"", 1, false, false}, 7},
        {"standing shield", 13, {"", 1, false, false}, 0xF0},
        {"standing strike", 23, {"", 1, false, false}, 0xF0},
        {"vanishing shield", 13, {"", 1, true, false}, 7},
        {"waiting", 2, {"", 2, false, false}, 0},
        {"modal strike", 15, {"", 3, false, false}, 0},
    };
    for (const Case& row : cases) {
        auto effect = effectOf(magicWithLevels([&](MagicLevelData& level) {
            level.MoveKind = row.moveKind;
            // 0x1F0 is 496 and does not fit the byte returned. Only the low byte is kept, 496 -
            // 256 = 240, which is 0xF0; a value capped at 255 would fail.
            level.FlyingLum = 0x1F0;
            level.VanishLum = 7;
        }));
        enter(*effect, row.phase);
        EXPECT_EQ(effect->lightLum(), row.lum) << row.name;
    }
}

TEST(EffectQueries, SmallFlagsAndLifeTime)
{
    auto magic = magicWithLevels([](MagicLevelData& level) { level.LifeFrame = 5; });
    magic->PassThrough = 1;
    auto effect = effectOf(magic);
    EXPECT_TRUE(effect->passesThrough());
    EXPECT_FALSE(effect->ignoresWalls());
    effect->magic.PassThroughWall = 1;
    EXPECT_TRUE(effect->ignoresWalls());
    // Walls are ignored for either of two reasons: the PassThroughWall value set above, or move
    // kind 999 with no such value.
    EXPECT_TRUE(effectOfKind(999)->ignoresWalls());
    EXPECT_TRUE(effectOfKind(23)->isSuperMode());
    EXPECT_FALSE(effectOfKind(15)->isSuperMode());

    effect->MeteorArrivalPending = true;
    // Taking the flag also clears it, so one arrival is reported once and the second call returns
    // false.
    EXPECT_TRUE(effect->takeMeteorArrivalPending());
    EXPECT_FALSE(effect->takeMeteorArrivalPending());

    effect->LeapTimesRemaining = 1;
    EXPECT_TRUE(effect->hasLeapsLeft());

    // The flight begins at 1000 and lasts 5 frames of 20, so 100. At 1099 only 99 have passed and
    // it still lives; at 1100 the full 100 have passed, and reaching the limit already counts as
    // over.
    effect->elementTime = 1000;
    effect->startFlight();
    ASSERT_EQ(effect->LifeTime, 100u);
    effect->elementTime = 1099;
    EXPECT_FALSE(effect->isLifeTimeOver());
    effect->elementTime = 1100;
    EXPECT_TRUE(effect->isLifeTimeOver());
}

// A player is targetable, and of the character kinds tried only 1 and 3 are. Null gives false and
// needs no check by the caller.
TEST(EffectQueries, TargetableCharacters)
{
    EXPECT_FALSE(isTargetableCharacter(nullptr));
    EXPECT_TRUE(isTargetableCharacter(std::make_shared<Player>()));
    struct Case {
        std::int32_t kind;
        bool targetable;
    };
    for (const Case& row : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}, Case{7, false}})
        EXPECT_EQ(isTargetableCharacter(TestSupport::recordingNpc(row.kind, 0)), row.targetable) << row.kind;
    EXPECT_FALSE(isTargetableCharacter(effectOfKind(2))) << "an effect is no character";
}

}  // namespace

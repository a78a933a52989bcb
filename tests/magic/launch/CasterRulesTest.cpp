// Who may cast on another's behalf, the effect value a level gives a user,
// the per-level lookups of a definition and where the FlyingSound plays.
#include "RecordingNpc.h"
#include "WorldFixture.h"

#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/launch/CasterRules.h"
#include "resources/profile/GameProfile.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>

namespace {

using TestSupport::recordingNpc;

// A definition whose levels 0..10 all get `adjust`.
Magic magicWithLevels(const std::function<void(MagicLevelData&)>& adjust)
{
    Magic magic;
    magic.fileName = "rule.ini";
    magic.loaded = true;
    for (MagicLevelData& level : magic.levels)
        adjust(level);
    return magic;
}

// The effect is set to level 1, but since all levels share `moveKind` the kind it reports does not
// hang on that choice. It belongs to no manager: only the returned pointer keeps it alive, so a
// test that links it through a weak reference must hold on to it.
std::shared_ptr<Effect> effectOfKind(std::int32_t moveKind)
{
    auto magic = std::make_shared<Magic>(magicWithLevels([&](MagicLevelData& level) { level.MoveKind = moveKind; }));
    auto effect = std::make_shared<Effect>();
    effect->Level = 1;
    effect->setMagic(magic, nullptr);
    return effect;
}

// Each test gets a fresh fixture object and with it its own GameWorld, so characters listed by one
// test are not found by the next.
class CasterRules : public testing::Test {
protected:
    // A listed character that may cast: Kind 1, on the player's side, alive.
    std::shared_ptr<TestSupport::RecordingNpc> listedCaster()
    {
        // The arguments are the Kind and the attack; EffectValueForUser below reads the second one
        // back as the user's value of 100.
        auto npc = recordingNpc(1, 50);
        npc->Relation = 0;
        npc->Life = 100;
        // Being in this list is part of the rule: LiveWorldCharacters refuses a character that was
        // made the same way but never added.
        world.npcs->add(npc);
        return npc;
    }

    TestSupport::GameWorld world;
};

// Each row takes a fresh caster that would be accepted and spoils one condition, so a refusal can
// only come from that condition. A new rule in `canActAsCaster` needs a row here, and
// `listedCaster` must go on meeting it.
TEST_F(CasterRules, EachConditionFailingAloneRefusesTheCaster)
{
    // Keeps the effects of the rows alive. An npc refers to its `holderEffect` weakly, so without
    // this vector the transport would be gone as soon as the row's lambda returned, and the caster
    // would be judged as if nothing held it.
    auto effects = std::vector<std::shared_ptr<Effect>>{};
    struct Case {
        const char* name;
        std::function<void(TestSupport::RecordingNpc&)> spoil;
    };
    const Case cases[] = {
        {"Kind 0", [](auto& npc) { npc.Kind = 0; }},
        {"Kind 2", [](auto& npc) { npc.Kind = 2; }},
        {"hostile", [](auto& npc) { npc.Relation = 1; }},
        {"dead", [](auto& npc) { npc.Life = 0; }},
        {"dying", [](auto& npc) { npc.dying = true; }},
        {"not shown", [](auto& npc) { npc.isPresent = false; }},
        {"in transport",
         [&](auto& npc) {
             effects.push_back(effectOfKind(Effect::kTransportMoveKind));
             npc.holderEffect = effects.back();
         }},
        {"special state", [](auto& npc) { npc.specialStateRemaining = 300; }},
        {"death action", [](auto& npc) { npc.actionKind = 11; }},
        {"hide action", [](auto& npc) { npc.actionKind = 255; }},
        {"hidden by a carrier",
         [&](auto& npc) {
             // All of these settings are needed together for the carrier to hide its user;
             // ACarrierHidesOnlyWhileItCarries takes them away one at a time.
             auto carrier = effectOfKind(2);
             carrier->magic.HideUserWhenCarry = 1;
             carrier->CarryUserActive = true;
             carrier->Doing = 0;
             effects.push_back(carrier);
             npc.carrierEffect = carrier;
         }},
    };
    // The unspoiled caster has to pass first, otherwise the refusals in the loop would prove
    // nothing.
    EXPECT_TRUE(canActAsCaster(listedCaster()));
    for (const Case& row : cases) {
        auto npc = listedCaster();
        row.spoil(*npc);
        EXPECT_FALSE(canActAsCaster(npc)) << row.name;
    }
    // Kind 3 is accepted beside Kind 1, while the rows above refuse 0 and 2, so the rule is a
    // choice of kinds and not a range.
    auto partner = listedCaster();
    partner->Kind = 3;
    EXPECT_TRUE(canActAsCaster(partner));
    EXPECT_FALSE(canActAsCaster(nullptr));
    auto unlisted = recordingNpc(1, 0);
    EXPECT_FALSE(canActAsCaster(unlisted)) << "not in the live world";
}

// Starts from a carrier that does hide its user, then shows that losing any one of the conditions
// is enough to make the user visible again.
TEST_F(CasterRules, ACarrierHidesOnlyWhileItCarries)
{
    auto npc = listedCaster();
    auto carrier = effectOfKind(2);
    carrier->magic.HideUserWhenCarry = 1;
    carrier->CarryUserActive = true;
    carrier->Doing = 0;
    npc->carrierEffect = carrier;
    EXPECT_TRUE(npc->isHiddenByCarrier());
    // Each entry breaks one condition: the definition's option, the active carrying, the `Doing`
    // state, the vanishing mark, or the finished state in `flags`.
    const std::function<void(Effect&)> releases[] = {
        [](Effect& e) { e.magic.HideUserWhenCarry = 0; }, [](Effect& e) { e.CarryUserActive = false; },
        [](Effect& e) { e.Doing = 2; }, [](Effect& e) { e.Vanishing = true; },
        [](Effect& e) { e.flags = Effect::kFinishedState; }};
    for (const auto& release : releases) {
        // Built anew on every pass, because a release stays in the effect it was applied to and
        // would otherwise mix with the next one.
        auto changed = effectOfKind(2);
        changed->magic.HideUserWhenCarry = 1;
        changed->CarryUserActive = true;
        changed->Doing = 0;
        release(*changed);
        npc->carrierEffect = changed;
        EXPECT_FALSE(npc->isHiddenByCarrier());
    }
    carrier.reset();
    // With no carrier linked at all the question must still be answerable, and the answer is no.
    npc->carrierEffect.reset();
    EXPECT_FALSE(npc->isHiddenByCarrier());
}

// The player counts as a live character without being added here, other characters have to be
// listed, and null or an element that is no character gives false rather than an error.
TEST_F(CasterRules, LiveWorldCharacters)
{
    EXPECT_TRUE(isLiveWorldNpc(world.player));
    EXPECT_TRUE(isLiveWorldNpc(listedCaster()));
    EXPECT_FALSE(isLiveWorldNpc(recordingNpc(1, 0)));
    EXPECT_FALSE(isLiveWorldNpc(nullptr));
    EXPECT_FALSE(isLiveWorldNpc(effectOfKind(2)));
}

// The user's attack is 100 in all rows. For a Kind 2 user a nonzero Effect replaces it (40) or, in
// AddToAttack mode, is added to it (100 + 40 = 140); a Kind 1 user keeps its 100 in either mode.
// MoveKind 13 is judged by SpecialKind instead: some kinds yield the Effect, and 5 falls back to
// the attack.
TEST_F(CasterRules, EffectValueForUser)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t moveKind;
        std::int32_t specialKind;
        std::int32_t effect;
        bool addToAttack;
        std::int32_t expected;
    };
    // An Effect of 0 means different things by SpecialKind: with 1 it stands for "use the attack"
    // and gives 100, with 11 it is taken as it is and gives 0.
    const Case cases[] = {
        {"Kind 2 replaces the attack", 2, 2, 0, 40, false, 40},
        {"Kind 2 adds to the attack", 2, 2, 0, 40, true, 140},
        {"Kind 2 without Effect", 2, 2, 0, 0, true, 100},
        {"Kind 1 always attacks", 1, 2, 0, 40, true, 100},
        {"heal without Effect", 1, 13, 1, 0, false, 100},
        {"heal with Effect", 1, 13, 2, 25, false, 25},
        {"SpecialKind 11 without Effect", 1, 13, 11, 0, false, 0},
        {"SpecialKind 3 of a Kind 1", 1, 13, 3, 30, false, 30},
        {"other SpecialKind", 1, 13, 5, 30, false, 100},
    };
    for (const Case& row : cases) {
        // The mode lives in the world's shared Global, so every row writes it, also when it wants
        // the plain mode; otherwise a row would inherit the mode of the one before.
        world.manager->global()->magicEffectCalculationMode =
            row.addToAttack ? MagicEffectCalculationMode::AddToAttack : 0;
        const Magic magic = magicWithLevels([&](MagicLevelData& level) {
            level.MoveKind = row.moveKind;
            level.SpecialKind = row.specialKind;
            level.Effect = row.effect;
        });
        // The last two arguments are the level and the base. The base 7 does not turn up in these
        // rows, since a magic and a character are both present; the calls after the loop each take
        // one of them away and get it back.
        EXPECT_EQ(Magic::effectValueForUser(&magic, recordingNpc(row.kind, 100), 3, 7), row.expected) << row.name;
    }
    const Magic magic = magicWithLevels([](MagicLevelData& level) { level.Effect = 40; });
    EXPECT_EQ(Magic::effectValueForUser(&magic, nullptr, 3, 7), 7) << "no user: the base";
    EXPECT_EQ(Magic::effectValueForUser(&magic, effectOfKind(2), 3, 7), 7) << "not a character";
    EXPECT_EQ(Magic::effectValueForUser(nullptr, recordingNpc(2, 100), 3, 7), 7) << "no magic";

    // Adding mode is needed to reach the limits. 100 + (INT_MAX - 10) would pass the top by 90 and
    // -100 + (INT_MIN + 10) the bottom by 90; the sum is held at the limit instead of overflowing.
    world.manager->global()->magicEffectCalculationMode = MagicEffectCalculationMode::AddToAttack;
    const Magic huge = magicWithLevels([](MagicLevelData& level) { level.Effect = INT_MAX - 10; });
    EXPECT_EQ(Magic::effectValueForUser(&huge, recordingNpc(2, 100), 1, 0), INT_MAX);
    const Magic low = magicWithLevels([](MagicLevelData& level) { level.Effect = INT_MIN + 10; });
    EXPECT_EQ(Magic::effectValueForUser(&low, recordingNpc(2, -100), 1, 0), INT_MIN);
}

// The amount is the level's Effect, or the user's attack when that is 0, plus EffectExt. Level 2
// gives 30 + 5 = 35, level 1 gives 100 + 5 = 105, and without a user the attack counts as 0, which
// leaves 5.
TEST_F(CasterRules, LevelAmountsAndSecondaryValues)
{
    Magic magic = magicWithLevels([](MagicLevelData& level) { level.EffectExt = 5; });
    magic.levels[2].Effect = 30;
    magic.levels[2].Effect2 = 8;
    EXPECT_EQ(Magic::levelEffectAmountForUser(magic, recordingNpc(1, 100), 2), 35);
    EXPECT_EQ(Magic::levelEffectAmountForUser(magic, recordingNpc(1, 100), 1), 105) << "Effect 0: the attack";
    EXPECT_EQ(Magic::levelEffectAmountForUser(magic, nullptr, 1), 5);
    // 100 - 200 would be -100; the result stops at 0.
    magic.levels[1].EffectExt = -200;
    EXPECT_EQ(Magic::levelEffectAmountForUser(magic, recordingNpc(1, 100), 1), 0) << "never negative";
    // Unlike the lookups in PerLevelLookups, this one does not clamp 0 to level 1: that would read
    // Effect 0 and EffectExt -200 and end at 0 instead of 9.
    magic.levels[0].Effect = 9;
    magic.levels[0].EffectExt = 0;
    EXPECT_EQ(Magic::levelEffectAmountForUser(magic, nullptr, 0), 9) << "level 0 is the [Init] record";

    // The third and fourth arguments are the second and third attack values. Index 0 picks Effect2
    // and the 11, index 1 picks Effect3 and the 12. A Kind 2 user takes the level's value if it
    // has one, a Kind 1 user keeps its own even though Effect2 is 8.
    auto kind2 = recordingNpc(2, 0, 11, 12);
    auto kind1 = recordingNpc(1, 0, 11, 12);
    EXPECT_EQ(Magic::secondaryEffectValueForUser(magic, 2, kind2, 0), 8);
    EXPECT_EQ(Magic::secondaryEffectValueForUser(magic, 2, kind2, 1), 12) << "no Effect3";
    EXPECT_EQ(Magic::secondaryEffectValueForUser(magic, 2, kind1, 0), 11);
    EXPECT_EQ(Magic::secondaryEffectValueForUser(magic, 2, nullptr, 0), 0);

    // The bonus needs both a character and a magic: 10 + 4 = 14, and an unchanged 10 if either is
    // lacking. The damage helpers join the secondary value with this bonus, so 11 + 4 = 15 and 12
    // + 4 = 16.
    kind1->baseMagicEffectAmount = 4;
    EXPECT_EQ(Magic::applyEffectBonusForUser(kind1, &magic, 10), 14);
    EXPECT_EQ(Magic::applyEffectBonusForUser(kind1, nullptr, 10), 10);
    EXPECT_EQ(Magic::applyEffectBonusForUser(effectOfKind(2), &magic, 10), 10);
    EXPECT_EQ(Magic::damage2ForUser(magic, 2, kind1), 15);
    EXPECT_EQ(Magic::damage3ForUser(magic, 2, kind1), 16);
    EXPECT_EQ(Magic::damage2ForUser(magic, 2, nullptr), 0);
}

// Without a value of its own a level lasts one second more than its number: level 3 gives 4000 and
// level 1 gives 2000. The 1234 of level 5 replaces its 6000, and 99 is clamped to 10, hence 11000.
TEST_F(CasterRules, PerLevelLookups)
{
    Magic magic = magicWithLevels([](MagicLevelData&) {});
    magic.levels[5].SpecialKindMilliSeconds = 1234;
    EXPECT_EQ(Magic::specialKindMillisecondsForLevel(magic, 3), 4000);
    EXPECT_EQ(Magic::specialKindMillisecondsForLevel(magic, 5), 1234);
    EXPECT_EQ(Magic::specialKindMillisecondsForLevel(magic, 0), 2000) << "clamped to level 1";
    EXPECT_EQ(Magic::specialKindMillisecondsForLevel(magic, 99), 11000);

    // A level's 40 is ignored until `hasLevelOverrides` is set; filling the field alone changes
    // nothing.
    magic.KeepMilliseconds = 10;
    magic.levels[4].KeepMilliseconds = 40;
    EXPECT_EQ(Magic::keepMillisecondsForLevel(magic, 4), 10);
    magic.levels[4].hasLevelOverrides = true;
    EXPECT_EQ(Magic::keepMillisecondsForLevel(magic, 4), 40);

    // Level 12 is clamped to 10 for the file name and for the loaded magic alike, so both lookups
    // land on the same entry.
    magic.explodeMagicFileByLevel[10] = "boom.ini";
    magic.explodeMagicByLevel[10] = std::make_shared<Magic>();
    EXPECT_EQ(Magic::explodeMagicFileForLevel(magic, 12), "boom.ini");
    EXPECT_EQ(Magic::explodeMagicForLevel(magic, 12), magic.explodeMagicByLevel[10]);
    // The link records are clamped too: -4 becomes level 1.
    magic.links[1].RandMagicProbability = 33;
    EXPECT_EQ(Magic::levelRecord(magic, -4).RandMagicProbability, 33);
}

// MoveKind 2 without a region is the row that aims at no tile, and the rows after "single" add one
// option each to show that the option alone turns the answer. The reverse holds for MoveKind 13,
// where even BeginAtMouse does not make it aim at a tile.
TEST_F(CasterRules, LevelsThatTargetATile)
{
    struct Case {
        const char* name;
        std::int32_t moveKind;
        std::int32_t region;
        std::function<void(Magic&)> adjust;
        bool expected;
    };
    const auto none = [](Magic&) {};
    const Case cases[] = {
        {"self", 13, 0, [](Magic& m) { m.BeginAtMouse = 1; }, false},
        {"screen strike", 15, 0, none, false},
        {"super mode", 23, 0, none, false},
        {"at target", 1, 0, none, true},
        {"wall at target", 9, 0, none, true},
        {"transport", 20, 0, none, true},
        {"control", 21, 0, none, true},
        {"summon", 22, 0, none, true},
        {"square region", 11, 1, none, true},
        {"pattern region", 999, 6, none, true},
        {"cross region", 11, 2, none, false},
        {"single", 2, 0, none, false},
        {"begins at mouse", 2, 0, [](Magic& m) { m.BeginAtMouse = 1; }, true},
        {"meteor", 2, 0, [](Magic& m) { m.MeteorMove = 1; }, true},
        {"from bodies", 2, 0, [](Magic& m) { m.BodyRadius = 2; }, true},
        {"revives bodies", 2, 0, [](Magic& m) { m.ReviveBodyRadius = 2; }, true},
        {"jumps", 2, 0, [](Magic& m) { m.links[1].JumpToTarget = 1; }, true},
    };
    for (const Case& row : cases) {
        Magic magic = magicWithLevels([&](MagicLevelData& level) {
            level.MoveKind = row.moveKind;
            level.Region = row.region;
        });
        // Applied after the levels are filled; `links[1]` in the last row matters because level 1
        // is the one asked about below.
        row.adjust(magic);
        EXPECT_EQ(Magic::targetsTile(magic, 1), row.expected) << row.name;
    }
}

// Sharing with partners and being a self level exclude each other for a heal: the same record
// switches from one to the other when the global option is turned on.
TEST_F(CasterRules, SelfSpecialKindsAndPartnerSharing)
{
    Magic heal = magicWithLevels([](MagicLevelData& level) {
        level.MoveKind = 13;
        level.SpecialKind = 1;
        level.Effect = 20;
    });
    EXPECT_TRUE(Magic::isSelfSpecialKindLevel(heal, 1));
    EXPECT_TRUE(Magic::isSelfSpecialKindLevel(heal, 10));
    // Level 0 holds the same heal record as the others, so the refusal comes from the level number
    // and not from its data.
    EXPECT_FALSE(Magic::isSelfSpecialKindLevel(heal, 0)) << "levels outside 1..10 are not clamped";
    EXPECT_FALSE(Magic::isSelfSpecialKindLevel(heal, 11));
    EXPECT_FALSE(heal.levels[1].sharesWithPartners());

    world.manager->global()->sharePartnerDrugEffects = true;
    EXPECT_TRUE(heal.levels[1].sharesWithPartners());
    EXPECT_FALSE(Magic::isSelfSpecialKindLevel(heal, 1)) << "a shared heal is not a self level";
    // The global option is still on, yet a negative Effect is not shared, and the level therefore
    // counts as a self level again.
    heal.levels[2].Effect = -1;
    EXPECT_FALSE(heal.levels[2].sharesWithPartners());
    EXPECT_TRUE(Magic::isSelfSpecialKindLevel(heal, 2));
    heal.levels[3].SpecialKind = 10;
    EXPECT_FALSE(Magic::isSelfSpecialKindLevel(heal, 3));
}

// The sound position is the pixel offset from the camera, halved and divided by the tile size: 128
// * 0.5 / 64 and 64 * 0.5 / 32 are both 1.
TEST_F(CasterRules, FlyingSoundPlaysWhereTheUserStandsFromTheCamera)
{
    Magic magic;
    magic.FlyingSound = "fly.wav";
    auto camera = world.manager->camera();
    ASSERT_NE(camera, nullptr);
    camera->tileX = 10;
    camera->tileY = 20;
    camera->offsetX = 0.0f;
    camera->offsetY = 0.0f;
    auto user = recordingNpc(1, 0);
    user->tileX = 12;
    user->tileY = 24;
    // Two columns of 64 pixels and four rows of 16 pixels. The offset is asserted first, so a
    // change in map geometry is reported here and not as a wrong sound position.
    const PointI pixel = user->offsetFromCamera(camera);
    ASSERT_EQ(pixel.x, 128);
    ASSERT_EQ(pixel.y, 64);
    const std::optional<PointF> at = flyingSoundPosition(&magic, user);
    ASSERT_TRUE(at.has_value());
    EXPECT_FLOAT_EQ(at->x, 128 * 0.5f / 64);
    EXPECT_FLOAT_EQ(at->y, 64 * 0.5f / 32);
    // Nothing is checked about the sound itself; the call only has to return.
    Magic::playFlyingSound(&magic, user);

    EXPECT_FALSE(flyingSoundPosition(&magic, nullptr));
    EXPECT_FALSE(flyingSoundPosition(nullptr, user));
    Magic silent;
    EXPECT_FALSE(flyingSoundPosition(&silent, user));
}

// Uses plain TEST, so no GameWorld exists. The definition does name a sound, which leaves the
// absent camera as the reason for the empty position, and the world rules must answer false
// instead of failing.
TEST(CasterRulesWithoutWorld, NoCameraNoSound)
{
    Magic magic;
    magic.FlyingSound = "fly.wav";
    auto user = recordingNpc(1, 0);
    EXPECT_FALSE(flyingSoundPosition(&magic, user));
    Magic::playFlyingSound(&magic, user);
    EXPECT_FALSE(canActAsCaster(user)) << "no live world";
    EXPECT_FALSE(isLiveWorldNpc(user));
}

}  // namespace

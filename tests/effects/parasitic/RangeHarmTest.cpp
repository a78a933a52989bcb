// The harm half of a range pulse: who is a target, the roll that decides
// the statuses (and with the game's option the evade of the whole pulse),
// the statuses themselves and the one-hit effect that carries the damage.
#include "CheatSwitches.h"
#include "RepeatedHitsFixture.h"

#include "effects/parasitic/RepeatedHits.h"
#include "platform/config/Config.h"
#include "resources/profile/GameProfile.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

namespace {

// Keeps the evade option of the settings for the test's duration.
class EvadeOptionGuard {
public:
    // The option is saved when the guard is built and put back by the destructor, so it is
    // restored even when a failed ASSERT leaves the test early.
    EvadeOptionGuard() : saved_(Config::settings().evadeAttachedNegativeEffects) {}
    ~EvadeOptionGuard() { Config::settings().evadeAttachedNegativeEffects = saved_; }

private:
    bool saved_;
};

// Fixture for the harm half. Most tests call applyRangeHarm on one character at a time, which
// skips the clock, the radius and the support half; only the last one goes through
// applyRangeEffect.
class RangeHarm : public RepeatedHitsTest::RepeatedHitsWorld {
protected:
    void SetUp() override
    {
        RepeatedHitsWorld::SetUp();
        // An enemy casts; the player's side is its target.
        caster = addTarget("caster", {10, 20}, NPCRelation::Enemy);
        target = addTarget("target", {12, 21}, NPCRelation::Friend);
        // The offset lets the pulse test tell the target's exact position from its tile.
        target->offsetX = 3.0f;
    }

    std::shared_ptr<Effect> harmingEffect(const std::function<void(MagicLevelData&)>& level,
                                          const std::function<void(Magic&)>& adjust = {})
    {
        // A radius of -1 sets no distance limit, so position never decides who is harmed. adjust
        // runs last and can override both values.
        return addEffect(caster, 1, {10, 20}, [&](Magic& magic) {
            magic.RangeEffect = 1;
            magic.RangeRadius = -1;
            if (adjust)
                adjust(magic);
        }, level);
    }

    // GoogleTest builds a new fixture for each test, so the guard saves the option before SetUp
    // and restores it after TearDown, and tests may set it freely.
    EvadeOptionGuard optionGuard;
    std::shared_ptr<RepeatedHitsTest::HitTarget> caster;
    std::shared_ptr<RepeatedHitsTest::HitTarget> target;
};

void damageFive(MagicLevelData& level)
{
    level.RangeDamage = 5;
}

TEST(RangeStatusThreshold, TheGamesEvadePairs)
{
    struct ThresholdCase {
        std::int32_t effectEvade;
        std::int32_t characterEvade;
        std::int32_t expected;
    };
    // What counts is the lead of the effect's evade: 120 against 100 and 20 against 0 both give
    // 58. The table fits 50 plus 0.4 per point of lead, held between 20 and 85: a lead of 50 gives
    // 70, while 200 stops at 85. Negative evades count as 0, since -40 against -3 gives 50 like 0
    // against 0.
    const std::vector<ThresholdCase> cases = {
        {0, 200, 20}, {300, 100, 85}, {150, 100, 70}, {120, 100, 58}, {50, 50, 50},
        {0, 0, 50},   {-40, -3, 50},  {100, 0, 85},   {20, 0, 58},    {1, 2000, 20},
    };
    for (const ThresholdCase& c : cases)
        EXPECT_EQ(RepeatedHits::statusThreshold(c.effectEvade, c.characterEvade), c.expected)
            << c.effectEvade << " against " << c.characterEvade;
}

TEST_F(RangeHarm, TargetsByKindSideAndOptions)
{
    auto partner = addTarget("partner", {13, 20}, NPCRelation::Friend, NPCKind::Partner);
    // Kind 0 is no fighter, so the bystander appears in none of the expected lists, not even under
    // AttackAll.
    auto bystander = addTarget("bystander", {14, 20}, NPCRelation::Friend, 0);
    auto ownSide = addTarget("ownSide", {15, 20}, NPCRelation::Enemy);
    struct TargetCase {
        const char* name;
        bool attackAll;
        bool partnerCombat;
        bool invincible;
        std::vector<std::string> expected;
    };
    // AttackAll overrides both side and PartnerCombat: the last row switches PartnerCombat off and
    // still expects the partner, the caster and the caster's own side. The names follow the order
    // in which the characters were added.
    const std::vector<TargetCase> cases = {
        {"hostile fighters and partners", false, true, false, {"hit:target", "hit:partner"}},
        {"partners only with PartnerCombat", false, false, false, {"hit:target"}},
        {"the invincibility cheat spares partners", false, true, true, {"hit:target"}},
        {"AttackAll: every fighter, the user too", true, false, false,
         {"hit:caster", "hit:target", "hit:partner", "hit:ownSide"}},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Both switches live outside the effect and would carry over, so every case sets them
        // anew.
        global().partnerCombat = c.partnerCombat;
        TestSupport::setCheats(*world->manager, c.invincible);
        auto effect = harmingEffect(damageFive, [&](Magic& magic) { magic.AttackAll = c.attackAll ? 1 : 0; });
        // Called for each character without any filter by the test, so the log shows exactly whom
        // applyRangeHarm itself lets through.
        effect->applyRangeHarm(world->player);
        for (const auto& character : world->npcs->npcs())
            effect->applyRangeHarm(character);
        EXPECT_EQ(log, c.expected);
        manager->removeEffect(effect);
    }
}

TEST_F(RangeHarm, WithTheOptionOnAnEvadedPulseBringsNeitherDamageNorStatus)
{
    // The profile whose hit roll is the defender's evade against a draw:
    // both draws of a pulse are scripted (the status roll 0, the evade
    // draw 99).
    Config::settings().evadeAttachedNegativeEffects = true;
    global().damageProfile = DamageProfile::Vesk2;
    auto effect = harmingEffect([](MagicLevelData& level) {
        level.RangeDamage = 5;
        level.RangeFreeze = 1000;
    });
    // The evade draw of 99 is below 150, so the pulse is evaded. The hit is still delivered, but
    // with the decision already attached, so the target does not decide a second time and damage
    // and status cannot disagree.
    target->evadeValue = 150;
    draws.script({0, 99});
    effect->applyRangeHarm(target);
    EXPECT_FALSE(target->frozen) << "the status roll 0 was below the threshold";
    ASSERT_EQ(target->hits.size(), 1u);
    EXPECT_TRUE(target->hits[0].evadeDecided);
    EXPECT_TRUE(target->hits[0].evadeResult) << "the hit is evaded as decided";
    EXPECT_EQ(target->hits[0].roll, 0);

    // The draws stay the same and only the evade changes: 99 is not below 50, so the same pulse
    // now lands and freezes.
    target->evadeValue = 50;
    target->hits.clear();
    draws.script({0, 99});
    effect->applyRangeHarm(target);
    EXPECT_TRUE(target->frozen);
    ASSERT_EQ(target->hits.size(), 1u);
    EXPECT_TRUE(target->hits[0].evadeDecided);
    EXPECT_FALSE(target->hits[0].evadeResult);
}

TEST_F(RangeHarm, WithTheOptionOffStatusesGoByTheThresholdAlone)
{
    Config::settings().evadeAttachedNegativeEffects = false;
    global().damageProfile = DamageProfile::Vesk2;
    target->evadeValue = 100;
    auto effect = harmingEffect([](MagicLevelData& level) {
        level.RangeDamage = 5;
        level.RangeFreeze = 1000;
    });
    effect->Evade = 120;  // threshold 58
    // One roll for each of the two pulses. The effect's 120 against the target's 100 gives 58, and
    // the comparison is strict: 58 fails and 57 passes.
    draws.script({58, 57});
    effect->applyRangeHarm(target);
    EXPECT_FALSE(target->frozen) << "58 is not below 58";
    effect->applyRangeHarm(target);
    EXPECT_TRUE(target->frozen);
    EXPECT_EQ(draws.draws(), 2u) << "no evade draw: the hit decides its evade by itself";
    ASSERT_EQ(target->hits.size(), 2u);
    EXPECT_FALSE(target->hits[1].evadeDecided);
    // The status roll travels with the hit even when it brought no status.
    EXPECT_EQ(target->hits[0].roll, 58);
    EXPECT_EQ(target->hits[1].roll, 57);

    // A pulse without damage rolls no evade either.
    Config::settings().evadeAttachedNegativeEffects = true;
    auto statusOnly = harmingEffect([](MagicLevelData& level) { level.RangePoison = 700; });
    draws.script({0});
    statusOnly->applyRangeHarm(target);
    // The count runs on across script(): two draws from the pulses above and one status roll here.
    // With the option on, a damaging pulse would have drawn twice.
    EXPECT_EQ(draws.draws(), 3u);
    EXPECT_TRUE(target->poisoned);
    EXPECT_EQ(target->hits.size(), 2u) << "no damage, no hit";
}

TEST_F(RangeHarm, RunningStatusesKeepTheirTimePetrificationClearsAFreeze)
{
    draws.script({0});
    auto effect = harmingEffect([](MagicLevelData& level) {
        level.RangeFreeze = 1000;
        level.RangePoison = 2000;
    }, [](Magic& magic) { magic.NoSpecialKindEffect = 1; });
    // The remaining times differ from the level's 1000 and 2000, and the tick accumulator is not
    // 0, so a restarted status would show in any of the three.
    target->frozen = true;
    target->frozenRemaining = 50;
    target->poisoned = true;
    target->poisonRemaining = 60;
    target->poisonTickAccumulator = 7;
    effect->applyRangeHarm(target);
    EXPECT_EQ(target->frozenRemaining, 50u);
    EXPECT_EQ(target->poisonRemaining, 60u);
    EXPECT_EQ(target->poisonTickAccumulator, 7u);

    // The same effect on a character without statuses gives the full times, so the unchanged
    // values above come from the running statuses and not from a failed roll.
    auto fresh = addTarget("fresh", {11, 21}, NPCRelation::Friend);
    effect->applyRangeHarm(fresh);
    EXPECT_TRUE(fresh->frozen);
    EXPECT_EQ(fresh->frozenRemaining, 1000u);
    EXPECT_FALSE(fresh->IsFronzenVisualEffect) << "NoSpecialKindEffect 1 shows none";
    EXPECT_TRUE(fresh->poisoned);
    EXPECT_EQ(fresh->poisonRemaining, 2000u);
    EXPECT_FALSE(fresh->IsPoisionVisualEffect);
    EXPECT_TRUE(fresh->poisoners.empty()) << "an enemy caster is not remembered";

    // Built without NoSpecialKindEffect, so the visual flag appears here. The target is still
    // frozen from the pulse before, and petrification takes the freeze away.
    auto petrify = harmingEffect([](MagicLevelData& level) { level.RangePetrify = 3000; });
    petrify->applyRangeHarm(fresh);
    EXPECT_TRUE(fresh->petrified);
    EXPECT_EQ(fresh->petrifiedRemaining, 3000u);
    EXPECT_TRUE(fresh->IsPetrifiedVisualEffect);
    EXPECT_FALSE(fresh->frozen);

    auto stone = addTarget("stone", {11, 22}, NPCRelation::Friend);
    stone->petrified = true;
    stone->petrifiedRemaining = 10;
    // Both effects are tried on the petrified character: the first could freeze and poison, the
    // second could restart petrification at 3000. The time staying at 10 rules out the restart.
    effect->applyRangeHarm(stone);
    petrify->applyRangeHarm(stone);
    EXPECT_FALSE(stone->frozen);
    EXPECT_FALSE(stone->poisoned);
    EXPECT_EQ(stone->petrifiedRemaining, 10u) << "a petrified character gets none";
}

TEST_F(RangeHarm, ThePlayersSideIsRememberedAsPoisoner)
{
    draws.script({0});
    auto partner = addTarget("partner", {8, 20}, NPCRelation::Friend, NPCKind::Partner);
    auto enemy = addTarget("enemy", {9, 22}, NPCRelation::Enemy);
    // Both users are converted to the common base pointer, since a braced list needs one element
    // type.
    for (const std::shared_ptr<GameElement>& user : {std::shared_ptr<GameElement>(world->player),
                                                     std::shared_ptr<GameElement>(partner)}) {
        // A running poison is left alone, so without this reset the flag would still be set from
        // the first round and prove nothing about the second user.
        enemy->poisoned = false;
        enemy->poisoners.clear();
        auto effect = addEffect(user, 0, {10, 20}, [](Magic& magic) { magic.RangeEffect = 1; },
                                [](MagicLevelData& level) { level.RangePoison = 500; });
        effect->applyRangeHarm(enemy);
        EXPECT_TRUE(enemy->poisoned);
        ASSERT_EQ(enemy->poisoners.size(), 1u);
        EXPECT_EQ(enemy->poisoners[0], user);
        enemy->poisoners.clear();
    }
}

TEST_F(RangeHarm, ThePulseEffectCarriesTheDamageAndLivesOnlyForTheHit)
{
    // The level has no status to give, yet the roll is made and handed on with the hit.
    draws.script({42});
    auto effect = harmingEffect([](MagicLevelData& level) {
        level.RangeDamage = 9;
        level.Effect2 = 4;
        level.Effect3 = 2;
        level.EffectMana = 7;
    }, [](Magic& magic) { magic.AdditionalEffect = 3; });
    effect->Evade = 11;
    const std::size_t listedBefore = manager->effects().size();
    effect->applyRangeEffect(16);
    ASSERT_EQ(target->hits.size(), 1u);
    const RepeatedHitsTest::HitRecord& hit = target->hits[0];
    EXPECT_EQ(hit.roll, 42);
    EXPECT_EQ(hit.damage, 9);
    EXPECT_EQ(hit.damage2, 4);
    EXPECT_EQ(hit.damage3, 2);
    // EffectMana is 7 but a pulse hit carries no mana damage, unlike a parasite's tick, which does
    // pass the value on.
    EXPECT_EQ(hit.damageMana, 0);
    EXPECT_EQ(hit.evade, 11);
    EXPECT_EQ(hit.launcher, 1);
    EXPECT_EQ(hit.additional, 3);
    EXPECT_EQ(hit.user, caster.get());
    EXPECT_EQ(hit.tile, (TileCoord{12, 21}));
    EXPECT_EQ(hit.offset, (PointF{3.0f, 0.0f}));
    EXPECT_EQ(hit.source, (TileCoord{10, 20}));
    EXPECT_EQ(hit.destination, (TileCoord{12, 21}));
    // Computed from tile to tile with zero offsets: the target's 3 pixels show in hit.offset but
    // do not bend the vector.
    const PointI toward = tileToPixelOffsetRounded({12, 21}, {10, 20}, {0, 0}, {0.0f, 0.0f});
    EXPECT_EQ(hit.vector, toward);
    EXPECT_EQ(hit.direction, effect->directionIndexOf(toward.x, toward.y));
    EXPECT_FALSE(hit.listed);
    // The pulse effect is never listed in the manager, so the count stays the same.
    EXPECT_EQ(manager->effects().size(), listedBefore);
    EXPECT_TRUE(target->followUpHits[0].effect.expired()) << "nothing keeps the pulse effect";
}

}  // namespace

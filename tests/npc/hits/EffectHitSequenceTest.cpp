// The two hit entries end to end: immunity, the shield, protection, the
// party reduction, death, facing and the hurt reaction of an ordinary hit,
// and the parasitic tick with its own rules.
#include "CheatSwitches.h"
#include "HitFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPImage.h"
#include "npc/reactions/FlightDirection.h"
#include "world/geometry/MapGeometry.h"

#include <climits>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

using HitTest::effectOf;
using HitTest::hitMagic;

// Drives whole hits through onEffectHitFollowUp, the ordinary entry, and hitByEffect, the
// parasitic one, and compares what the struck character recorded. This type adds a hook that runs
// right after the base class has handled the bounce, so a test can act in the middle of a hit.
class HitStruck : public HitTest::StruckNpc {
public:
    void startBounceFromHit(const std::shared_ptr<Effect>& effect) override
    {
        StruckNpc::startBounceFromHit(effect);
        if (onBounce)
            onBounce();
    }
    std::function<void()> onBounce;
};

// Supplies an enemy with 1000 life and a friendly caster. The target is filled in by hand because
// it has to be a HitStruck, which addStruck does not create. Its counter.ini magic lets a test see
// whether the target struck back.
class EffectHitSequenceTest : public HitTest::HitWorldTest {
protected:
    EffectHitSequenceTest()
    {
        target = std::make_shared<HitStruck>();
        target->Kind = NPCKind::Fighter;
        target->Relation = NPCRelation::Enemy;
        target->tileX = 10;
        target->tileY = 20;
        target->LifeMax = 1000;
        target->Life = 1000;
        // Facing 3 is the known starting direction that the facing and parasitic tests compare
        // against.
        target->direction = 3;
        target->beAttackedMagic = hitMagic("counter.ini");
        world.npcs->add(target);
    }

    // A landed blow of `damage` (roll 0, no hurt draw) from the caster.
    std::shared_ptr<Effect> blow(std::int32_t damage)
    {
        auto effect = effectOf(arrow, caster);
        effect->Damage = damage;
        return effect;
    }

    // Counts over the whole test, so a later check includes earlier hits. Launches without a magic
    // are skipped before the file name is read.
    std::size_t counterLaunches() const
    {
        std::size_t count = 0;
        for (const auto& launch : launchers.launches)
            count += launch.arguments.magic && launch.arguments.magic->fileName == "counter.ini" ? 1 : 0;
        return count;
    }

    std::shared_ptr<HitStruck> target;
    std::shared_ptr<HitTest::StruckNpc> caster = addStruck({12, 24}, NPCKind::Fighter, NPCRelation::Friend);
    std::shared_ptr<Magic> arrow = hitMagic("arrow.ini");
};

// The full course of an ordinary hit: 1000 - 100 = 900 life, side effects, states, bounce and
// counter once each, and the caster becomes the combat target. The scripted 1 suppresses the hurt
// reaction, so hurtFrom stays empty.
TEST_F(EffectHitSequenceTest, ALandedBlowTakesLifeAndTurnsOnTheAttacker)
{
    draws.script({1});  // no hurt
    target->onEffectHitFollowUp(blow(100), 0);
    EXPECT_EQ(target->Life, 900);
    EXPECT_EQ(target->sideEffects, 1);
    ASSERT_EQ(target->stateCalls.size(), 1u);
    EXPECT_EQ(target->stateCalls[0].level, 1);
    EXPECT_EQ(target->bounces, 1);
    EXPECT_EQ(target->bounceFlights, 1);
    EXPECT_EQ(counterLaunches(), 1u);
    EXPECT_TRUE(target->fighting);
    EXPECT_EQ(target->currentCombatTarget.lock(), caster);
    EXPECT_EQ(target->lastCombatTarget.lock(), caster);
    EXPECT_TRUE(target->hurtFrom.empty());
    EXPECT_EQ(target->contested, (std::vector<bool>{true}));
}

// Both entries must return before doing anything, the counter magic included, when the target is
// dying or hidden.
TEST_F(EffectHitSequenceTest, NothingHappensToTheDeadTheHiddenOrWithoutEffect)
{
    for (const std::int32_t kind : {NPCActionKind::Death, NPCActionKind::Hide}) {
        target->actionKind = kind;
        target->onEffectHitFollowUp(blow(100), 0);
        target->hitByEffect(blow(100));
    }
    // Restores a normal action, so the null calls are turned away for the missing effect and not
    // for the target's state.
    target->actionKind = 0;
    target->onEffectHitFollowUp(nullptr, 0);
    target->hitByEffect(nullptr);
    EXPECT_EQ(target->Life, 1000);
    EXPECT_EQ(counterLaunches(), 0u);
}

// Immunity stops damage, bounce and side effects, but the counter still fires through both
// entries. Only the ordinary entry adds to the caster's count for the magic.
TEST_F(EffectHitSequenceTest, AnImmuneCharacterLosesNothingButStillCountersAndIsCounted)
{
    auto charged = hitMagic("charged.ini");
    // The change is set at three hits, so the single counted hit leaves the count at 1.
    charged->links[1].HitCountToChangeMagic = 3;
    charged->links[1].changeMagic = hitMagic("strong.ini");
    charged->sprites.hitCountFlying = std::make_shared<IMPImage>();
    auto immunity = effectOf(hitMagic("ward.ini", 13, 6), target, 1);
    target->protectionEffects = {immunity};
    auto effect = effectOf(charged, caster);
    effect->Damage = 500;
    target->onEffectHitFollowUp(effect, 0);
    EXPECT_EQ(target->Life, 1000);
    EXPECT_EQ(target->bounces, 0);
    EXPECT_EQ(target->sideEffects, 0);
    EXPECT_EQ(counterLaunches(), 1u);
    EXPECT_EQ(caster->magicHitCounts["charged.ini"], 1);
    target->hitByEffect(effect);
    EXPECT_EQ(target->Life, 1000);
    EXPECT_EQ(counterLaunches(), 2u);
    EXPECT_EQ(caster->magicHitCounts["charged.ini"], 1);  // the parasitic entry does not count
}

// The first blow is absorbed, 100 - 60 = 40, and the target neither bounces nor takes the caster
// as its combat target, though it still counters. The second breaks through: 150 - 40 = 110
// reaches life, leaving 890.
TEST_F(EffectHitSequenceTest, AShieldTakesTheBlowThenBreaks)
{
    auto shield = effectOf(hitMagic("shield.ini", 13, 11), target);
    target->shieldEffect = shield;
    target->shieldCount = 100;
    draws.script({1});
    target->onEffectHitFollowUp(blow(60), 0);
    EXPECT_EQ(target->shieldCount, 40);
    EXPECT_EQ(target->Life, 1000);
    EXPECT_EQ(target->bounces, 0);
    EXPECT_TRUE(target->hurtFrom.empty());
    EXPECT_TRUE(target->currentCombatTarget.expired());
    EXPECT_FALSE(target->fighting);
    EXPECT_EQ(counterLaunches(), 1u);
    EXPECT_EQ(target->contested.size(), 1u);

    target->onEffectHitFollowUp(blow(150), 0);
    EXPECT_EQ(target->shieldCount, 0);
    EXPECT_EQ(target->Life, 890);
    EXPECT_TRUE(shield->Vanishing);
    // The local pointer still owns the shield, so an expired reference here means the target let
    // go of it, not that the effect was destroyed.
    EXPECT_TRUE(target->shieldEffect.expired());
    EXPECT_EQ(target->bounces, 1);
}

// Tests one point on each side of the shield's 100. A blow of 100 empties the count, yet the
// shield stays attached; it takes 101, with 1 point reaching life, to end it.
TEST_F(EffectHitSequenceTest, AShieldMeetingTheBlowExactlyTakesItAll)
{
    struct Meeting {
        std::int32_t damage;
        std::int32_t shieldLeft;
        std::int32_t life;
        bool shieldEnds;
    };
    for (const Meeting m : {Meeting{99, 1, 1000, false}, Meeting{100, 0, 1000, false}, Meeting{101, 0, 999, true}}) {
        SCOPED_TRACE(m.damage);
        target->Life = 1000;
        auto shield = effectOf(hitMagic("shield.ini", 13, 11), target);
        target->shieldEffect = shield;
        target->shieldCount = 100;
        // The target is shared by all three blows and its bounce counter keeps running, so each
        // round compares against the value before its own hit.
        const std::int32_t bounces = target->bounces;
        draws.script({1});
        target->onEffectHitFollowUp(blow(m.damage), 0);
        EXPECT_EQ(target->shieldCount, m.shieldLeft);
        EXPECT_EQ(target->Life, m.life);
        EXPECT_EQ(shield->Vanishing, m.shieldEnds);
        EXPECT_EQ(target->shieldEffect.expired(), m.shieldEnds);
        EXPECT_EQ(target->bounces - bounces, m.shieldEnds ? 1 : 0) << "only a blow through the shield knocks back";
    }
}

// Two separate reasons for taking no damage: the Invincible field on the target, and the cheat
// switch, which covers a partner on the player's side.
TEST_F(EffectHitSequenceTest, InvincibleAndPlayerSideProtectionTakeNothing)
{
    target->Invincible = 1;
    target->onEffectHitFollowUp(blow(300), 0);
    EXPECT_EQ(target->Life, 1000);
    EXPECT_EQ(target->deaths, 0);

    auto partner = addStruck({14, 20}, NPCKind::Partner, NPCRelation::Friend);
    TestSupport::setCheats(*world.manager, true);
    partner->onEffectHitFollowUp(blow(300), 0);
    EXPECT_EQ(partner->Life, 1000);
    // Turns the switch off again so that it is not left on after this test.
    TestSupport::setCheats(*world.manager, false);
}

// A 20 percent reduction turns 10 into 8. Life 9 survives with 1 and life 8 dies. Were death
// decided on the full 10, both would die.
TEST_F(EffectHitSequenceTest, APartnersBlowIsReducedBeforeTheDeathTest)
{
    Config::settings().partyDamageReductionPercent = 20;
    for (const auto& [life, dies] : {std::pair{9, false}, std::pair{8, true}}) {
        auto partner = addStruck({14, 20}, NPCKind::Partner, NPCRelation::Friend);
        partner->Life = life;
        draws.script({1});
        partner->onEffectHitFollowUp(blow(10), 0);
        EXPECT_EQ(partner->deaths, dies ? 1 : 0) << life;
        EXPECT_EQ(partner->Life, dies ? 0 : 1) << life;
    }
}

// A killing blow still fires the counter but skips the bounce. The reward is paid within the hit:
// 10 x 8 x 2 = 160.
TEST_F(EffectHitSequenceTest, AKillingBlowDiesOnceAndCounters)
{
    target->Life = 50;
    player->Level = 10;
    target->Level = 8;
    global().defeatedNpcExperienceMode = 1;
    Config::settings().experienceMultiplier = 2;
    auto effect = effectOf(arrow, player);
    effect->Damage = 100;
    target->onEffectHitFollowUp(effect, 0);
    EXPECT_EQ(target->Life, 0);
    EXPECT_EQ(target->deaths, 1);
    EXPECT_EQ(counterLaunches(), 1u);
    EXPECT_EQ(target->bounces, 0);
    EXPECT_EQ(player->experience, (std::vector<std::int32_t>{160}));
    EXPECT_EQ(target->lastCombatTarget.lock(), player);
    // A second killing blow in the same frame pays nothing more.
    target->Life = 50;
    target->onEffectHitFollowUp(effect, 0);
    EXPECT_EQ(player->experience.size(), 1u);
}

// The direction comes from the first source available: the effect's flight vector, then the tile
// of its user, and last the character's own facing. The hurt action receives the neighbouring tile
// in that direction.
TEST_F(EffectHitSequenceTest, TheStruckCharacterFacesWhereTheBlowCameFrom)
{
    const TileCoord own{10, 20};
    struct Row {
        std::int32_t x, y;
        bool withUser;
        TileCoord hurtTile;
    };
    const Row rows[] = {
        {0, 8, true, neighborTile(own, 4)},   // flying straight down: faces up
        {-6, 0, true, neighborTile(own, directionFromFlight(-6, 0))},
        {0, 0, true, neighborTile(own, directionBetweenTiles(own, {12, 24}))},
        {0, 0, false, neighborTile(own, 3)},  // keeps its own direction
    };
    for (const Row& row : rows) {
        // The same target is struck four times, so the record is emptied to leave one entry per
        // row. The blows total 80, far from killing it.
        target->hurtFrom.clear();
        auto effect = blow(20);
        effect->directionVectorX = row.x;
        effect->directionVectorY = row.y;
        if (!row.withUser)
            effect->User.reset();
        // A draw of 0 forces the hurt reaction; without it no tile would be recorded.
        draws.script({0});
        target->onEffectHitFollowUp(effect, 0);
        ASSERT_EQ(target->hurtFrom.size(), 1u);
        EXPECT_EQ(target->hurtFrom[0], row.hurtTile) << row.x << "," << row.y << " user " << row.withUser;
    }
}

// Converting a flight angle into eight sectors is delicate near the full turn, where rounding
// could give 8. Callers use the result as a direction, so it has to stay within 0 to 7.
TEST(HitFacingTest, AnglesRoundTheCircleStayWithinEightDirections)
{
    EXPECT_EQ(directionFromFlight(0, 5), 4);
    EXPECT_EQ(directionFromFlight(0, -5), 0);
    // Just short of a full turn (-pi/8 and 15pi/8) wraps to 0, never 8.
    const double eighth = std::numbers::pi / 8.0;
    // The angles lie on or next to a sector border, where rounding may fall either way, so both 0
    // and 7 are accepted.
    for (const double angle : {-eighth, 15.0 * eighth, -eighth + 1e-7, 2.0 * std::numbers::pi - 1e-7}) {
        // Scaling by 1e9 keeps the tiny offsets of 1e-7 visible after rounding and still fits a
        // 32-bit integer.
        const auto x = static_cast<std::int32_t>(std::lround(std::sin(angle) * 1e9));
        const auto y = static_cast<std::int32_t>(std::lround(-std::cos(angle) * 1e9));
        const std::int32_t d = directionFromFlight(x, y);
        EXPECT_TRUE(d == 0 || d == 7) << angle << " gave " << d;
    }
    // Sweeps steep, flat and diagonal flights on both sides. The zero vector is left out because
    // it has no direction.
    for (std::int32_t x = -40; x <= 40; ++x)
        for (const std::int32_t y : {-40, -1, 0, 1, 40})
            if (x != 0 || y != 0) {
                const std::int32_t d = directionFromFlight(x, y);
                EXPECT_TRUE(d >= 0 && d < 8) << x << "," << y;
            }
}

// Under profile 1 the blow is evaded since 100 - 0 is at least the draw of 10. It still deals 1000
// / 10 = 100, and the setting decides only whether side effects follow. The recorded contest flag
// follows the same choice.
TEST_F(EffectHitSequenceTest, EvadedBlowsBringSideEffectsOnlyWhenConfigured)
{
    global().damageProfile = 1;
    caster->Evade = 0;
    target->Evade = 100;  // evades every draw up to 100
    for (const bool evadeClears : {true, false}) {
        Config::settings().evadeAttachedNegativeEffects = evadeClears;
        // Both records are cleared for each setting; life is not, which is why the final check
        // subtracts 100 twice.
        target->sideEffects = 0;
        target->contested.clear();
        draws.script({10, 1});  // the hit draw, then no hurt
        target->onEffectHitFollowUp(blow(1000), 0);
        EXPECT_EQ(target->sideEffects, evadeClears ? 0 : 1);
        EXPECT_EQ(target->contested, (std::vector<bool>{!evadeClears}));
    }
    EXPECT_EQ(target->Life, 1000 - 100 - 100);  // a tenth each time
}

// Profile 2 cancels all life damage on an evasion, but mana is taken by a separate step: 100 - 30
// = 70. The result is decided beforehand, so no draw is needed for the roll.
TEST_F(EffectHitSequenceTest, AnEvadedWholeBlowStillTakesMana)
{
    global().damageProfile = 2;
    auto effect = blow(1000);
    effect->evadeDecided = true;
    effect->evadeResult = true;
    effect->DamageMana = 30;
    target->Mana = 100;
    // The minimum under profile 2 is the target's own level, so level 0 adds nothing to the life
    // lost.
    target->Level = 0;
    target->onEffectHitFollowUp(effect, 0);
    EXPECT_EQ(target->Life, 1000);
    EXPECT_EQ(target->Mana, 70);
}

// The hook drops the caller's pointer in the middle of the hit. The steps after the bounce must
// still work, including the hurt reaction, which needs the flight vector to find direction 4.
TEST_F(EffectHitSequenceTest, TheHitGoesOnWhenItsEffectIsReleased)
{
    std::shared_ptr<Effect> holder = blow(100);
    holder->directionVectorY = 8;
    target->onBounce = [&holder] { holder.reset(); };
    draws.script({0});
    target->onEffectHitFollowUp(holder, 0);
    EXPECT_FALSE(holder);
    EXPECT_EQ(target->Life, 900);
    ASSERT_EQ(target->hurtFrom.size(), 1u);
    EXPECT_EQ(target->hurtFrom[0], neighborTile({10, 20}, 4));
    EXPECT_EQ(target->contested.size(), 1u);
}

// The parasitic entry applies profile 0 whatever the game is set to: 100 - 150 is raised to 10,
// not to level 40 as profile 2 would do. It leaves the shield count alone, does not bounce or turn
// the target, records no contest and hurts without a source tile. It does set the combat target.
TEST_F(EffectHitSequenceTest, TheParasiticTickKeepsTheSharedRules)
{
    global().damageProfile = 2;
    target->Defend = 150;
    target->Level = 40;
    target->shieldCount = 100;
    draws.script({0, 0});  // side effects, then the hurt draw
    target->hitByEffect(blow(100));
    EXPECT_EQ(target->Life, 990);  // the shared floor, not the own level
    EXPECT_EQ(target->shieldCount, 100);
    EXPECT_EQ(target->sideEffects, 1);
    ASSERT_EQ(target->stateCalls.size(), 1u);
    EXPECT_EQ(target->stateCalls[0].profile, 0);
    EXPECT_EQ(target->bounces, 0);
    EXPECT_TRUE(target->hurtFrom.empty());
    EXPECT_EQ(target->hurtActions, 1);
    EXPECT_TRUE(target->contested.empty());
    EXPECT_EQ(target->direction, 3);
    EXPECT_EQ(target->currentCombatTarget.lock(), caster);

    // The first number fails the side-effect chance, so the count stays at 1. The second, 0, still
    // brings the hurt reaction with statesApply set.
    draws.script({50, 0});  // 50 is not below the side-effect chance of 50
    target->statesApply = true;
    target->hitByEffect(blow(100));
    EXPECT_EQ(target->sideEffects, 1);
    EXPECT_EQ(target->hurtActions, 2);

    // The minimum of 10 exceeds the 5 life left, so this tick kills, and life is held at 0.
    target->Life = 5;
    target->hitByEffect(blow(100));
    EXPECT_EQ(target->deaths, 1);
    EXPECT_EQ(target->Life, 0);
}

}  // namespace

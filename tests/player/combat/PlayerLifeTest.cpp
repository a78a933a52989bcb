// Life, thew and mana changes of the player and plain damage through its
// protections and shield.
#include "CheatSwitches.h"
#include "CombatFixture.h"

#include <limits>

namespace PlayerCombatTest {
namespace {

// Calls the player's life, thew, mana and damage methods directly, with no frames in between, and
// checks the fields they leave behind. The helpers build effects that the player casts on itself.
// The player refers to its shield and protections weakly, so each test holds the shared pointers
// for as long as the effect has to count. Invincibility and the cheat switch are state that stays
// on until it is switched off, so a test that goes on to expect a loss clears them first.
constexpr std::int32_t kLifeMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLifeMin = std::numeric_limits<std::int32_t>::min();

class PlayerLifeTest : public CombatFixture {
protected:
    // An effect that acts on the player itself with this level record.
    std::shared_ptr<Effect> selfEffect(std::int32_t moveKind, std::int32_t specialKind, std::int32_t effectValue)
    {
        auto magic = combatMagic("guard.ini", moveKind);
        // All levels get the same values, so the result does not depend on which level the effect
        // reads.
        for (MagicLevelData& level : magic->levels) {
            level.SpecialKind = specialKind;
            level.Effect = effectValue;
        }
        auto effect = blowFrom(player, 0, 2);
        // The record is assigned by value, so the levels have to be filled in before this line.
        effect->magic = *magic;
        return effect;
    }

    std::shared_ptr<Effect> shieldOf(std::int32_t amount)
    {
        auto shield = blowFrom(player, 0, 2);
        // The player does not keep the shield alive. The caller must hold the returned pointer, or
        // the reference expires at once.
        player->shieldEffect = shield;
        player->shieldCount = amount;
        return shield;
    }
};

TEST_F(PlayerLifeTest, AddLifeClampsWithoutKilling)
{
    player->Life = 40;
    // 40 - 100 stops at 0, and no death is reported: addLife only moves the number, while
    // changeLife also kills.
    player->addLife(-100);
    EXPECT_EQ(player->Life, 0);
    EXPECT_EQ(player->deathCalls, 0);
    player->addLife(kLifeMax);
    EXPECT_EQ(player->Life, 1000) << "within the maximum";
}

TEST_F(PlayerLifeTest, LossesAreIgnoredWhileInvincibleAndKillBelowOne)
{
    player->Invincible = 1;
    player->changeLife(-500);
    EXPECT_EQ(player->Life, 1000);
    player->Invincible = 0;
    TestSupport::setCheats(*world.manager, true);
    player->changeLife(-500);
    EXPECT_EQ(player->Life, 1000);
    // The lowest int32 has no positive counterpart, so code that negates a loss would overflow
    // here. The cheat has to stop it like any other loss.
    player->changeLife(kLifeMin);
    EXPECT_EQ(player->Life, 1000);
    TestSupport::setCheats(*world.manager, false);

    player->changeLife(kLifeMin);
    EXPECT_EQ(player->Life, 0) << "saturated, then clamped";
    EXPECT_EQ(player->deathCalls, 1);
}

TEST_F(PlayerLifeTest, AllyScalingRoundsHalfAwayFromZero)
{
    // With 30 percent taken off, -5 becomes -3.5 and then -4, so 1000 drops to 996. Truncating
    // would give 997.
    Config::settings().partyDamageReductionPercent = 30;
    player->changeLife(-5);
    EXPECT_EQ(player->Life, 996) << "-3.5 becomes -4";
    player->applyLifeChange(-5, false);
    EXPECT_EQ(player->Life, 991) << "unscaled";
    player->Life = 10;
    player->changeLife(5);
    EXPECT_EQ(player->Life, 15) << "a gain is never scaled";
}

TEST_F(PlayerLifeTest, ThewAndManaSaturateAtBothBounds)
{
    player->ThewMax = kLifeMax;
    player->ManaMax = kLifeMax;
    // The clamps use the effective maxima, so these must be recomputed before the values near the
    // limit are set.
    player->updateEffectiveAttributes();
    player->Thew = kLifeMax - 5;
    player->Mana = kLifeMax - 5;
    // The plain sum would pass the top of int32 and wrap to a negative value.
    player->addThew(100);
    player->addMana(kLifeMax);
    EXPECT_EQ(player->Thew, kLifeMax);
    EXPECT_EQ(player->Mana, kLifeMax);
    player->Thew = 5;
    // Starting below zero makes the sum with kLifeMin leave the int32 range at the bottom, while 5
    // + kLifeMin still fits. Both must end at 0.
    player->Mana = -5;
    player->addThew(kLifeMin);
    player->addMana(kLifeMin);
    EXPECT_EQ(player->Thew, 0);
    EXPECT_EQ(player->Mana, 0);

    TestSupport::setCheats(*world.manager, true);
    player->Thew = 50;
    player->addThew(-20);
    player->addMana(-20);
    EXPECT_EQ(player->Thew, 50) << "no loss under the cheat";
    EXPECT_EQ(player->Mana, 0);
    player->addThew(20);
    EXPECT_EQ(player->Thew, 70);
}

TEST_F(PlayerLifeTest, AShieldTakesWhatItCoversAndEndsOnWhatItCannot)
{
    global().rageSystem = true;
    const std::shared_ptr<Effect> shield = shieldOf(50);
    player->takeDamage(30, true);
    EXPECT_EQ(player->shieldCount, 20);
    EXPECT_EQ(player->Life, 1000);
    EXPECT_EQ(player->Rage, 0) << "no loss, no rage";
    EXPECT_FALSE(shield->Vanishing);

    // Of the 80 points the shield takes 50 and the other 30 reach life, which also earns the rage.
    player->shieldCount = 50;
    player->takeDamage(80, true);
    EXPECT_EQ(player->shieldCount, 0);
    EXPECT_TRUE(shield->Vanishing);
    // The local pointer still owns the effect, so an expired reference proves that the player
    // itself let go of it.
    EXPECT_TRUE(player->shieldEffect.expired());
    EXPECT_EQ(player->Life, 970);
    EXPECT_EQ(player->Rage, 1);
}

TEST_F(PlayerLifeTest, AShieldMeetingTheBlowExactlyTakesItAll)
{
    struct Meeting {
        std::int32_t damage;
        std::int32_t shieldLeft;
        std::int32_t life;
        bool shieldEnds;
    };
    // A blow of 50 empties the shield but leaves it attached. Only at 51, with one point left over
    // for life, does it end.
    for (const Meeting m : {Meeting{49, 1, 1000, false}, Meeting{50, 0, 1000, false}, Meeting{51, 0, 999, true}}) {
        SCOPED_TRACE(m.damage);
        player->Life = 1000;
        const std::shared_ptr<Effect> shield = shieldOf(50);
        player->takeDamage(m.damage, true);
        EXPECT_EQ(player->shieldCount, m.shieldLeft);
        EXPECT_EQ(player->Life, m.life);
        EXPECT_EQ(shield->Vanishing, m.shieldEnds);
        EXPECT_EQ(player->shieldEffect.expired(), m.shieldEnds);
    }
}

TEST_F(PlayerLifeTest, DefendAndSelfEffectsReduceAndImmunityIgnores)
{
    player->Defend = 10;
    const std::shared_ptr<Effect> armour = selfEffect(13, 0, 5);
    // This one would swallow the whole blow if it counted. It is vanishing, so it reduces nothing,
    // yet it stays in the list because it still exists.
    auto finishing = selfEffect(13, 0, 500);
    finishing->Vanishing = true;
    player->protectionEffects = {armour, finishing, std::weak_ptr<Effect>()};
    player->takeDamage(30, false);
    EXPECT_EQ(player->Life, 985) << "30 - defend 10 - armour 5";
    EXPECT_EQ(player->protectionEffects.size(), 2u) << "only the gone entry is dropped";

    player->takeDamage(15, false);
    EXPECT_EQ(player->Life, 985) << "nothing left after the reductions";

    // Its effect value is 0, so the block cannot come from a reduction: 500 - 10 - 5 would still
    // leave 485.
    const std::shared_ptr<Effect> immunity = selfEffect(13, 6, 0);
    player->protectionEffects.push_back(immunity);
    player->takeDamage(500, true);
    EXPECT_EQ(player->Life, 985);
    // The immunity goes first, so that the next blow is stopped by Invincible alone.
    player->protectionEffects.pop_back();
    player->Invincible = 1;
    player->takeDamage(500, true);
    EXPECT_EQ(player->Life, 985);
}

}  // namespace
}  // namespace PlayerCombatTest

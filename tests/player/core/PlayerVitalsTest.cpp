// The player's fields and what reads its effective block: construction,
// the combat accessors, clamps and refills, money and rage.
#include "CheatSwitches.h"
#include "PlayerFixture.h"

#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"

#include <limits>

namespace PlayerCoreTest {
namespace {

namespace Act = NPCActionKind;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

using PlayerVitalsTest = PlayerFixture;

TEST_F(PlayerVitalsTest, ConstructionNamesThePlayerAndSetsTheTableDefaults)
{
    // A separate player, so the values are those of the constructor and not of the fixture's
    // setup.
    auto fresh = std::make_shared<Player>();
    EXPECT_EQ(fresh->name, "player");
    EXPECT_EQ(fresh->priority, 80);
    EXPECT_EQ(fresh->enabled, 0);
    EXPECT_EQ(fresh->inputEnabled, 0);
    EXPECT_EQ(fresh->hitTestable, 0);
    EXPECT_EQ(fresh->Kind, NPCKind::Player);
    EXPECT_TRUE(fresh->CanRun && fresh->CanJump && fresh->CanFight && fresh->CanUseMana);
    EXPECT_EQ(fresh->MagicValue, 40);
    EXPECT_EQ(fresh->Rage, 0);
    EXPECT_EQ(fresh->RageMax, 100);
    EXPECT_EQ(fresh->Money, 0);
    EXPECT_EQ(fresh->OpeningGrowthLevel, -1);
    EXPECT_EQ(fresh->WalkIsRun, 0);
    EXPECT_EQ(fresh->lifeMax(), 0) << "the effective block starts empty";
    EXPECT_EQ(fresh->attack(), 0);
    EXPECT_EQ(fresh->nextAction, nullptr);
}

TEST_F(PlayerVitalsTest, AccessorsAnswerTheEffectiveBlockThroughTheModifiers)
{
    // The base fields of 1 and the bonus of 500 are decoys: if an accessor read either of them,
    // its result would be far from the numbers expected below.
    player->Attack = 1;
    player->Defend = 1;
    player->Evade = 1;
    player->equipmentBonus.Attack = 500;  // a character's bonus is not the player's
    // In order: the maxima of life, thew and mana, three attack values, three defend values,
    // evade.
    player->effective = {300, 200, 100, 40, 50, 60, 20, 30, 35, 10};
    EXPECT_EQ(player->lifeMax(), 300);
    EXPECT_EQ(player->thewMax(), 200);
    EXPECT_EQ(player->manaMax(), 100);
    EXPECT_EQ(player->attack(), 40);
    EXPECT_EQ(player->defend(), 20);
    EXPECT_EQ(player->evade(), 10);

    auto buff = std::make_shared<Magic>();
    buff->AttackAddPercent = 50;
    buff->DefendAddPercent = 100;
    buff->EvadeAddPercent = 30;
    player->buffMagic = buff;
    auto weak = std::make_shared<Magic>();
    weak->WeakAttackPercent = 50;
    weak->WeakDefendPercent = 25;
    player->weakMagic = weak;
    // The weakness applies before the buff: 40 less 50% is 20, plus 50% is 30. For defence, 20
    // less 25% is 15, and plus 100% is 30. Evade has a buff but no weakness here: 10 plus 30% is
    // 13.
    EXPECT_EQ(player->attack(), 30) << "halved, then half again on top";
    EXPECT_EQ(player->defend(), 30) << "15, then doubled";
    EXPECT_EQ(player->evade(), 13);
    EXPECT_EQ(player->attack2(), 50) << "the second and third values stay plain";
    EXPECT_EQ(player->attack3(), 60);
    EXPECT_EQ(player->defend2(), 30);
    EXPECT_EQ(player->defend3(), 35);
}

TEST_F(PlayerVitalsTest, TheStarterRecomputationCopiesTheBaseFields)
{
    // Ten different values, so a field copied to the wrong place shows up in the comparison below.
    player->LifeMax = 11;
    player->ThewMax = 12;
    player->ManaMax = 13;
    player->Attack = 14;
    player->Attack2 = 15;
    player->Attack3 = 16;
    player->Defend = 17;
    player->Defend2 = 18;
    player->Defend3 = 19;
    player->Evade = 20;
    player->updateEffectiveAttributes();
    const PlayerAttributeBlock& e = player->effective;
    EXPECT_EQ((std::vector<std::int32_t>{e.LifeMax, e.ThewMax, e.ManaMax, e.Attack, e.Attack2, e.Attack3, e.Defend,
                                         e.Defend2, e.Defend3, e.Evade}),
              (std::vector<std::int32_t>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

TEST_F(PlayerVitalsTest, ClampVitalsKeepsEachPoolWithinItsEffectiveMaximum)
{
    struct Case {
        std::int32_t value;
        std::int32_t maximum;
        std::int32_t expected;
    };
    // A maximum of zero or below empties the pool instead of leaving a negative value. The last
    // case puts both ends of the 32-bit range together, where subtracting one from the other would
    // overflow.
    const Case cases[] = {{50, 100, 50}, {150, 100, 100}, {-5, 100, 0}, {50, 0, 0}, {50, -10, 0}, {kMin, kMax, 0}};
    for (const Case& c : cases) {
        player->LifeMax = 999;  // the base maximum is not what clamps
        player->effective.LifeMax = c.maximum;
        player->effective.ThewMax = c.maximum;
        player->effective.ManaMax = c.maximum;
        player->Life = c.value;
        player->Thew = c.value;
        player->Mana = c.value;
        player->clampVitals();
        EXPECT_EQ(player->Life, c.expected) << c.value << " of " << c.maximum;
        EXPECT_EQ(player->Thew, c.expected) << c.value << " of " << c.maximum;
        EXPECT_EQ(player->Mana, c.expected) << c.value << " of " << c.maximum;
    }
}

TEST_F(PlayerVitalsTest, RefillsUseTheEffectiveMaximaAndRefreshTheStatusWindow)
{
    setMaxima(500, 80, 60);
    // Raised above the base maximum of 500, so the refill shows which of the two it uses.
    player->effective.LifeMax = 700;
    player->Life = 1;
    player->Thew = 1;
    player->Mana = 1;
    player->refillLife();
    player->refillThew();
    player->refillMana();
    EXPECT_EQ(player->Life, 700);
    EXPECT_EQ(player->Thew, 80);
    EXPECT_EQ(player->Mana, 60);
    EXPECT_EQ(menus->statusRefreshes, 3);
}

TEST_F(PlayerVitalsTest, RefillLifeRevivesADeadOrDeadAndHiddenPlayer)
{
    struct Case {
        std::int32_t kind;
        std::int32_t life;
        bool deathFinished;
        bool revived;
    };
    // Revival depends on the state before the refill. A hidden player counts as dead with no life
    // or with a finished death; hidden with 5 life and no such flag, it is refilled and stays
    // hidden. A standing player with 0 life keeps its action.
    const Case cases[] = {
        {Act::Death, 0, false, true},  {Act::Hide, 0, false, true},  {Act::Hide, 5, true, true},
        {Act::Hide, 5, false, false},  {Act::Stand, 0, false, false},
    };
    for (const Case& c : cases) {
        setMaxima(400, 100, 100);
        enterAction(c.kind);
        player->Life = c.life;
        player->flags = c.deathFinished ? NPCFlags::DeathFinished : 0;
        player->refillLife();
        EXPECT_EQ(player->Life, 400) << "kind " << c.kind << " life " << c.life;
        // The finished bit must be gone in every case, or the refilled player would still be
        // marked as dead.
        EXPECT_EQ(player->flags & NPCFlags::DeathFinished, 0u) << "kind " << c.kind;
        const std::int32_t expectedKind = c.revived ? Act::Stand : c.kind;
        EXPECT_EQ(player->actionController->currentKind(), expectedKind) << "kind " << c.kind << " life " << c.life;
    }
}

TEST_F(PlayerVitalsTest, MoneySaturatesWithinZeroAndTheInt32Maximum)
{
    struct Case {
        std::int32_t start;
        std::int32_t delta;
        std::int32_t expected;
    };
    // The sums are chosen to leave the 32-bit range: kMax + 1 and kMax + kMax must stop at the
    // maximum, and 0 + kMin at zero, without wrapping round.
    const Case cases[] = {{5, -10, 0}, {kMax, 1, kMax}, {kMax, kMax, kMax}, {0, kMin, 0}, {100, 23, 123}};
    std::int32_t refreshes = 0;
    for (const Case& c : cases) {
        player->setMoney(c.start);
        player->addMoney(c.delta);
        EXPECT_EQ(player->Money, c.expected) << c.start << " + " << c.delta;
        // Each pair of calls may refresh the window once in total, even where the amount ends
        // unchanged, as with kMax + 1.
        EXPECT_EQ(menus->moneyRefreshes, ++refreshes) << "the goods window shows the money";
    }
    player->setMoney(-3);
    EXPECT_EQ(player->Money, 0);
    player->setMoney(kMax);
    EXPECT_EQ(player->Money, kMax);
}

TEST_F(PlayerVitalsTest, RageStaysWithinItsMaximumAndGrowsOnlyWithTheRageSystem)
{
    // Written straight to the field, past any check. setRage has to correct the maximum to 0
    // first, since a range from 0 to -5 has no valid value.
    player->RageMax = -5;
    player->setRage(10);
    EXPECT_EQ(player->RageMax, 0);
    EXPECT_EQ(player->Rage, 0);

    player->RageMax = 100;
    player->setRage(150);
    EXPECT_EQ(player->Rage, 100);
    player->setRage(-1);
    EXPECT_EQ(player->Rage, 0);

    // setRage worked above with the system off; the two ways of adding to the rage do nothing
    // until it is switched on.
    player->addRage(30);
    player->gainRageOnHit(10);
    EXPECT_EQ(player->Rage, 0) << "no rage system";

    global().rageSystem = true;
    player->addRage(30);
    EXPECT_EQ(player->Rage, 30);
    player->gainRageOnHit(0);
    EXPECT_EQ(player->Rage, 30) << "a blow without damage";
    player->gainRageOnHit(7);
    EXPECT_EQ(player->Rage, 31);
    // 31 + kMax would overflow 32 bits and must end at the maximum of 100; the kMin after it must
    // end at 0 in the same way.
    player->addRage(kMax);
    EXPECT_EQ(player->Rage, 100);
    player->addRage(kMin);
    EXPECT_EQ(player->Rage, 0);
}

TEST_F(PlayerVitalsTest, TheInvincibilityCheatIsTheGameManagers)
{
    EXPECT_FALSE(player->isInvincibleByCheat());
    // Nothing is set on the player itself: its answer follows the switch at once.
    TestSupport::setCheats(*world.manager, true);
    EXPECT_TRUE(player->isInvincibleByCheat());
}

TEST_F(PlayerVitalsTest, StandRestartsTheRecoveryTimersOnlyFromABusyAction)
{
    struct Case {
        std::int32_t kind;
        bool restarts;
    };
    const Case cases[] = {{Act::Attack, true}, {Act::Magic, true}, {Act::Walk, false}, {Act::Stand1, false}};
    for (const Case& c : cases) {
        enterAction(c.kind);
        // 1 is a marker: a timer that still holds it after stand() was not restarted. An attack or
        // a magic action moves all three timers to the present time, while a walk or the other
        // standing action leaves them.
        player->resetRecoveryTimers(1);
        player->stand();
        const std::uint64_t expected = c.restarts ? player->time() : 1;
        EXPECT_EQ(player->thewTickTime, expected) << "kind " << c.kind;
        EXPECT_EQ(player->regenTickTime, expected) << "kind " << c.kind;
        EXPECT_EQ(player->manaTickTime, expected) << "kind " << c.kind;
        EXPECT_EQ(player->actionController->currentKind(), Act::Stand) << "kind " << c.kind;
    }
}

TEST_F(PlayerVitalsTest, OnDeathAlwaysDiesEvenWithADeathScript)
{
    // The script's name must not replace or delay the death: one call counts one death at once.
    player->DeathScript = "death.lua";
    player->onDeath();
    EXPECT_EQ(player->deaths, 1);
}

}  // namespace
}  // namespace PlayerCoreTest

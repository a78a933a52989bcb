// An effect striking the player: the side-effect chance, the evade switch,
// the shield, the attacker memory, the Hurt tile and a blow of the player's
// own side.
#include "CombatFixture.h"

#include "npc/reactions/FlightDirection.h"
#include "world/geometry/MapGeometry.h"

namespace PlayerCombatTest {
namespace {

// Blows are handed straight to onEffectHitFollowUp with a chosen roll, so neither a flight nor a
// random draw takes part. The enemy is in the world's list and so counts as a known attacker.
class PlayerEffectHitTest : public CombatFixture {
protected:
    PlayerEffectHitTest() { enemy = addEnemy({12, 20}); }

    std::shared_ptr<NPC> enemy;
};

TEST_F(PlayerEffectHitTest, SideEffectsComeBelowTheChanceOfTheEffectsEvadeAgainstThePlayers)
{
    struct Row {
        const char* name;
        std::int32_t effectEvade;  // H
        std::int32_t playerEvade;  // V
        std::int32_t chance;       // worked out by hand
    };
    const Row rows[] = {
        {"H negative, V above 0", -5, 10, 20},
        {"H negative, V 0", -5, 0, 50},
        {"H 0, V negative", 0, -4, 50},
        {"V 0 below H, x = 0.33", 33, 0, 63},
        {"V negative, as V 0", 33, -7, 63},
        {"x above 1", 300, 10, 85},
        {"V equal to H", 20, 20, 50},
        {"V above H", 30, 40, 37},
        {"V far above H, clamped to 30", 5, 100, 20},
        {"H and V 0", 0, 0, 50},
    };
    // Far more Life than the blows of the whole table can take, so no death cuts a later row
    // short.
    player->Life = 1000000;
    player->LifeMax = 1000000;
    player->updateEffectiveAttributes();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written straight into the effective value, after the refresh above; another refresh
        // would work it out afresh and lose the row's number.
        player->effective.Evade = row.playerEvade;
        // The two rolls on either side of the edge fix the chance exactly: for 63, roll 62 brings
        // the side effects and roll 63 does not.
        for (std::int32_t roll : {row.chance - 1, row.chance}) {
            player->sideEffects = 0;
            auto blow = blowFrom(enemy, 1);
            blow->Evade = row.effectEvade;
            blow->evadeDecided = true;  // landed whatever the roll
            blow->evadeResult = false;
            player->onEffectHitFollowUp(blow, roll);
            EXPECT_EQ(player->sideEffects, roll < row.chance ? 1 : 0) << "roll " << roll;
        }
    }
}

TEST_F(PlayerEffectHitTest, AnEvadedBlowBringsNoSideEffectsWhileTheSwitchIsOn)
{
    // The order matters: stateCalls is not reset between the rounds, so the one that expects no
    // calls has to come first.
    for (bool switchOn : {true, false}) {
        Config::settings().evadeAttachedNegativeEffects = switchOn;
        player->sideEffects = 0;
        player->contested.clear();
        auto blow = blowFrom(enemy, 10);
        blow->evadeDecided = true;
        blow->evadeResult = true;
        // Roll 0 is below the chance, so only the switch can hold the side effects back.
        player->onEffectHitFollowUp(blow, 0);
        EXPECT_EQ(player->sideEffects, switchOn ? 0 : 1);
        EXPECT_EQ(player->stateCalls > 0, !switchOn);
        ASSERT_EQ(player->contested.size(), 1u);
        EXPECT_EQ(player->contested.front(), !switchOn) << "the contested state hears the same answer";
    }
}

TEST_F(PlayerEffectHitTest, TheHurtTileLiesBackAlongTheFlight)
{
    // The tile is still recorded but no Hurt is entered, so each flight meets the player in the
    // same standing state.
    player->realHurt = false;
    const PointI flights[] = {{10, 0}, {0, 10}, {-10, -10}, {-4, 12}};
    for (const PointI& flight : flights) {
        player->hurtFrom.clear();
        auto blow = blowFrom(enemy, 50);
        blow->directionVectorX = flight.x;
        blow->directionVectorY = flight.y;
        player->onEffectHitFollowUp(blow, 0);
        ASSERT_EQ(player->hurtFrom.size(), 1u);
        // The expected tile is one step from the player and comes from the flight alone; where the
        // enemy stands plays no part.
        EXPECT_EQ(player->hurtFrom.front(), neighborTile(player->tile(), directionFromFlight(flight.x, flight.y)))
            << flight.x << ", " << flight.y;
    }
}

TEST_F(PlayerEffectHitTest, ALiveWorldAttackerIsRememberedAndTargeted)
{
    auto blow = blowFrom(enemy, 50);
    blow->directionVectorX = 3;
    blow->directionVectorY = -4;
    player->onEffectHitFollowUp(blow, 0);
    // 1000 - 50, as the fixture turns the damage reduction off.
    EXPECT_EQ(player->Life, 950);
    EXPECT_EQ(player->lastCombatTarget.lock(), enemy);
    EXPECT_EQ(player->lastCombatTargetTime, player->time());
    EXPECT_EQ(player->lastHitDirection.x, 3);
    EXPECT_EQ(player->lastHitDirection.y, -4);
    EXPECT_EQ(player->currentCombatTarget.lock(), enemy);
    EXPECT_EQ(player->bounces, 2) << "knock-back and bounce flight were asked";

    // The local pointer keeps this character alive, so an expired memory below means it was not
    // remembered, not that it was freed.
    auto stranger = std::make_shared<NPC>();  // not in the world
    // Without this the enemy from the first blow would still be remembered and the check would
    // fail.
    player->lastCombatTarget.reset();
    player->onEffectHitFollowUp(blowFrom(stranger, 50), 0);
    EXPECT_TRUE(player->lastCombatTarget.expired());
}

TEST_F(PlayerEffectHitTest, AShieldTakingAllRunsOnlyTheReactionAndContestedState)
{
    player->realHurt = false;
    // Turned on so that the Rage of 0 below comes from the shielded blow and not from a system
    // that is off.
    global().rageSystem = true;
    player->shieldCount = 500;
    player->onEffectHitFollowUp(blowFrom(enemy, 100), 0);
    // 500 - 100: the shield covers the whole blow, so nothing is left for Life.
    EXPECT_EQ(player->shieldCount, 400);
    EXPECT_EQ(player->Life, 1000);
    EXPECT_EQ(player->contested.size(), 1u);
    EXPECT_EQ(player->bounces, 0);
    EXPECT_TRUE(player->hurtFrom.empty());
    EXPECT_EQ(player->Rage, 0);
    EXPECT_TRUE(player->lastCombatTarget.expired());
}

TEST_F(PlayerEffectHitTest, InvincibilityAndImmunityTakeNoLife)
{
    player->Invincible = 1;
    player->onEffectHitFollowUp(blowFrom(enemy, 100), 0);
    EXPECT_EQ(player->Life, 1000);
    EXPECT_EQ(player->contested.size(), 1u) << "the rest of the hit still runs";
    player->contested.clear();
    // Taken off again, so that in the second half only the Death action can be what stops the
    // blow.
    player->Invincible = 0;
    enterAction(NPCActionKind::Death);
    player->onEffectHitFollowUp(blowFrom(enemy, 100), 0);
    EXPECT_EQ(player->Life, 1000) << "nothing strikes the dead";
    // Unlike the invincible case, the hit ends before the contested state is asked about.
    EXPECT_TRUE(player->contested.empty());
}

TEST_F(PlayerEffectHitTest, ABlowOfThePlayersOwnSideRewardsNothing)
{
    // The player is both caster and target, and 5000 is well over its 1000 Life.
    auto blow = blowFrom(player, 5000, 2);
    player->Exp = 300;
    player->onEffectHitFollowUp(blow, 0);
    // Life stops at 0 and does not go down to -4000.
    EXPECT_EQ(player->Life, 0);
    EXPECT_EQ(player->deathCalls, 1);
    EXPECT_TRUE(player->experience.empty()) << "no kill reward for a self kill";
    EXPECT_TRUE(player->contested.empty()) << "the hit ends at the death";
}

}  // namespace
}  // namespace PlayerCombatTest

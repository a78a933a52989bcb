// The player thrown into Hurt, the trap guard, and its death sequence.
#include "CheatSwitches.h"
#include "CombatFixture.h"

#include "world/map/Map.h"
#include "world/state/Traps.h"

#include <functional>

namespace PlayerCombatTest {
namespace {

// `current` is the state whose exits hurtRequested reads, so a test has to set it to the player's
// installed state before calling hurt.
class PlayerHurtAndDeathTest : public CombatFixture {
protected:
    static constexpr const char* kMapName = "map_combat.map";

    // An active trap under the player.
    void trapUnderPlayer()
    {
        global().mapName = kMapName;
        const TileCoord at = player->tile();
        // The tile's index, the map name and the script entered in the trap table belong together:
        // 7 here has to match the 7 below. Tiles are addressed row first.
        world.map->mapData()->tiles[at.y][at.x].trapIndex = 7;
        world.manager->traps()->set(kMapName, 7, "trap.lua");
        // ASSERT_TRUE needs a void function, and a failure leaves only this helper, not the test
        // that called it.
        ASSERT_TRUE(world.map->hasActiveTrapAt(at));
    }

    bool hurtRequested() const
    {
        return !current->exits.empty() && current->exits.back().nextKind == NPCActionKind::Hurt;
    }

    std::shared_ptr<TestSupport::TestActionState> current;
};

TEST_F(PlayerHurtAndDeathTest, TheGuardKeepsThePlayerOffATrapAboutToRun)
{
    // A jump in phase 1 is not interrupted at all, and in phase 2 only off a trap. Walking and
    // running are protected on a trap only at stepState 0; within a step, or standing, the player
    // can be hurt even there.
    struct Row {
        const char* name;
        std::int32_t kind;
        std::int32_t jumpPhase;
        std::int32_t stepState;
        bool trap;
        bool hurt;
    };
    const Row rows[] = {
        {"jump in the air", NPCActionKind::Jump, 1, 0, false, false},
        {"jump landing on a trap", NPCActionKind::Jump, 2, 0, true, false},
        {"jump landing on plain ground", NPCActionKind::FightJump, 2, 0, false, true},
        {"walk at a tile boundary on a trap", NPCActionKind::Walk, 0, 0, true, false},
        {"run within a step on a trap", NPCActionKind::Run, 0, 1, true, true},
        {"walk at a boundary on plain ground", NPCActionKind::FightWalk, 0, 0, false, true},
        {"standing on a trap", NPCActionKind::Stand, 0, 0, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The map is kept from row to row, so a row without a trap has to clear the index an
        // earlier one may have set.
        if (row.trap)
            trapUnderPlayer();
        else
            world.map->mapData()->tiles[player->tile().y][player->tile().x].trapIndex = 0;
        current = enterAction(row.kind);
        // Set after the action is installed, so that entering it cannot overwrite the row's
        // values.
        player->jumpPhase = row.jumpPhase;
        player->stepState = row.stepState;
        // Asked before hurt, which may itself change the action; both have to give the same
        // answer.
        EXPECT_EQ(player->canEnterHurt(), row.hurt);
        player->hurt(TileCoord{player->tile().x, player->tile().y + 2});
        EXPECT_EQ(hurtRequested(), row.hurt);
    }
}

TEST_F(PlayerHurtAndDeathTest, AHurtWithinAStepRecordsTheInterruptedWalk)
{
    current = enterAction(NPCActionKind::Run);
    current->target = TileCoord{14, 20};
    // Marks the player as between two tiles. The run's target, 14, 20, is then what has to turn up
    // as the reserved tile.
    player->stepState = 1;
    player->direction = 5;
    auto enemy = addEnemy({10, 24});
    // Set so that its loss can be seen. The local pointer keeps the enemy alive, so expired means
    // that hurt dropped it.
    player->followElement = enemy;
    const TileCoord source{10, 24};
    player->hurt(source);
    ASSERT_TRUE(hurtRequested());
    EXPECT_TRUE(player->interruptedMoveActive);
    EXPECT_EQ(player->interruptedMoveKind, NPCActionKind::Run);
    EXPECT_EQ(player->interruptedMoveDir, 5);
    EXPECT_EQ(player->interruptedMoveTime, player->time());
    EXPECT_EQ(player->interruptedStepState, 1);
    EXPECT_TRUE(player->interruptedHasReservedTile);
    EXPECT_EQ(player->interruptedReservedTile, (TileCoord{14, 20}));
    EXPECT_TRUE(player->followElement.expired());
}

TEST_F(PlayerHurtAndDeathTest, NoHurtWhileProtectedOrHeld)
{
    const std::function<void()> blocks[] = {
        [this] { player->Invincible = 1; },
        [this] { TestSupport::setCheats(*world.manager, true); },
        [this] { player->immobilized = true; },
        [this] { player->petrified = true; },
    };
    for (const auto& block : blocks) {
        // Takes back the previous block, so each one is tested alone.
        player->Invincible = 0;
        TestSupport::setCheats(*world.manager, false);
        player->immobilized = false;
        player->petrified = false;
        current = enterAction(NPCActionKind::Stand);
        block();
        player->hurt(TileCoord{10, 24});
        EXPECT_FALSE(hurtRequested());
    }
    // The last block left the player petrified. With that gone and the cheats off, only the
    // running Hurt action can refuse the new one.
    TestSupport::setCheats(*world.manager, false);
    player->petrified = false;
    current = enterAction(NPCActionKind::Hurt);
    player->hurt(TileCoord{10, 24});
    EXPECT_TRUE(current->exits.empty()) << "already hurt";
}

TEST_F(PlayerHurtAndDeathTest, DeathMarksTheScriptCancelsTheTrapCheckAndEndsTheShields)
{
    current = standing;
    player->DeathScript = "die.lua";
    // A check has to be pending beforehand, or its cancelling could not be seen.
    player->requestTrapCheck();
    auto shield = blowFrom(player, 0, 2);
    player->shieldEffect = shield;
    player->shieldCount = 30;
    auto live = blowFrom(player, 0, 2);
    // Already finishing before the death, so the list holds one effect that die must end and one
    // that is ending anyway; both have to leave it.
    auto finishing = blowFrom(player, 0, 2);
    finishing->Vanishing = true;
    player->protectionEffects = {live, finishing};

    player->die();
    EXPECT_NE(player->flags & NPCFlags::DeathScriptPending, 0u);
    EXPECT_FALSE(player->hasPendingTrapCheck());
    EXPECT_EQ(player->shieldCount, 0);
    EXPECT_TRUE(shield->Vanishing);
    EXPECT_TRUE(live->Vanishing);
    EXPECT_TRUE(player->protectionEffects.empty());
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(current->exits.empty());
    EXPECT_EQ(current->exits.back().nextKind, NPCActionKind::Death);
    EXPECT_FALSE(player->dying) << "the guard is cleared";
}

TEST_F(PlayerHurtAndDeathTest, TheDeathMagicCastsOnceAndADieFromItDoesNothing)
{
    player->deathMagic = combatMagic("last.ini");
    launchers.effectsPerLaunch = 1;
    std::int32_t reentries = 0;
    // Runs while the death magic is launched, so this die comes from within the first one. It is
    // counted, which makes two calls, but it launches nothing, which leaves one launch.
    launchers.onEffect = [this, &reentries](const std::shared_ptr<Effect>&) {
        ++reentries;
        player->die();
    };
    player->die();
    EXPECT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(reentries, 1);
    EXPECT_EQ(player->deathCalls, 2);

    // The first die has finished by now, so this call is stopped by the player being dead rather
    // than by the guard against nested calls.
    player->die();
    EXPECT_EQ(launchers.launches.size(), 1u) << "nothing while already dead";
}

TEST_F(PlayerHurtAndDeathTest, ARefusedSwitchCastsNoDeathMagic)
{
    player->deathMagic = combatMagic("last.ini");
    // Only the switch to Death is refused. The magic must wait for that switch to succeed, so
    // nothing may be launched.
    standing->accepts = [](std::int32_t kind) { return kind != NPCActionKind::Death; };
    player->die();
    EXPECT_TRUE(launchers.launches.empty());
}

}  // namespace
}  // namespace PlayerCombatTest

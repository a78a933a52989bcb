// Releasing the player: what freeResource resets, and that a second
// release changes nothing.
#include "PlayerFixture.h"

#include "effects/Effect.h"

#include <tuple>

namespace PlayerCoreTest {
namespace {

namespace Act = NPCActionKind;

// The fields the release resets, as one comparable value.
auto releasedFields(const Player& p)
{
    // Takes a snapshot of the player's resettable state, so that one comparison covers it after
    // the first release and again after the second. The test fills the fields with values that
    // differ from the expected ones, releases, compares with a written-out tuple, then releases
    // again and compares with the first snapshot. The order here must match the expected tuple
    // position by position. Weak references are stored as expired flags and the next action as a
    // raw pointer, so the snapshot keeps nothing alive.
    return std::make_tuple(p.Rage, p.RageMax, p.nextAction.get(), p.pendingInteraction.mode,
                           p.pendingInteraction.cancellable, p.automaticMove, p.queueNoticeShown,
                           p.targetRef.expired(), p.criticalBonusEffect.expired(), p.shieldEffect.expired(),
                           p.magicReplacements.size(), p.goodsMagicGrants.size(), p.goodsMagicGrantsTaken,
                           p.lifeRestoreRate, p.thewRestoreRate, p.manaRestoreRate, p.trapCheck.check,
                           p.trapCheck.ignore, p.trapCheck.mapName, p.frozen, p.poisoned, p.petrified,
                           p.immobilized, p.fighting, p.fightingTimeLeft, p.Invincible, p.thewFraction,
                           p.thewTickTime, p.manaTickTime, p.regenTickTime, p.SpecialDeathAction);
}

using PlayerReleaseTest = PlayerFixture;

TEST_F(PlayerReleaseTest, FreeResourceResetsThePlayersStateAndTwiceEqualsOnce)
{
    enterAction(Act::Stand);
    // This pointer lives until the test ends, so the references can only expire because the
    // release clears them, not because the effect is gone.
    auto effect = std::make_shared<Effect>();
    player->Rage = 40;
    player->RageMax = 250;
    player->nextAction = std::make_shared<NextAction>();
    player->pendingInteraction = {NextAction::kTalk, true, true, true};
    player->automaticMove = true;
    player->queueNoticeShown = true;
    player->targetRef = effect;
    player->criticalBonusEffect = effect;
    player->shieldEffect = effect;
    player->magicReplacements["a.ini"] = "b.ini";
    player->goodsMagicGrants["c.ini"] = 2;
    player->goodsMagicGrantsTaken = true;
    player->lifeRestoreRate = 3;
    player->thewRestoreRate = 4;
    player->manaRestoreRate = 5;
    // Fills the trap record through the normal request, which leaves a check flag and a map name
    // to be cleared.
    player->requestTrapCheck();
    player->frozen = true;
    player->poisoned = true;
    player->petrified = true;
    player->immobilized = true;
    player->fighting = true;
    player->fightingTimeLeft = 9000;
    player->Invincible = 1;
    player->thewFraction = 0.7f;
    // The value 5 differs from the element time, so the timers show whether the release moves
    // them.
    player->resetRecoveryTimers(5);
    player->SpecialDeathAction = "fall.asf";
    player->Money = 77;

    player->freeResource();
    const auto once = releasedFields(*player);
    const std::uint64_t now = player->time();
    // Not everything returns to zero: RageMax goes back to 100, and the three timers restart at
    // the element time.
    EXPECT_EQ(once, std::make_tuple(0, 100, static_cast<NextAction*>(nullptr), 0, false, false, false, true, true,
                                    true, std::size_t{0}, std::size_t{0}, false, 0, 0, 0, false, false,
                                    std::string{}, false, false, false, false, false, std::uint64_t{0}, 0, 0.0f,
                                    now, now, now, std::string{}));
    EXPECT_EQ(player->Money, 77) << "money is the save's, not a resource";

    // The clock does not move between the releases, so the timers must come out equal as well.
    player->freeResource();
    EXPECT_EQ(releasedFields(*player), once);
}

TEST_F(PlayerReleaseTest, ADestroyedPlayerReleasesWithoutAWorldPlayerSlot)
{
    // This player was made outside the game world, so its destructor has to get through the
    // release without one. The action and the poison give it something to clear.
    auto loose = std::make_shared<Player>();
    loose->nextAction = std::make_shared<NextAction>();
    loose->poisoned = true;
    loose.reset();  // ASan watches the release from the destructor
    SUCCEED();
}

}  // namespace
}  // namespace PlayerCoreTest

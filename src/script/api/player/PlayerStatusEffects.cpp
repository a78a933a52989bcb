// Freezing, poisoning and petrifying the player from a script. Unlike a
// hit, the script's effect always shows its visual effect, and an effect
// already running keeps its own time.
#include "script/api/player/PlayerOperations.h"

#include "player/core/Player.h"
#include "world/LiveWorld.h"

void PlayerOperations::applyPlayerStatusEffect(LiveWorld& world, PlayerStatusEffect effect, std::int32_t milliseconds)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player || milliseconds < 1 || player->isInDeathAction() || player->isPlayerSideInvincible())
        return;
    const auto duration = static_cast<std::uint64_t>(milliseconds);
    Player& target = *player;
    switch (effect) {
    case PlayerStatusEffect::Petrified:
        if (target.petrified)
            return;
        // Stone is not frozen any more, and shows no frost.
        target.frozen = false;
        target.frozenRemaining = 0;
        target.IsFronzenVisualEffect = false;
        target.petrified = true;
        target.petrifiedRemaining = duration;
        target.IsPetrifiedVisualEffect = true;
        return;
    case PlayerStatusEffect::Poisoned:
        if (target.petrified || target.poisoned)
            return;
        target.poisoned = true;
        target.poisonRemaining = duration;
        target.poisonTickAccumulator = 0;
        target.IsPoisionVisualEffect = true;
        // Nobody gets the credit for a script's poison.
        target.poisoner.reset();
        target.PoisonByCharacterName.clear();
        return;
    case PlayerStatusEffect::Frozen:
        if (target.petrified || target.frozen)
            return;
        target.frozen = true;
        target.frozenRemaining = duration;
        target.IsFronzenVisualEffect = true;
        return;
    }
}

#pragma once

// Sets the world's cheat switches the way a player does: cheat mode first,
// then each switch. Turning invincibility on ends the abnormal states of the
// player and its partners at once; both off leaves cheat mode off.
#include "game/GameManager.h"

namespace TestSupport {

inline void setCheats(GameManager& world, bool invincible, bool runWithoutStamina = false)
{
    world.setCheatMode(false);
    if (!invincible && !runWithoutStamina)
        return;
    world.setCheatMode(true);
    if (invincible)
        world.applyCheat(0);
    if (runWithoutStamina)
        world.applyCheat(1);
}

}  // namespace TestSupport

#pragma once

#include "resources/profile/GameProfile.h"

#include <memory>

class GameElement;
class MagicManager;
class NPC;
class Player;

// What the attack, cast, hurt and death states read of the live world,
// each answer safe without a game manager (the states then act as if
// nothing of the world were there).
namespace CombatWorld {

// The release ratios of the game profile (their defaults without a world).
FrameRatio attackReleaseRatio();
FrameRatio specialAttackReleaseRatio();
FrameRatio magicReleaseRatio();
// The world switches that let a frozen, poisoned or petrified character die
// with its own death sprite (on without a world).
bool freezeDeathShown();
bool poisonDeathShown();
bool petrifyDeathShown();

// The player's magic list; none without a world.
MagicManager* playerMagics();
// The character is the game manager's own player.
bool isWorldPlayer(const NPC& npc);
// The element an attack or cast was aimed at: the action's target
// reference, else the element the character's last attack or cast start
// turned toward (the two are kept apart on the character).
std::weak_ptr<GameElement> actionTarget(const NPC& npc);

}  // namespace CombatWorld

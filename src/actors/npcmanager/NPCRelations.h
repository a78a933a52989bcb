#pragma once

#include <cstdint>
#include <memory>

class GameElement;
class NPC;

// Who is on whose side. Effects, magics, the AI and the game controller ask
// these before an attack; they need no manager instance and read the live
// world (the player and the character it controls) through the game manager.
//
// Relations: 0 the player's side, 1 hostile, 2 neutral, 3 hostile to both.
// The launcher kind is the `Launcher` of the attacking effect; the game
// controller passes 2 when it ranks targets for the player.

// The rank that forbids an attack; smaller ranks are better targets.
inline constexpr std::int32_t kNoHostilityRank = 2147483647;

// The character is the world's player, or listed by the world's NPC manager.
// False for anything else and without a game manager.
bool isLiveWorldNpc(const std::shared_ptr<GameElement>& element);

// The character's effective relation: 0 for the player, and for a hostile
// character the player controls by magic; otherwise its `Relation`. Asked
// only about an existing character; an empty pointer answers -1, a
// relation nobody is hostile to.
std::int32_t relationOf(const std::shared_ptr<NPC>& npc);
// relationOf for a character; any other element (or none) counts as
// hostile (1) to launcher 0, neutral (2) to launcher 3 and the player's
// side (0) to every other launcher.
std::int32_t relationOfElement(const std::shared_ptr<GameElement>& element, std::int32_t launcher);
// How eagerly the attacker goes for the target: 0 an enemy, 1 a hostile
// of another group, kNoHostilityRank when it may not attack it at all (also
// for an attacker that is absent, withdrawn or carried by a transport, and
// for itself). The target's own state is the caller's to check.
std::int32_t hostilityRank(std::int32_t launcher, const std::shared_ptr<NPC>& attacker,
                           const std::shared_ptr<GameElement>& target);
bool isHostileTarget(std::int32_t launcher, const std::shared_ptr<NPC>& attacker,
                     const std::shared_ptr<GameElement>& target);
// Whether an effect of that launcher kind may hit the character: never
// launcher 3, nor a character that is absent, withdrawn or carried.
bool launcherMayHit(std::int32_t launcher, const std::shared_ptr<NPC>& npc);
// A character that may fight and be fought now: present, not withdrawn,
// not carried by a transport, not invisible, neither dying nor hidden.
bool isValidCombatant(const std::shared_ptr<NPC>& npc);

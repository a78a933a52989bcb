#pragma once

#include <cstdint>
#include <memory>
#include <string>

class LiveWorld;
class NPC;

// The scripts' player: the command character's placement and moves, the
// player's attributes, switches, states and casting, its files and the
// player change.
namespace PlayerOperations {

// ---- The player's character ----

// The player commands act on the command character: the first Kind 2
// character of the live list (one standing in for the player in a
// scripted scene), else the character the player controls through a
// magic, else the player; none without a world or a player. A tile
// coordinate below 0 keeps the character's own.
std::shared_ptr<NPC> playerCommandTarget(LiveWorld& world);

// Ends the fighting stance (flag and time) of the command character; the
// talk commands call it before a conversation.
void clearTargetFightingState(LiveWorld& world);

// SetPlayerDir: any direction of 0 or more is stored as it is.
void setPlayerDirection(LiveWorld& world, std::int32_t direction);

// SetPlayerState: fighting for 10000 ms, or not fighting; the attack
// target stays either way.
void setPlayerFightingState(LiveWorld& world, bool fighting);

// ToNonFightingState: the player and the character it controls.
void endPlayerFightingStates(LiveWorld& world);

// SetPlayerPos with a tile: the command character is teleported there.
void placeCommandCharacter(LiveWorld& world, std::int32_t x, std::int32_t y);

// SetPlayerPos with a name: the first character of that name ("#name"
// the player); nothing for an empty name or no match.
void placeCharacterByName(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y);

// After a placement: the partners gather around the player, the camera
// follows the command character and jumps there, and a placed player
// has the trap of its new tile run once it stands idle there.
void settleAfterPlacement(LiveWorld& world, const std::shared_ptr<NPC>& placed);

// The editor-run scene target's start position for the player: true
// when placed. Main thread only; the start tile's trap stays quiet until
// the player has left it.
bool commitEditorRunPlayerPosition(LiveWorld& world, std::int32_t x, std::int32_t y);

// Blocking moves of the command character. Each holds the script until
// the move ended (arrived, no progress for 2000 ms, cancelled, or a
// quit) with the world's input switched off, and puts the switch back
// as it was however the wait ends.
void playerWalkTo(LiveWorld& world, std::int32_t x, std::int32_t y);
void playerRunTo(LiveWorld& world, std::int32_t x, std::int32_t y);
void playerJumpTo(LiveWorld& world, std::int32_t x, std::int32_t y);

// `steps` tiles in `direction` (below 0: the character's own direction);
// fewer than 0 steps count as none.
void playerWalkInDirection(LiveWorld& world, std::int32_t direction, std::int32_t steps);

// A walk of `distance` pixels in direction 0..7 from the character's
// sub-tile offset, two pixels across for every pixel down; nothing for
// another direction or a distance below 1.
void playerWalkByPixels(LiveWorld& world, std::int32_t direction, std::int32_t distance);

// Moves that return at once, the input switch untouched: the tile
// becomes the character's scripted destination and it walks there; or
// it runs there unless it stands on it already.
void playerWalkToDestination(LiveWorld& world, std::int32_t x, std::int32_t y);
void playerStartRun(LiveWorld& world, std::int32_t x, std::int32_t y);

// ---- The player's attributes, switches, states and casting ----

// These act on the player itself, not on the command character (only
// setLevelFile does), and do nothing without one.

// SetPlayerLum: the low byte of `lum`, at most 31, for the player and
// the first Kind 2 character of the live list.
void setPlayerLum(LiveWorld& world, std::int32_t lum);

// SetPlayerLevel: that level of the player's table, refilled.
void setPlayerLevel(LiveWorld& world, std::int32_t level);

// SetLevelFile: the command character reads "ini\level\" + file as its
// level table; its current level is not applied again.
void setLevelFile(LiveWorld& world, const std::string& file);
void setPlayerCanRun(LiveWorld& world, bool on);
void setPlayerCanJump(LiveWorld& world, bool on);
void setPlayerCanFight(LiveWorld& world, bool on);
void setPlayerCanUseMana(LiveWorld& world, bool on);

// SetWalkIsRun: any value is stored.
void setPlayerWalkIsRun(LiveWorld& world, std::int32_t value);

// Summed in 64 bits and kept in the 32-bit range; the speed factor
// bounds what the sum does.
void addPlayerMoveSpeedPercent(LiveWorld& world, std::int32_t percent);

// The status effects the scripts put on the player.
enum class PlayerStatusEffect { Frozen = 1, Poisoned = 2, Petrified = 3 };

// For `milliseconds` (nothing below 1, in the Death action or under the
// invincibility cheat). A running effect keeps its time; petrified
// blocks the other two and ends freezing.
void applyPlayerStatusEffect(LiveWorld& world, PlayerStatusEffect effect, std::int32_t milliseconds);

// AddLife by the world's add-life mode: the player's own life change
// (losses scaled, ignored while invincible), or the direct form that
// clamps to 0..the effective maximum. Either way below 1 life it dies.
void addPlayerLife(LiveWorld& world, std::int32_t delta);
void addPlayerThew(LiveWorld& world, std::int32_t delta);
void addPlayerMana(LiveWorld& world, std::int32_t delta);
void addPlayerLifeMax(LiveWorld& world, std::int32_t delta);
void addPlayerThewMax(LiveWorld& world, std::int32_t delta);
void addPlayerManaMax(LiveWorld& world, std::int32_t delta);

// Kind 1..3 picks the first, second or third value; others do nothing.
void addPlayerAttack(LiveWorld& world, std::int32_t delta, std::int32_t kind);
void addPlayerDefend(LiveWorld& world, std::int32_t delta, std::int32_t kind);
void addPlayerEvade(LiveWorld& world, std::int32_t delta);
void addPlayerExp(LiveWorld& world, std::int32_t amount);

// FullLife also revives a dead player.
void fillPlayerLife(LiveWorld& world);
void fillPlayerThew(LiveWorld& world);
void fillPlayerMana(LiveWorld& world);

// UpdateState: the equipment and character state pages show the values anew.
void refreshPlayerPages(LiveWorld& world);

// The player's Exp and Level; 0 without a player.
std::int32_t playerExp(LiveWorld& world);
std::int32_t playerLevel(LiveWorld& world);

// The story counters ("Emotion", "Justice"): the sum is kept in the
// 32-bit range and stored under the name and its lower-case form.
void addToVariable(LiveWorld& world, const std::string& name, std::int32_t delta);

// UseMagic: the player casts its slot of that magic file at the tile in
// front of it, or at (x, y), where a control magic (MoveKind 21) takes
// the visible character standing exactly on that tile as its target.
// Nothing without a usable slot.
void usePlayerMagic(LiveWorld& world, const std::string& file);
void usePlayerMagicAt(LiveWorld& world, const std::string& file, std::int32_t x, std::int32_t y);

// SetPlayerMagicToUseWhenBeAttacked: the file, its direction and the
// shared definition of the magic manager's cache.
void setPlayerMagicWhenAttacked(LiveWorld& world, const std::string& file, std::int32_t direction);

// ---- The player files ----

// LoadPlayer: "player" + index + ".ini" of the current save folder
// ("player.ini" for -1) read into the player. A failure is the
// script's error and a 7000 ms notice: the reason, or "玩家数据读取失败".
void loadPlayer(LiveWorld& world, std::int32_t index);

// SavePlayer (and SavePlayerSnapshot): the player file of that index and
// the attribute points written into the current save folder. A failure
// is the script's error "玩家数据保存失败" and a 7000 ms notice.
void savePlayer(LiveWorld& world, std::int32_t index);

// ---- The player change ----

// PlayerChange: saves the partners' records and the current
// character's player, magic, goods and memo files, then loads the
// character `index` into the player; its effects already under way keep
// a detached copy of the old character as their caster. A character
// that cannot be loaded completely is rolled back to the old one. A
// failure becomes the script's pending error and a notice.
void changePlayer(LiveWorld& world, std::int32_t index);

}  // namespace PlayerOperations

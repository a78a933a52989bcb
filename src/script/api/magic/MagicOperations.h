#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// The scripts' magics: the player's magic list and the magics of
// characters by name.
namespace MagicOperations {

// ---- Magics ----

// The player's magics live in the game manager's magic manager; magic
// files compare in ASCII lower case. Without a magic manager nothing
// happens (queries answer 0); a file no slot holds changes nothing and
// reads as level 0.

// AddMagic / AddTalent: the magic joins the first free slot (a talent
// the talent range when there is one) at level 1, the player is
// recomputed and "学会了%s！" names it. A magic already held, no free
// slot or a file that does not load adds and shows nothing.
void learnPlayerMagic(LiveWorld& world, const std::string& file, bool talent);

// DelMagic: empties the slot (a current magic in it is dropped).
void removePlayerMagic(LiveWorld& world, const std::string& file);

// AddMagicExp: the experience grows (saturating) unless the magic is at
// its MaxLevel, then the slot levels up as far as it reaches.
void addPlayerMagicExperience(LiveWorld& world, const std::string& file, std::int32_t amount);

// SetMagicLevel: level clamped to 1..10, experience that level's
// threshold; the player and the menus are refreshed.
void setPlayerMagicLevel(LiveWorld& world, const std::string& file, std::int32_t level);

// GetMagicLevel / GetPlayerMagicLevel: the slot's level, 0 for none.
std::int32_t playerMagicLevel(LiveWorld& world, const std::string& file);

// MoveMagic: the magic of the main list swaps with bottom-bar position
// `position` (from 1); a position beyond the bar or a magic outside the
// main list changes nothing.
void movePlayerMagicToBottomBar(LiveWorld& world, const std::string& file, std::int32_t position);

// ClearMagic: the current magic, the active and the hidden list go.
void clearPlayerMagic(LiveWorld& world);

// A magic could be learned now (not as a talent).
bool hasFreePlayerMagicSlot(LiveWorld& world);

// AddOneMagic and the party form of SetNpcMagicLevel: `character`
// ("#name" the player) learns the magic (level 0) or gets its level set.
// The player works on its own list; another character is the first of
// "player0.ini" .. "player4.ini" (the save folder's, else the pack's
// base save's) whose [Init] Name it bears, and its "magic" + N + ".ini"
// in the save folder is read, changed silently and written back whole,
// after which its live partners reload their magics. A list that cannot
// be read or written is shown to the player and ends the running script;
// a failed write keeps the old file. False when nobody bears the name.
bool addMagicToCharacter(LiveWorld& world, const std::string& character, const std::string& file, std::int32_t level);

// SetNpcMagicLevel(name, magic, level): with the partner character
// system on, a party character of that name learns the magic at the
// level clamped to 1..10 (the player only gets the level of a magic it
// holds); otherwise, or when nobody bears the name, the first character
// of the name gets the magic as its FlyIni and both levels.
void setNpcMagicLevel(LiveWorld& world, const std::string& name, const std::string& magic, std::int32_t level);

// GetLeechcraftDifference: the variable gets how far the first
// character of the name out-heals the player's skill kept in "yiliao"
// (negative values count as 0), -1 when it does not; 0 when nobody bears
// the name.
void getLeechcraftDifference(LiveWorld& world, const std::string& name, const std::string& variable);

}  // namespace MagicOperations

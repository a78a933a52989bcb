#pragma once

#include "script/queries/CharacterQueries.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class LiveWorld;
class NPC;

// The scripts' state queries and attribute edits by name: characters,
// map tiles, objects, effects, magics and the player.
namespace StateQueries {

// ---- Character attributes by name ----

// One of the character's attributes by key (trimmed, lower-cased) as a
// 32-bit value: booleans 1 or 0, wider values their low 32 bits, floats
// rounded halves away from zero. False, `out` untouched, for an empty
// character or a key the table does not know. Reads the live world
// when there is one; logs nothing.
bool queryNpcAttribute(const std::shared_ptr<NPC>& character, std::string_view key, std::int32_t& out);

// The relation in force now: 0 for the player and for an enemy the
// player controls through a magic, else the stored Relation.
std::int32_t runtimeRelation(const NPC& character);

// What equipment adds to the character's attributes; ten zeros for an
// empty character.
EquipmentBonusTotals equipmentBonusTotals(const std::shared_ptr<NPC>& character);

// ---- Character attribute edits by name ----

// Sets one attribute of a live character by key (trimmed, lower-cased):
// a text key stores the value as it stands, an integer key reads it
// trimmed as a decimal 32-bit number and applies the key's clamps; the
// key's follow-up then keeps the character consistent (sprites, magic
// list, level, standing). False, nothing changed, without a game or a
// character, for a key the edit does not know and a value that is no
// number; false too when a Kind or Relation change is refused. Writes
// no file and logs nothing of its own.
bool applyNpcAttribute(LiveWorld* game, const std::shared_ptr<NPC>& character, std::string_view key,
                       const std::string& value);

// AddNpcProperty: for every character of the name (the player
// included, list order) reads the attribute (the stored base for the
// three maxima), adds `delta` (the sum kept in the 32-bit range) and
// writes it back with applyNpcAttribute; the player's effective values
// follow a change of its fighting values or maxima at once. A key that
// cannot be read or written leaves that character as it was.
void addNpcProperty(LiveWorld& world, const std::string& name, const std::string& key, std::int32_t delta);

// ---- State queries ----

// GetNpcState: stores an attribute of the character of that name (the
// player first, then the first listed one) in the variable; 0 for no
// such character or key. An empty variable name does nothing.
void getNpcState(LiveWorld& world, const std::string& name, const std::string& key, const std::string& variable);

// GetMapState: stores what the key asks about the loaded map or its tile
// (x column, y row) in the variable; 0 without a map or for no such key.
void getMapState(LiveWorld& world, std::int32_t x, std::int32_t y, const std::string& key, const std::string& variable);

// GetObjState: stores what the key asks about the object of that name
// (the first listed one; empty: the object whose script runs) in the
// variable; 0 for no such object or key, but "isremoved" 1.
void getObjState(LiveWorld& world, const std::string& name, const std::string& key, const std::string& variable);

// ---- Effect and magic state queries ----

// GetEffectState: stores what the key asks about the live effects whose
// file or magic file the filter names ("", "*" or "all": every effect),
// counted over all of them or read from a representative one; 0 for no
// effect or no such key. An empty variable name does nothing.
void getEffectState(LiveWorld& world, const std::string& filter, const std::string& key, const std::string& variable);

// The answer behind it, built afresh per call; false for a key of no
// table.
bool queryEffects(LiveWorld& world, const std::string& filter, const std::string& key, std::int32_t& out);

// GetMagicState: stores a value of the magic definition at `level`
// (clamped to 0..10; 0 is the [Init] record), or what the player's slot
// of it says; 0 for no such key. An empty variable name does nothing.
void getMagicState(LiveWorld& world, const std::string& file, const std::string& key, const std::string& variable,
                   std::int32_t level);

// ---- Player state queries ----

// The variable GetPlayerStat hands its answer through; it keeps it.
inline constexpr const char* kPlayerStatVariable = "__script_get_player_stat_result";

// GetPlayerState: stores what the key asks about the player (its own
// table first, then the character attribute table) in the variable, an
// empty name included; 0 without a player or for a key of neither table.
void getPlayerState(LiveWorld& world, const std::string& key, const std::string& variable);

// GetPlayerStat: getPlayerState into kPlayerStatVariable, read back.
std::int32_t getPlayerStat(LiveWorld& world, const std::string& key);

}  // namespace StateQueries

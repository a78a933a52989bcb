#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// The scripts' map, trap and save operations on the live world.
namespace MapOperations {

// ---- Maps, traps and saving from scripts ----

// SetMapTrap: binds the script to the trap index on the current map
// (an empty script unbinds it) and re-arms the trap. An index outside
// 1..255 is logged and ignored; without a current map nothing happens.
void setMapTrap(LiveWorld& world, std::int32_t index, const std::string& script);

// SetTrap: the same for a named map. Another map's table changes alone;
// an empty name, or the current map's, acts as setMapTrap.
void setTrap(LiveWorld& world, const std::string& map, std::int32_t index, const std::string& script);

// SaveMapTrap: the traps of the current map that went off are taken out
// of its table for good (they stay quiet until re-armed) and "traps.ini"
// is written. Nothing without a table or a current map.
void saveMapTraps(LiveWorld& world);

// GetCurrentMapPath: the loaded map's name, empty without one.
std::string currentMapPath(LiveWorld& world);

// FreeMap: the player's pending trap check goes, then the map's
// resources.
void freeMap(LiveWorld& world);

// ClearEffect: frozen, poisoned, petrified and immobilized end on the
// player and every partner; finished effects go, live ones stay.
void clearEffect(LiveWorld& world);

// SaveGame: the autosave slot; a failure is logged.
void saveAutosaveFromScript(LiveWorld& world);

// ClearAllSave: slots 1 to 9 and their thumbnails; the current save
// and the autosave stay.
void clearManualSaves(LiveWorld& world);

// EnableSave / DisableSave: the world state's SaveDisabled.
void setSaveEnabled(LiveWorld& world, bool on);

}  // namespace MapOperations

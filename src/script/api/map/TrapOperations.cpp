// The trap table as the scripts edit it: binding a trap script on the
// current map or on another one, and making the traps that went off on the
// current map permanent in the save's "traps.ini".
#include "script/api/map/MapOperations.h"

#include "platform/log/Log.h"
#include "save/folders/SaveRoot.h"
#include "world/LiveWorld.h"
#include "world/state/Traps.h"

#include <mutex>

void MapOperations::setMapTrap(LiveWorld& world, std::int32_t index, const std::string& script)
{
    if (!Traps::isValidIndex(index)) {
        logMessage("SetMapTrap ignored invalid trap index %d\n", index);
        return;
    }
    Traps* traps = world.traps();
    const std::string map = world.currentMapName();
    if (!traps || map.empty())
        return;
    traps->set(map, index, script);
    // A rebound trap fires again even when it went off before.
    traps->unignore(index);
}

void MapOperations::setTrap(LiveWorld& world, const std::string& map, std::int32_t index, const std::string& script)
{
    if (!Traps::isValidIndex(index)) {
        logMessage("SetTrap ignored invalid trap index %d for map %s\n", index, map.c_str());
        return;
    }
    Traps* traps = world.traps();
    if (!traps)
        return;
    const std::string current = world.currentMapName();
    if (!map.empty() && map != current) {
        // The triggered set belongs to the current map: another map's trap
        // leaves it alone.
        traps->set(map, index, script);
        return;
    }
    if (current.empty())
        return;
    traps->set(current, index, script);
    traps->unignore(index);
}

void MapOperations::saveMapTraps(LiveWorld& world)
{
    Traps* traps = world.traps();
    const std::string map = world.currentMapName();
    if (!traps || !traps->hasTable() || map.empty())
        return;
    // The table goes into whatever the save root is at this moment.
    const std::lock_guard lock(SaveFileManager::saveRootMutex());
    if (!traps->removeTriggeredFromMap(map))
        logMessage("ScriptAPI: writing the trap table failed for map %s\n", map.c_str());
}

// Saving as the scripts ask for it: the autosave slot, emptying the manual
// slots for a story that starts over, and the switch that keeps the player
// from saving.
#include "script/api/map/MapOperations.h"

#include "platform/log/Log.h"
#include "save/folders/SaveMaintenance.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

void MapOperations::saveAutosaveFromScript(LiveWorld& world)
{
    // Slot -1 is the autosave; a failed save keeps the previous files.
    if (!world.saveGame(-1))
        logMessage("ScriptAPI: automatic save failed\n");
}

void MapOperations::clearManualSaves(LiveWorld& /*world*/)
{
    // Each failed step logged its own line; the script goes on either way.
    SaveFileManager::clearAllSaves();
}

void MapOperations::setSaveEnabled(LiveWorld& world, bool on)
{
    if (Global* state = world.global())
        state->saveDisabled = !on;
}

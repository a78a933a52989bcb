// Saving as the scripts ask for it: the autosave slot, emptying the manual
// slots for a story that starts over, and the switch that keeps the player
// from saving.
#include "script/api/ScriptAPI.h"

#include "platform/log/Log.h"
#include "save/folders/SaveMaintenance.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

void ScriptAPI::saveAutosaveFromScript()
{
    // Slot -1 is the autosave; a failed save keeps the previous files.
    if (!game_->saveGame(-1))
        logMessage("ScriptAPI: automatic save failed\n");
}

void ScriptAPI::clearManualSaves()
{
    // Each failed step logged its own line; the script goes on either way.
    SaveFileManager::clearAllSaves();
}

void ScriptAPI::setSaveEnabled(bool on)
{
    if (Global* state = game_->global())
        state->saveDisabled = !on;
}

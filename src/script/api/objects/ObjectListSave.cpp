// SaveObj, and the check that keeps list names chosen by scripts off the
// save's own files and off the other list's file.
#include "script/api/objects/ObjectOperations.h"

#include "actors/ObjectManager.h"
#include "platform/log/Log.h"
#include "save/folders/SaveFileNames.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

// Two tests in order: the name must be allowed by itself, then it must differ from the other
// list's name, or one list would overwrite the other's file. Each refusal is logged, and `kind`
// serves only as a word in that log line.
bool ObjectOperations::isSafeListSaveName(const std::string& name, const std::string& otherListName, const char* kind)
{
    if (!SaveFileManager::isAllowedSaveFileName(name)) {
        logMessage("ScriptAPI: refusing unsafe or reserved %s save file %s\n", kind, name.c_str());
        return false;
    }
    if (!SaveFileManager::namesDiffer(name, otherListName)) {
        logMessage("ScriptAPI: refusing colliding %s save file %s\n", kind, name.c_str());
        return false;
    }
    return true;
}

void ObjectOperations::saveObjectList(LiveWorld& world, const std::string& name)
{
    Global* state = world.global();
    const std::shared_ptr<ObjectManager>& objects = world.objectManager();
    if (!state || !objects)
        return;
    // A name from the script wins over the remembered one. The remembered name passes through the
    // same check below before it is written to.
    const std::string file = name.empty() ? state->objectListFile : name;
    if (file.empty())
        return;
    if (!isSafeListSaveName(file, state->npcListFile, "object"))
        return;
    if (!objects->saveObjectList(file)) {
        logMessage("ScriptAPI: object save failed %s\n", file.c_str());
        return;
    }
    // Set only after a successful write, so a refused or failed save leaves the remembered name as
    // it was.
    if (!name.empty())
        state->objectListFile = name;
}

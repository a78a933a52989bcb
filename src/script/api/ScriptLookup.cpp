#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "script/Script.h"
#include "world/LiveWorld.h"

namespace {

constexpr const char* kMapScriptFolder = "script\\map\\";
constexpr const char* kGoodsScriptFolder = "script\\goods\\";
constexpr const char* kCommonScriptFolder = "script\\common\\";

// The whole script file, or false when it is missing, unreadable, empty or
// larger than the cap (a pack file is never read without a limit). A path
// the file layer refuses (".." segments, ":", an empty segment) reads
// nothing.
bool readScriptFile(const std::string& path, FileBuffer& buffer, std::int32_t& size)
{
    return File::readFileWithLimit(path, buffer, size, ScriptAPI::kMaxScriptFileBytes) && size > 0;
}

}  // namespace

std::int32_t ScriptAPI::runScript(const std::string& fileName, const std::string& mapName,
                                  std::uint64_t /*parentExecutionId*/, bool /*parentGiven*/)
{
    // A script takes over the pointer: no character or object stays marked
    // under it while the script runs.
    if (const auto& npcs = game_->npcManager())
        npcs->clearHoverFlags();
    if (const auto& objects = game_->objectManager())
        objects->clearHoverFlags();
    if (game_->isEditorRun()) {
        // An editor run reads its scripts only from the roots of its
        // session, traced; that lookup is not part of this program yet, so
        // nothing runs.
        logMessage("ScriptAPI: editor-run script lookup is unavailable %s\n", fileName.c_str());
        return -1;
    }
    return runFromPack(fileName, mapName);
}

std::int32_t ScriptAPI::runFromPack(const std::string& fileName, const std::string& mapName)
{
    Script* host = game_->script();
    // With an empty map name the map path holds an empty folder segment,
    // which the file layer refuses: the lookup goes on to the goods and
    // common folders.
    const std::string mapPath = std::string(kMapScriptFolder) + mapName + "\\" + fileName;
    const std::string otherPaths[] = {kGoodsScriptFolder + fileName, kCommonScriptFolder + fileName};
    FileBuffer buffer;
    std::int32_t size = 0;
    if (readScriptFile(mapPath, buffer, size)) {
        logMessage("run script: %s%s\\%s\n", kMapScriptFolder, mapName.c_str(), fileName.c_str());
        return host ? host->runBuffer(buffer.get(), size) : -1;
    }
    logMessage("script: %s not found\n", mapPath.c_str());
    for (const std::string& path : otherPaths) {
        if (readScriptFile(path, buffer, size)) {
            logMessage("run script: %s\n", path.c_str());
            return host ? host->runBuffer(buffer.get(), size) : -1;
        }
        logMessage("script: %s not found\n", path.c_str());
    }
    return -1;
}

std::int32_t ScriptAPI::runScriptForCurrentMap(const std::string& fileName)
{
    return runScript(fileName, game_->currentMapName(), 0, false);
}

std::int32_t ScriptAPI::runScriptForMap(const std::string& fileName, const std::string& mapName)
{
    return runScript(fileName, mapName, 0, false);
}

std::int32_t ScriptAPI::runScriptFromCommand(const std::string& fileName)
{
    game_->clearLastLoadError();
    return runScriptForCurrentMap(fileName);
}

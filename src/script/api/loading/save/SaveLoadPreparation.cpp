// The second step of loading a saved game: the copied save's map and its
// two lists are read into a PreparedSaveLoad without touching the live
// world. A list that is missing or unreadable becomes an empty one that is
// marked for writing back, so the commit leaves a consistent folder. Only
// the file layer and the pure preparation functions run here, so the
// loading worker may run it.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/tasks/ContinueCallback.h"
#include "save/folders/SaveFileNames.h"
#include "save/folders/SaveRoot.h"
#include "script/api/loading/map/MapLoadPreparation.h"
#include "script/api/loading/save/SaveSlotLoad.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"
#include "world/map/MapPreparation.h"

namespace {

// The NPC list named `name`: its file read compatibly, or an empty list
// when the save does not hold it. False only when not even the empty list
// could be made.
bool prepareNpcList(const std::string& name, PreparedSaveLoad& out)
{
    using ScriptLoading::kEmptyListDocument;
    using ScriptLoading::kEmptyNpcListName;
    if (!ScriptAPI::saveFileExists(name)) {
        logMessage("ScriptAPI: compatible save is missing NPC list %s; preparing an empty list\n", name.c_str());
        if (NPCManager::prepareNpcListFromBytes(name.empty() ? std::string(kEmptyNpcListName) : name,
                                                kEmptyListDocument, out.npcList)) {
            out.npcListNeedsRewrite = !name.empty();
            return true;
        }
    } else if (NPCManager::prepareNpcListFromFile(name, out.npcList, true)) {
        out.npcListNeedsRewrite = out.npcList.countMismatch;
        return true;
    }
    logMessage("ScriptAPI: ignored unreadable NPC list %s; preparing an empty list\n", name.c_str());
    out.npcList = PreparedNpcList{};
    out.npcListNeedsRewrite = true;
    return NPCManager::prepareNpcListFromBytes(kEmptyNpcListName, kEmptyListDocument, out.npcList);
}

bool prepareObjectList(const std::string& name, PreparedSaveLoad& out)
{
    using ScriptLoading::kEmptyListDocument;
    using ScriptLoading::kEmptyObjectListName;
    if (!ScriptAPI::saveFileExists(name)) {
        logMessage("ScriptAPI: compatible save is missing object list %s; preparing an empty list\n", name.c_str());
        if (ObjectManager::parseExactObjectList(name.empty() ? std::string(kEmptyObjectListName) : name,
                                                kEmptyListDocument, out.objectList)) {
            out.objectListNeedsRewrite = !name.empty();
            return true;
        }
    } else if (ObjectManager::parseCompatibleObjectList(name, out.objectList, true)) {
        out.objectListNeedsRewrite = out.objectList.countMismatch();
        return true;
    }
    logMessage("ScriptAPI: ignored unreadable object list %s; preparing an empty list\n", name.c_str());
    out.objectList = PreparedObjectList{};
    out.objectListNeedsRewrite = true;
    return ObjectManager::parseExactObjectList(kEmptyObjectListName, kEmptyListDocument, out.objectList);
}

}  // namespace

bool ScriptAPI::prepareSaveLoad(LiveWorld* world, const std::string& folder, PreparedSaveLoad& prepared,
                                const ContinueCheck& check, std::string& message)
{
    prepared = PreparedSaveLoad{};
    message.clear();
    const auto refuse = [&message](std::string text) {
        message = std::move(text);
        return false;
    };
    if (!world || !world->map() || !world->npcManager() || !world->objectManager())
        return refuse("存档加载组件不可用");
    // Ends on the thread that prepares, before the commit needs the root.
    const SaveFileManager::ScopedSaveRoot root(folder);
    if (!root.isActive())
        return refuse("存档运行目录无效");

    FileBuffer buffer;
    std::int32_t size = 0;
    const std::string gameIniPath = SaveFileManager::currentSaveRoot() + "game.ini";
    if (!File::readFileWithLimit(gameIniPath, buffer, size, ScriptLoading::kMaxSlotGameIniBytes) || !buffer)
        return refuse("存档状态文件 game.ini 无法解析");
    const INIReader gameIni = INIReader::fromText(buffer.get(), INIReader::lowerCaseKeys);
    if (gameIni.parseError() != 0)
        return refuse("存档状态文件 game.ini 无法解析");
    const std::string mapName = gameIni.getString("State", "Map", "");
    const std::string npcList = gameIni.getString("State", "Npc", "");
    const std::string objectList = gameIni.getString("State", "Obj", "");
    if (mapName.empty())
        return refuse("存档状态未记录地图文件（State.Map 为空）");
    if ((!npcList.empty() && !SaveFileManager::isAllowedSaveFileName(npcList)) ||
        (!objectList.empty() && !SaveFileManager::isAllowedSaveFileName(objectList)))
        return refuse("存档包含不安全的 NPC 或物件清单路径");
    if (!SaveFileManager::namesDiffer(npcList, objectList))
        return refuse("存档的 NPC 与物件清单使用了同一文件名");
    if (!GameLoading::askToContinue(check))
        return false;

    prepared.tileFolder = ScriptLoading::resolveMapTileFolder(mapName);
    const std::string tileRoot = prepared.tileFolder.empty() ? std::string() : "mpc\\map\\" + prepared.tileFolder + "\\";
    const MapKeepGoing keepGoing = [&check] {
        return GameLoading::askToContinue(check);
    };
    if (!prepareMapFile("map\\" + mapName, prepared.map, keepGoing, tileRoot)) {
        if (!GameLoading::askToContinue(check))
            return false;
        return refuse("地图文件无法读取：" + mapName);
    }

    if (!GameLoading::askToContinue(check))
        return false;
    if (!prepareNpcList(npcList, prepared))
        return refuse("无法建立兼容的空 NPC 清单");
    if (!GameLoading::askToContinue(check))
        return false;
    if (!prepareObjectList(objectList, prepared))
        return refuse("无法建立兼容的空物件清单");
    if (!GameLoading::askToContinue(check))
        return false;

    if (!prepared.map.mapData || !prepared.npcList.isValid() || !prepared.objectList.isValid())
        return refuse("存档地图或实体资源准备不完整");
    return true;
}

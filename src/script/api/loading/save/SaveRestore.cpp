// Restoring the live world from a save folder, after the slot was copied
// into it. The steps run in a fixed order: the map comes before anything
// that places characters, and the menus come last. A part that cannot be
// read is replaced by its initial or empty form and written back, so the
// folder is whole again; only a failed write-back, an unreadable game.ini,
// a failed map or a player without a template fail the load.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/lists/ListFileCommon.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/tasks/ContinueCallback.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "save/folders/SaveFileNames.h"
#include "save/folders/SaveRoot.h"
#include "script/api/loading/commit/LoadGuards.h"
#include "script/api/loading/save/RestoreRepairs.h"
#include "script/api/loading/save/SaveSlotLoad.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Memo.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"
#include "world/weather/Weather.h"

#include <exception>
#include <string_view>

namespace {

using ScriptLoading::kEmptyListDocument;
using ScriptLoading::kEmptyNpcListName;
using ScriptLoading::kEmptyObjectListName;

// How one of the two lists is read, replaced and written back.
struct ListRestore {
    // The name from game.ini, also the file that is written back. Empty when the save names no
    // list.
    std::string name;
    // Starts as the preparation's verdict; restoreList raises it when it has to put in an empty
    // list for a named one.
    bool needsRewrite = false;
    // When set, a missing file is taken for an empty list from the start instead of being tried as
    // a file first.
    bool compatible = false;
    // Commits the prepared list. Empty when nothing was prepared; then readFile and readEmpty do
    // the work.
    ScriptAPI::PreparedSaveLoadCallbacks::ListLoader loader;
    std::function<bool(const std::string&)> readFile;
    // Loads an empty list under the name it is given, so the manager has a name even when the save
    // has none.
    std::function<bool(const std::string&)> readEmpty;
    std::function<bool(const std::string&)> write;
    const char* placeholder = "";
    // This text and ignoredLog are format strings with one %s for the list name.
    const char* missingLog = "";
    const char* ignoredLog = "";
    const char* emptyFailedText = "";
    const char* writeFailedText = "";
};

// Restored needs no notice, Repaired means the file was written back and belongs in the player's
// notice, and Stopped ends the whole load, either with an error set or because it was cancelled.
enum class ListOutcome { Restored, Repaired, Stopped };

// Brings one list into the world, falls back to an empty one and writes it back if needed.
// Example: a compatible load without a loader, where "a.npc" is missing, calls readEmpty("a.npc"),
// sets needsRewrite, calls write("a.npc") and ends as Repaired. With an empty name it calls
// readEmpty with the placeholder, has no file to write and ends as Restored.
ListOutcome restoreList(ListRestore& list, const ScriptAPI::ContinueCheck& check, LiveWorld& world)
{
    const std::string& name = list.name;
    bool loaded = false;
    if (list.compatible && !ScriptAPI::saveFileExists(name)) {
        if (!list.needsRewrite)
            list.needsRewrite = !name.empty();
        // The preparation already chose the empty list for a missing file, so its loader is used
        // here as well.
        if (list.loader) {
            loaded = list.loader(check);
        } else {
            logMessage(list.missingLog, name.c_str());
            loaded = list.readEmpty(name.empty() ? std::string(list.placeholder) : name);
        }
    } else {
        loaded = list.loader ? list.loader(check) : list.readFile(name);
    }
    if (!loaded) {
        // A prepared list gets no second try, and neither does a cancelled load: putting in an
        // empty list after a cancellation would change the world once more for nothing.
        if (!list.loader && GameLoading::askToContinue(check)) {
            logMessage(list.ignoredLog, name.c_str());
            loaded = list.readEmpty(list.placeholder);
            if (loaded)
                list.needsRewrite = !name.empty();
        }
        if (!loaded) {
            // A cancellation must not look like an error, so the text is set only when the load
            // was meant to go on.
            if (GameLoading::askToContinue(check))
                world.setLastLoadError(list.emptyFailedText);
            return ListOutcome::Stopped;
        }
    }
    if (!list.needsRewrite)
        return ListOutcome::Restored;
    // Written under the saved name and not the placeholder, so the name in game.ini finds a
    // readable file next time.
    if (!list.write(name)) {
        world.setLastLoadError(list.writeFailedText);
        return ListOutcome::Stopped;
    }
    return ListOutcome::Repaired;
}

}  // namespace

// Looks in the active save root first and then in "ini\save\". It depends on the root in force, so
// it has to be called while the right ScopedSaveRoot is alive. An empty name is refused early, as
// the path would otherwise be the folder itself.
bool ScriptAPI::saveFileExists(const std::string& name)
{
    if (name.empty())
        return false;
    return File::exists(SaveFileManager::currentSaveRoot() + name) || File::exists("ini\\save\\" + name);
}

// Makes the folder the save root for the length of the load and turns anything thrown into false
// with an error text. commitSaveLoad therefore sees a failed restore as a plain false and decides
// from the check what it means.
bool ScriptAPI::loadGameFromFolder(const std::string& folder, const ContinueCheck& check, bool compatibleNpcList,
                                   bool compatibleObjectList, const PreparedSaveLoadCallbacks& callbacks)
{
    if (!GameLoading::askToContinue(check))
        return false;
    try {
        const SaveFileManager::ScopedSaveRoot root(folder);
        if (!root.isActive()) {
            game_->setLastLoadError("运行存档目录无效");
            return false;
        }
        // Tested before loadCurrentGame stops the music and resets the clock, so a folder without
        // its main file is refused before those steps.
        if (!File::exists(SaveFileManager::currentSaveRoot() + "game.ini")) {
            game_->setLastLoadError("运行存档目录缺少 game.ini");
            return false;
        }
        return loadCurrentGame(check, compatibleNpcList, compatibleObjectList, callbacks);
    } catch (...) {
        logMessage("ScriptAPI: exception while loading generation %s\n", folder.c_str());
        game_->setLastLoadError("读档过程中发生未处理异常");
        return false;
    }
}

// Restores the world from the active save root in a fixed order. It returns false in two ways:
// through stop, which leaves an error text, or bare after a cancellation, which the callers
// recognise by asking the check again. Most parts follow one pattern: read, on failure replace and
// write back, and note the repair.
bool ScriptAPI::loadCurrentGame(const ContinueCheck& check, bool compatibleNpcList, bool compatibleObjectList,
                                const PreparedSaveLoadCallbacks& callbacks)
{
    LiveWorld& world = *game_;
    const auto stop = [&world](const std::string& text) {
        world.setLastLoadError(text);
        return false;
    };
    const auto proceed = [&check] { return GameLoading::askToContinue(check); };

    // Steps 1 and 2: listings cached, no music, the world's clock restarted
    // and held until the timers are back.
    const ListFiles::DirectoryCacheScope listings;
    stopMusic();
    world.worldElement().resetTimeTree();
    world.worldElement().pauseTime(true);
    const ScriptLoading::ElementTimeResumeGuard clock(&world);
    if (!proceed())
        return false;

    // Read first, since the map, the list names, the character number and the weather used below
    // come out of it.
    Global* state = world.global();
    if (!state || !state->loadGameState())
        return stop("存档状态文件 game.ini 无法读取或格式错误");
    state->loadLayoutSettings();
    // The goods and magic slots are set up here because their lists are loaded into them further
    // down.
    if (GoodsManager* goods = world.goodsManager())
        goods->resizeSlots();
    if (MagicManager* magics = world.magicManager())
        magics->initializeSlots();
    if (!proceed())
        return false;

    // The map commit clears the list names and the rain.
    const std::string npcListName = state->npcListFile;
    const std::string objectListName = state->objectListFile;
    const bool rainShow = state->rainShow;
    const std::string rainFile = state->rainFile;
    // These names come from a file and become paths that are read and possibly written, so they
    // are checked before either happens. The test is repeated here because a load without prepared
    // parts does not go through prepareSaveLoad.
    if ((!npcListName.empty() && !SaveFileManager::isAllowedSaveFileName(npcListName)) ||
        (!objectListName.empty() && !SaveFileManager::isAllowedSaveFileName(objectListName)))
        return stop("存档包含不安全的 NPC 或物件清单路径");
    // With one shared name, the write-back of the second list would overwrite the first.
    if (!SaveFileManager::namesDiffer(npcListName, objectListName))
        return stop("存档的 NPC 与物件清单使用了同一文件名");

    const std::string mapName = state->mapName;
    // ClearAll removes the old actors, so what is restored below starts on an empty map. An empty
    // mapLoader is passed on as it is when no map was prepared.
    if (!loadMapWithFailurePolicy(mapName, false, false, check, callbacks.mapLoader, false, callbacks.tileFolder,
                                  MapActorResetMode::ClearAll)) {
        if (proceed())
            world.setLastLoadError("地图加载失败：" + mapName);
        return false;
    }
    if (!proceed())
        return false;
    // Put back from the copies made before the map step. The weather step near the end reads the
    // rain values from state again.
    state->npcListFile = npcListName;
    state->objectListFile = objectListName;
    state->rainShow = rainShow;
    state->rainFile = rainFile;

    // Collects the parts that were replaced and written back, for the one notice shown at the end.
    ScriptLoading::RestoreRepairs repairs;
    if (Traps* traps = world.traps()) {
        // The trap reader takes a missing table for an empty one; a save
        // without one gets the pack's template instead.
        std::string reason;
        bool trapsRead = false;
        if (!File::exists(SaveFileManager::currentSaveRoot() + "traps.ini"))
            reason = "traps.ini is missing";
        else
            trapsRead = traps->loadFromSaveFolder(&reason);
        if (!trapsRead) {
            logMessage("ScriptAPI: ignored incompatible trap data: %s\n", reason.c_str());
            std::string templateReason;
            // Three levels: the save's own table, the initial template, and an empty table when
            // even that cannot be read. Whichever is used is saved at once, and only a failed save
            // stops the load.
            if (!traps->loadInitialTemplate(&templateReason)) {
                logMessage("ScriptAPI: initial trap template unavailable; using an empty trap table: %s\n",
                           templateReason.c_str());
                traps->reset();
            }
            if (!traps->save())
                return stop("无法修复损坏的机关数据");
            repairs.add(ScriptLoading::RestoredPart::Traps);
        }
    }

    // The old world's effects go before any character is restored; the saved ones are read after
    // both lists are in.
    if (const auto& effects = world.effectManager())
        effects->freeResource();

    if (VariableList* variables = world.variableList()) {
        std::string reason;
        if (!variables->load(&reason)) {
            logMessage("ScriptAPI: ignored incompatible variable data: %s\n", reason.c_str());
            // An empty list of exceptions clears every variable, so no value of the previous game
            // reaches the loaded one.
            variables->clearAllExcept({});
            if (!variables->save())
                return stop("无法修复损坏的变量数据");
            repairs.add(ScriptLoading::RestoredPart::Variables);
        }
    }

    // The memo is optional: it can ask for a rewrite even after a successful load, and a failed
    // write is logged without stopping the load or adding to the notice.
    if (Memo* memo = world.memo()) {
        bool rewrite = false;
        if (!memo->load(true, &rewrite)) {
            logMessage("ScriptAPI: ignored unreadable optional memo data\n");
            memo->clear();
            rewrite = true;
        }
        if (rewrite && !memo->save())
            logMessage("ScriptAPI: could not normalize optional memo data\n");
    }

    // The saved character number names the player, magic, goods and
    // partner files, and the files the next save writes.
    const std::int32_t characterIndex = state->playerCharacterIndex;
    world.setCurrentPlayerIndex(characterIndex);
    if (const std::shared_ptr<Player>& player = world.player()) {
        std::string reason;
        // Unlike the other parts, a player has no empty form to fall back on. If the template
        // cannot be read either, the load stops.
        if (!player->loadSave(characterIndex, &reason)) {
            logMessage("ScriptAPI: incompatible player data; loading the initial template: %s\n", reason.c_str());
            std::string templateReason;
            if (!player->loadSaveTemplate(characterIndex, &templateReason))
                return stop("玩家数据损坏，初始模板也无法读取：" + templateReason);
            if (const auto& map = world.map()) {
                // The template's tile need not be walkable on the map that was just loaded, so the
                // player is set on the nearest one that is, with no action pending and no offset
                // from the tile.
                const TileCoord tile = map->findNearestWalkableTile(player->tile());
                player->stopAndClearNextAction();
                player->moveToTile(tile, false, false);
                player->setOffset({0.0F, 0.0F}, false);
            }
            player->visible = 1;
            // Saved after the move, so the repaired file holds the corrected position.
            if (!player->save(characterIndex))
                return stop("无法修复损坏的玩家数据");
            repairs.add(ScriptLoading::RestoredPart::Player);
        }
    }
    if (!proceed())
        return false;

    if (MagicManager* magics = world.magicManager()) {
        std::string reason;
        if (!magics->loadList(characterIndex, &reason)) {
            logMessage("ScriptAPI: ignored incompatible magic data: %s\n", reason.c_str());
            // Forgets the lists and with them every experience receiver.
            magics->clearForWorldLoad();
            if (!magics->saveList(characterIndex))
                return stop("无法修复损坏的武功数据");
            repairs.add(ScriptLoading::RestoredPart::Magic);
        }
    }
    if (GoodsManager* goods = world.goodsManager()) {
        std::string reason;
        if (!goods->loadList(characterIndex, &reason)) {
            logMessage("ScriptAPI: ignored incompatible goods data: %s\n", reason.c_str());
            // The goods are emptied before the write-back, so a half-read list is not saved as if
            // it were whole.
            goods->clearAll(false);
            if (!goods->saveList(characterIndex))
                return stop("无法修复损坏的物品数据");
            repairs.add(ScriptLoading::RestoredPart::Goods);
        }
    }
    if (!proceed())
        return false;

    // Partners are restored before the NPC list, whose load replaces the characters of the world.
    if (PartnerManager* partners = world.partnerManager()) {
        std::string reason;
        if (!partners->load(characterIndex, &reason)) {
            logMessage("ScriptAPI: ignored incompatible partner data: %s\n", reason.c_str());
            partners->reset();
            if (!partners->save(characterIndex))
                return stop("无法修复损坏的伙伴数据");
            repairs.add(ScriptLoading::RestoredPart::Partners);
        }
    }

    // The lambdas below capture by reference. That holds because list and the manager pointer both
    // live to the end of this block and restoreList calls them right here.
    if (const std::shared_ptr<NPCManager> npcs = world.npcManager()) {
        ListRestore list;
        list.name = npcListName;
        list.needsRewrite = callbacks.npcListNeedsRewrite;
        list.compatible = compatibleNpcList;
        list.loader = callbacks.npcLoader;
        list.readFile = [&](const std::string& name) { return npcs->loadNpcList(name, true, {}, check, false); };
        list.readEmpty = [&](const std::string& name) {
            // The check goes along here too, so even the empty replacement can be cancelled.
            return npcs->loadNpcListFromBytes(name, kEmptyListDocument, true, {}, check);
        };
        list.write = [&](const std::string& name) { return npcs->saveNpcList(name); };
        list.placeholder = kEmptyNpcListName;
        list.missingLog = "ScriptAPI: compatible save is missing NPC list %s; loading an empty list\n";
        list.ignoredLog = "ScriptAPI: ignored incompatible NPC list %s; loading an empty list\n";
        list.emptyFailedText = "兼容的空 NPC 清单提交失败";
        list.writeFailedText = "无法修复损坏的 NPC 清单";
        // Stopped needs no text of its own here: restoreList has set the error already, or left it
        // unset for a cancellation.
        const ListOutcome outcome = restoreList(list, check, world);
        if (outcome == ListOutcome::Stopped)
            return false;
        if (outcome == ListOutcome::Repaired)
            repairs.add(ScriptLoading::RestoredPart::NpcList);
    }
    // The same steps for objects, after the characters. The empty list goes through the exact
    // reader, as its document is known to be well formed.
    if (const std::shared_ptr<ObjectManager> objects = world.objectManager()) {
        ListRestore list;
        list.name = objectListName;
        list.needsRewrite = callbacks.objectListNeedsRewrite;
        list.compatible = compatibleObjectList;
        list.loader = callbacks.objectLoader;
        list.readFile = [&](const std::string& name) { return objects->loadObjectList(name, {}, check, false); };
        list.readEmpty = [&](const std::string& name) {
            return objects->loadExactObjectListFromBytes(name, kEmptyListDocument, {}, check);
        };
        list.write = [&](const std::string& name) { return objects->saveObjectList(name); };
        list.placeholder = kEmptyObjectListName;
        list.missingLog = "ScriptAPI: compatible save is missing object list %s; loading an empty list\n";
        list.ignoredLog = "ScriptAPI: ignored incompatible object list %s; loading an empty list\n";
        list.emptyFailedText = "兼容的空物件清单提交失败";
        list.writeFailedText = "无法修复损坏的物件清单";
        const ListOutcome outcome = restoreList(list, check, world);
        if (outcome == ListOutcome::Stopped)
            return false;
        if (outcome == ListOutcome::Repaired)
            repairs.add(ScriptLoading::RestoredPart::ObjectList);
    }
    if (!proceed())
        return false;

    if (const auto& effects = world.effectManager()) {
        // Read once the characters and objects are in. On failure the manager's present contents
        // are written out as the new file, and the manager was emptied further up.
        if (!effects->loadProjIni()) {
            if (!effects->saveProjIni())
                return stop("无法修复损坏的特效数据");
            repairs.add(ScriptLoading::RestoredPart::Effects);
        }
    }
    if (const auto& map = world.map(); map && map->hasMap())
        map->rebuildOccupancy();

    const std::shared_ptr<Weather>& weather = world.weather();
    // The old weather is cleared before any saved value is applied; the brightness, snow and rain
    // of the save come afterwards.
    if (weather)
        weather->clear();
    world.closeAllMenus();
    world.readGameIniSections();
    if (!proceed())
        return false;
    if (weather)
        weather->setFadeLum(state->fadeLum);
    // Ends the pause set at the start. By now the characters are in place and the game.ini
    // sections are read, so no time passes on a half-restored world.
    world.worldElement().pauseTime(false);
    playMusic(state->musicFile);
    if (!proceed())
        return false;

    if (weather) {
        weather->showSnow(state->snowShow);
        // Uses the values put back after the map commit. With a rain file "r.ini" this calls
        // setWeather(5, "r.ini"), with an empty one setWeather(3, ""); with rainShow off neither
        // is called and the weather stays cleared.
        if (state->rainShow) {
            if (!state->rainFile.empty())
                weather->setWeather(5, state->rainFile);
            else
                weather->setWeather(3, "");
        }
        weather->setMainLum(state->mainLum);
        weather->setMapTime(state->mapTime);
    }
    if (const auto& menus = world.menuController()) {
        // The bars and open menus are rebuilt last because they show the player, goods and magic
        // restored above.
        menus->rebuildHudBars();
        menus->refreshOpenMenus();
    }

    centerCamera(false);
    const std::shared_ptr<Camera>& camera = world.camera();
    if (camera) {
        camera->snapToPlayer();
        // Zeroed after the snap, so no scroll distance from the old position is left over.
        camera->lastScroll = {};
    }
    if (const auto& map = world.map(); map && camera && engine_) {
        int width = 0;
        int height = 0;
        engine_->getLogicalSize(width, height);
        // Needs the camera at its final tile, since the warm-up covers the tiles visible from
        // there. A false can mean a cancellation, which fails the load, or an incomplete warm-up,
        // which is only logged. This is the last point where the load can be cancelled.
        if (!map->prewarmTileFrames(width, height, camera->tile(), check, Map::kPrewarmBatch)) {
            if (!proceed())
                return false;
            logMessage("ScriptAPI: visible map texture warm-up was incomplete; continuing load\n");
        }
    }

    // One notice names all repaired parts together, and a load without repairs shows none.
    if (!repairs.empty())
        world.showTimedNotice(repairs.noticeText());
    return true;
}

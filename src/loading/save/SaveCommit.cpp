// The save commit: the live world is written into "save\game\" file by file
// and only a complete current save is copied into a slot, by the file
// layer's transactional folder copy. An interrupted or failed save therefore
// leaves every slot as it was.
#include "loading/WorldLoading.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "platform/files/directories/DirectoryFileListing.h"
#include "platform/files/writing/FolderFlushBatch.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/routing/ResourcePath.h"
#include "platform/tasks/ContinueCallback.h"
#include "platform/text/PathParts.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "save/folders/SaveFileNames.h"
#include "save/folders/SaveRoot.h"
#include "save/folders/SlotCopies.h"
#include "save/folders/SlotLimits.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/state/Memo.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start)
{
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Whether the list writer saves this character into the NPC list: partners
// (Kind 3) go into the partner file, Kind 2 and magic summons are not saved.
bool isListedCharacter(const std::shared_ptr<NPC>& npc)
{
    return npc && !npc->isSummoned && npc->Kind != 2 && npc->Kind != 3;
}

// "game.ini" in one write: the world state read back as from its own file,
// with the game manager's sections (the countdown, the parallel scripts)
// added, the bytes that writing the state and then adding the sections to
// the file would leave.
bool writeGameIni(const Global& state, LiveWorld& world)
{
    const std::string stateText = state.gameStateDocument().toText();
    INIReader document = INIReader::fromText(stateText.c_str());
    world.addGameIniSections(document);
    return document.saveToFile(SaveFileManager::currentSaveRoot() + "game.ini");
}

}  // namespace

std::string WorldLoading::uniqueRuntimeListName(const std::string& prefix, const std::string& suffix,
                                               std::vector<std::string>& usedNames) const
{
    if (usedNames.empty()) {
        usedNames = File::listDirectoryFiles(saveGameFolder);
        if (const Global* live = game_ ? game_->global() : nullptr) {
            usedNames.push_back(live->npcListFile);
            usedNames.push_back(live->objectListFile);
        }
    }
    // There are more candidates than used names, so this ends.
    for (std::size_t n = 0;; ++n) {
        std::string candidate = prefix + std::to_string(n) + suffix;
        bool taken = false;
        for (const std::string& used : usedNames) {
            if (!SaveFileManager::namesDiffer(used, candidate)) {
                taken = true;
                break;
            }
        }
        if (!taken) {
            usedNames.push_back(candidate);
            return candidate;
        }
    }
}

bool WorldLoading::publishCurrentSave(Global& state, const std::function<bool()>& shouldContinue)
{
    const NormalizedRelativePath mapPath = normalizeRelativeResourcePath(state.mapName);
    if (mapPath.status != RelativePathStatus::Ok || !File::exists("map\\" + state.mapName)) {
        logMessage("GameManager: refusing to publish a save with an unavailable map %s\n", state.mapName.c_str());
        return false;
    }
    LiveWorld& world = *game_;
    const Global* live = world.global();
    const std::string liveNpcList = live ? live->npcListFile : std::string();
    const std::string liveObjectList = live ? live->objectListFile : std::string();
    const auto allowed = [](const std::string& fileName) {
        return fileName.empty() || SaveFileManager::isAllowedSaveFileName(fileName);
    };
    if (!allowed(liveNpcList) || !allowed(liveObjectList) ||
        !SaveFileManager::namesDiffer(liveNpcList, liveObjectList)) {
        logMessage("GameManager: refusing to publish unsafe or colliding entity list names npc=%s object=%s\n",
                   liveNpcList.c_str(), liveObjectList.c_str());
        return false;
    }

    std::vector<std::string> usedNames;
    if (state.npcListFile.empty() && world.npcManager()) {
        for (const std::shared_ptr<NPC>& npc : world.npcManager()->npcs()) {
            if (isListedCharacter(npc)) {
                state.npcListFile = uniqueRuntimeListName("runtime-npcs-", ".npc", usedNames);
                break;
            }
        }
    }
    if (state.objectListFile.empty() && world.objectManager() && !world.objectManager()->objects().empty())
        state.objectListFile = uniqueRuntimeListName("runtime-objects-", ".obj", usedNames);

    std::optional<SaveFileManager::ScopedSaveRoot> root(std::in_place, saveGameFolder);
    if (!root->isActive())
        return false;
    // The files are staged as they are written and flushed all at once at
    // the end, each before its rename; the folder once, after the last
    // rename and before the slot copy reads the files.
    FolderFlushBatch folderFlushes(FolderFlushBatch::Files::Staged);

    const std::int32_t characterIndex = world.currentPlayerIndex();
    if (world.partnerManager() && !world.partnerManager()->save(characterIndex)) {
        saveRefusal_ = world.partnerManager()->saveRefusal();
        return false;
    }

    bool ok = writeGameIni(state, world);
    ok = (world.variableList() ? world.variableList()->save() : true) && ok;
    ok = (world.memo() ? world.memo()->save() : true) && ok;
    ok = (world.traps() ? world.traps()->save() : true) && ok;
    if (!GameLoading::askToContinue(shouldContinue))
        return false;

    if (world.player() && !world.player()->save(characterIndex)) {
        ok = false;
        saveRefusal_ = world.player()->saveRefusal();
    }
    if (!GameLoading::askToContinue(shouldContinue))
        return false;

    if (world.magicManager())
        ok = world.magicManager()->saveList(characterIndex) && ok;
    if (world.goodsManager())
        ok = world.goodsManager()->saveList(characterIndex) && ok;
    if (!GameLoading::askToContinue(shouldContinue))
        return false;

    if (world.npcManager() && !state.npcListFile.empty())
        ok = world.npcManager()->saveNpcList(state.npcListFile) && ok;
    if (world.objectManager() && !state.objectListFile.empty())
        ok = world.objectManager()->saveObjectList(state.objectListFile) && ok;
    if (!GameLoading::askToContinue(shouldContinue))
        return false;

    if (world.effectManager())
        ok = world.effectManager()->saveProjIni() && ok;
    if (!ok)
        return false;
    if (!folderFlushes.publishFiles()) {
        logMessage("GameManager: the current save's files could not be flushed and renamed\n");
        return false;
    }
    if (!folderFlushes.flush())
        logMessage("GameManager: the current save folder could not be flushed\n");
    root.reset();
    return GameLoading::askToContinue(shouldContinue);
}

bool WorldLoading::saveGame(std::int32_t slot, const std::function<bool()>& shouldContinue, std::string* reason)
{
    if (reason)
        reason->clear();
    if (slot > 9)
        return false;
    if (!game_ || !game_->worldElement().engine || !Engine::isMainThread()) {
        logMessage("GameManager: save commit must run on the SDL main thread\n");
        return false;
    }
    const Clock::time_point start = Clock::now();
    std::lock_guard<std::recursive_mutex> saveLock(SaveFileManager::saveMutex());
    Global* live = game_->global();
    if (!GameLoading::askToContinue(shouldContinue) || !live)
        return false;

    Global state = *live;
    saveRefusal_.clear();
    if (!publishCurrentSave(state, shouldContinue)) {
        logMessage("GameManager: current save writing failed; slot copy skipped\n");
        if (reason)
            *reason = saveRefusal_;
        return false;
    }
    const long long writeCurrentMs = millisecondsSince(start);
    logMessage("Save timing: slot=%d phase=%s elapsed_ms=%lld total_ms=%lld\n", slot, "write-current",
               writeCurrentMs, writeCurrentMs);
    const Clock::time_point slotStart = Clock::now();
    std::swap(live->npcListFile, state.npcListFile);
    std::swap(live->objectListFile, state.objectListFile);
    if (slot == 0)
        return true;

    // A current save the load copy would refuse must not replace a slot
    // that still loads.
    if (!SaveFileManager::fitsLoadCopyLimits(saveGameFolder)) {
        logMessage("GameManager: current save exceeds the load limits; slot copy skipped\n");
        if (reason)
            *reason = "存档失败：存档超出读档上限，原档位已保留";
        return false;
    }
    const auto isCancelled = [&shouldContinue] {
        return !GameLoading::askToContinue(shouldContinue);
    };
    const bool copied = slot < 0 ? SaveFileManager::directSaveToAutoSlot(isCancelled)
                                 : SaveFileManager::directSaveToSlot(slot, isCancelled);
    logMessage("Save timing: slot=%d phase=%s elapsed_ms=%lld total_ms=%lld\n", slot, "write-slot",
               millisecondsSince(slotStart), millisecondsSince(start));
    return copied;
}

// Emptying the live world before a saved game replaces it, and after a
// commit that left it half changed. The steps run in groups: a group that
// fails stops there, is logged and the next group still runs, so a broken
// memo cannot keep the old characters and map alive under the new save.
#include "loading/WorldLoading.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "effects/EffectManager.h"
#include "magic/manager/MagicManager.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"
#include "world/LiveWorldSteps.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Memo.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <exception>

namespace {

// Only a std::exception is swallowed: a Lua error unwinding through here
// belongs to the script that runs.
template <typename Steps>
void runWorldClearGroup(const char* group, Steps&& steps)
{
    try {
        steps();
    } catch (const std::exception& error) {
        logMessage("ScriptAPI: clearing the world for a load failed in %s: %s\n", group, error.what());
    }
}

}  // namespace

void WorldLoading::clearWorldForLoad()
{
    if (!game_)
        return;
    LiveWorld& world = *game_;
    runWorldClearGroup("the rain", [&] { stopScriptedRain(*game_); });
    runWorldClearGroup("the effects", [&] {
        if (const auto& effects = world.effectManager())
            effects->freeResource();
    });
    runWorldClearGroup("the partners", [&] {
        if (PartnerManager* partners = world.partnerManager())
            partners->reset();
    });
    runWorldClearGroup("the magics and goods", [&] {
        if (MagicManager* magics = world.magicManager())
            magics->clearForWorldLoad();
        if (GoodsManager* goods = world.goodsManager())
            goods->clearAll(false);
    });
    runWorldClearGroup("the memo, variables and traps", [&] {
        if (Memo* memo = world.memo())
            memo->clear();
        if (VariableList* variables = world.variableList())
            variables->clearAllExcept({});
        if (Traps* traps = world.traps())
            traps->reset();
    });
    runWorldClearGroup("the player", [&] {
        if (const auto& player = world.player()) {
            player->freeResource();
            player->visible = 0;
        }
    });
    runWorldClearGroup("the characters", [&] {
        if (const auto& npcs = world.npcManager())
            npcs->freeResource();
    });
    runWorldClearGroup("the objects", [&] {
        if (const auto& objects = world.objectManager())
            objects->freeResource();
    });
    runWorldClearGroup("the map", [&] {
        if (const auto& map = world.map())
            map->freeResource();
    });
    runWorldClearGroup("the names and references", [&] {
        if (Global* state = world.global()) {
            // The map name is also the current map's name.
            state->mapName.clear();
            state->npcListFile.clear();
            state->objectListFile.clear();
        }
        world.forgetCurrentScriptTargets();
        if (const auto& camera = world.camera()) {
            camera->followPlayer = false;
            camera->followTarget.reset();
        }
        if (const auto& npcs = world.npcManager())
            npcs->clearHoverFlags();
        if (const auto& objects = world.objectManager())
            objects->clearHoverFlags();
    });
}

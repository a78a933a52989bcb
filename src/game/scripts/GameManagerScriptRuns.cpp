// The run operations of the dispatched scripts: a character's, a scene
// object's, a used item's, a target's and a trap's script. Each runs at once
// when no dispatched script runs, and otherwise becomes a request that the
// per-frame drain (or, for target scripts, the end of the running script)
// runs later.
#include "game/GameManager.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "effects/EffectManager.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "world/camera/Camera.h"
#include "world/state/Traps.h"

#include <utility>

namespace {

// Clears the dispatch flags when the run ends, however it ends.
class DispatchedRunFlags {
public:
    DispatchedRunFlags(bool& running, std::int32_t& kind) : running_(running), kind_(kind) {}
    ~DispatchedRunFlags()
    {
        running_ = false;
        kind_ = 0;
    }
    DispatchedRunFlags(const DispatchedRunFlags&) = delete;
    DispatchedRunFlags& operator=(const DispatchedRunFlags&) = delete;

private:
    bool& running_;
    std::int32_t& kind_;
};

}  // namespace

void GameManager::dropPlayerQueuedAction()
{
    if (!player_)
        return;
    player_->nextAction.reset();
    player_->clearPendingInteraction();
}

void GameManager::haltPlayerForScript()
{
    dropPlayerQueuedAction();
    // A jump in flight lands first; the script starts with the player on
    // the ground either way.
    if (player_ && !(player_->isJumping() && player_->jumpPhase == 1))
        player_->stand();
}

template <typename Run>
void GameManager::runDispatched(std::int32_t kind, Run&& run)
{
    scriptRunning_ = true;
    // Effects already in the air hurt nobody while the story runs.
    if (kind != ScriptRequest::TargetScript && effectManager_)
        effectManager_->clearAllEffectDamage();
    currentScriptKind_ = kind;
    const DispatchedRunFlags resetAfterRun(scriptRunning_, currentScriptKind_);
    run();
}

void GameManager::afterDispatchedRun()
{
    if (camera_)
        camera_->followPlayer = true;
    runPendingTargetScript();
}

// The character's and the object's run look alike but drop an empty script
// at different moments, and stay apart for it: a character's request is
// queued as asked and its script (the given one, else its ScriptFile) is
// looked up when it runs, so a ScriptFile set meanwhile counts; an object
// with no script queues nothing at all.
void GameManager::runNpcScript(const std::shared_ptr<NPC>& character, const std::string& script,
                               bool cancelPlayerAction)
{
    if (cancelPlayerAction)
        dropPlayerQueuedAction();
    if (scriptRunning_) {
        ScriptRequest request;
        request.kind = ScriptRequest::NpcScript;
        request.npc = character;
        request.script = script;
        request.cancelPlayerAction = cancelPlayerAction;
        enqueueScriptRequest(request);
        return;
    }
    if (character && npcManager_ && npcManager_->isActiveNpc(character)) {
        const std::string file = script.empty() ? character->ScriptFile : script;
        if (!file.empty()) {
            currentScriptNpc_ = character;
            runDispatched(ScriptRequest::NpcScript, [&] { runScriptForCurrentMap(file); });
        }
    }
    currentScriptNpc_.reset();
    afterDispatchedRun();
}

void GameManager::runObjectScript(const std::shared_ptr<Object>& object, const std::string& script,
                                  bool cancelPlayerAction)
{
    if (cancelPlayerAction)
        dropPlayerQueuedAction();
    const std::string file = script.empty() && object ? object->ScriptFile : script;
    if (file.empty())
        return;
    if (scriptRunning_) {
        ScriptRequest request;
        request.kind = ScriptRequest::ObjectScript;
        request.object = object;
        request.script = script;
        request.cancelPlayerAction = cancelPlayerAction;
        enqueueScriptRequest(request);
        return;
    }
    if (object && objectManager_ && objectManager_->containsObject(object)) {
        currentScriptObject_ = object;
        runDispatched(ScriptRequest::ObjectScript, [&] { runScriptForCurrentMap(file); });
    }
    currentScriptObject_.reset();
    afterDispatchedRun();
}

void GameManager::runGoodsScript(const std::shared_ptr<Goods>& goods)
{
    haltPlayerForScript();
    if (scriptRunning_) {
        ScriptRequest request;
        request.kind = ScriptRequest::GoodsScript;
        request.goods = goods;
        enqueueScriptRequest(request);
        return;
    }
    if (goods) {
        currentScriptGoods_ = goods;
        runDispatched(ScriptRequest::GoodsScript, [&] { runScriptForCurrentMap(goods->script); });
    }
    currentScriptGoods_.reset();
    afterDispatchedRun();
}

void GameManager::runTargetScript(const std::shared_ptr<NPC>& target, const std::string& script,
                                  const std::string& map)
{
    if (script.empty())
        return;
    dropPlayerQueuedAction();
    if (scriptRunning_) {
        pendingTargetScripts_.push_back({target, script, map});
        return;
    }
    if (target) {
        if (npcManager_ && npcManager_->isActiveNpc(target))
            currentScriptNpc_ = target;
        else
            currentScriptNpc_.reset();
        runDispatched(ScriptRequest::TargetScript, [&] { runScriptForMap(script, map); });
    }
    currentScriptNpc_.reset();
    afterDispatchedRun();
}

void GameManager::runTrapScript(std::int32_t index)
{
    if (!Traps::isValidIndex(index)) {
        logMessage("GameManager::runTrapScript ignored invalid trap index %d\n", index);
        return;
    }
    ScriptRequest request;
    request.kind = ScriptRequest::TrapScript;
    request.map = currentMapName();
    request.trapIndex = index;
    if (traps_)
        request.script = traps_->get(request.map, index);
    if (request.script.empty() || traps_->isIgnored(index))
        return;
    // The trap fires once, until a map or save load re-arms it.
    traps_->ignore(index);
    haltPlayerForScript();
    if (isScriptInProgress())
        enqueueScriptRequest(request);
    else
        runQueuedTrapScript(request);
}

void GameManager::runQueuedTrapScript(const ScriptRequest& request)
{
    runDispatched(ScriptRequest::TrapScript, [&] { runScriptForMap(request.script, request.map); });
    afterDispatchedRun();
}

void GameManager::runPendingTargetScript()
{
    if (runPlayerDeathScript())
        return;
    if (pendingTargetScripts_.empty())
        return;
    PendingTargetScript next = std::move(pendingTargetScripts_.front());
    pendingTargetScripts_.erase(pendingTargetScripts_.begin());
    runTargetScript(next.target, next.script, next.map);
}

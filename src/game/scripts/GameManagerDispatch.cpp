// The script request queue of the game manager and its per-frame drain, and
// the player's death script, which cuts through both.
#include "game/GameManager.h"

#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "script/Script.h"
#include "script/api/ScriptLookup.h"

#include <algorithm>
#include <utility>

bool GameManager::isScriptInProgress() const
{
    return scriptRunning_ || (script_ && script_->isRunning());
}

bool GameManager::enqueueScriptRequest(const ScriptRequest& request)
{
    return scriptRequests_.enqueue(request);
}

void GameManager::clearParallelScriptRequests()
{
    scriptRequests_.clearParallel();
}

bool GameManager::hasPendingTrapScript()
{
    return scriptRequests_.hasTrapRequest() || (player_ && player_->hasPendingTrapCheck());
}

bool GameManager::runPlayerDeathScript()
{
    if (!player_ || (player_->flags & NPCFlags::DeathScriptPending) == 0)
        return false;
    player_->flags &= ~NPCFlags::DeathScriptPending;
    ++deathScriptSerial_;
    player_->cancelNextAction(false, false);
    player_->cancelPendingTrapCheck();
    // Nothing that was waiting belongs to the story after the death.
    pendingTargetScripts_.clear();
    scriptRequests_.clear();
    runTargetScript(player_, player_->DeathScript, currentMapName());
    return true;
}

void GameManager::drainScriptRequests()
{
    if (runPlayerDeathScript())
        return;
    const std::uint64_t deaths = deathScriptSerial_;
    std::vector<ScriptRequest> batch = scriptRequests_.takeAll();
    if (batch.empty())
        return;
    std::int64_t trapsLeft = std::count_if(batch.begin(), batch.end(),
                                           [](const ScriptRequest& r) { return r.kind == ScriptRequest::TrapScript; });
    const std::uint64_t delta = frameDelta();
    std::vector<ScriptRequest> putBack;
    bool stopped = false;
    for (ScriptRequest& request : batch) {
        if (request.delayMs > 0) {
            if (delta < request.delayMs) {
                request.delayMs -= delta;
                putBack.push_back(std::move(request));
                continue;
            }
            request.delayMs = 0;
        }
        if (request.kind != ScriptRequest::TrapScript) {
            runRequest(request);
        } else if (isScriptInProgress()) {
            putBack.push_back(std::move(request));
        } else {
            // Counted as in flight until it has run.
            if (!request.script.empty())
                runQueuedTrapScript(request);
            else
                runTrapScript(request.trapIndex);
            scriptRequests_.finishTrapRequests(1);
            --trapsLeft;
        }
        // A death during the run discards the rest of the batch.
        if (deathScriptSerial_ != deaths || runPlayerDeathScript()) {
            stopped = true;
            break;
        }
    }
    if (!stopped && !putBack.empty())
        scriptRequests_.mergePutBack(std::move(putBack));
    // Put back (now queued again) or discarded: no longer in flight.
    scriptRequests_.finishTrapRequests(trapsLeft);
}

void GameManager::runRequest(const ScriptRequest& request)
{
    switch (request.kind) {
    case ScriptRequest::Parallel:
        // A parallel script runs as it is, inside whatever else runs.
        ScriptLookup::runScript(*this, request.script, request.map.empty() ? currentMapName() : request.map,
                                request.parentExecutionId, request.parallel);
        break;
    case ScriptRequest::NpcScript:
        runNpcScript(request.npc, request.script, request.cancelPlayerAction);
        break;
    case ScriptRequest::TargetScript:
        runTargetScript(request.npc, request.script, request.map);
        break;
    case ScriptRequest::ObjectScript:
        runObjectScript(request.object, request.script, request.cancelPlayerAction);
        break;
    case ScriptRequest::GoodsScript:
        runGoodsScript(request.goods);
        break;
    default:
        break;
    }
}

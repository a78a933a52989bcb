// The commands that hold a script (Sleep), that start other scripts later
// or elsewhere (parallel, timer and click scripts) and that pick one of two
// scripts at random.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "resources/profile/GameProfile.h"
#include "save/gameini/TimerState.h"
#include "script/ScopeGuard.h"
#include "script/Script.h"
#include "script/ScriptRequest.h"
#include "script/api/InputPause.h"
#include "script/api/waiting/ScriptSleep.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <memory>

void ScriptAPI::sleep(std::int64_t milliseconds)
{
    if (milliseconds < 1)
        return;
    const ScopeGuard input = pauseWorldInput(*game_);
    auto wait = std::make_shared<ScriptSleep>(milliseconds);
    game_->worldElement().addChild(wait);
    // A quit or a script error must not leave the element in the world.
    const ScopeGuard detach([this, &wait] { game_->worldElement().removeChild(wait); });
    wait->resetTime();
    wait->run();
}

void ScriptAPI::runParallelScript(const std::string& name, std::int64_t delayMs)
{
    if (isEmptyScriptName(name))
        return;
    ScriptRequest request;
    request.kind = ScriptRequest::Parallel;
    request.script = name;
    request.map = game_->currentMapName();
    request.delayMs = static_cast<std::uint64_t>(std::max<std::int64_t>(delayMs, 0));
    const Script* host = game_->script();
    request.parentExecutionId = host ? host->currentExecutionId() : 0;
    request.parallel = true;
    // A full queue drops the request; the story goes on without a sign.
    game_->enqueueScriptRequest(request);
}

void ScriptAPI::setTimerScript(std::int32_t triggerSecond, const std::string& name)
{
    if (triggerSecond < 0 || isEmptyScriptName(name))
        return;
    TimerState& countdown = game_->timerState();
    countdown.triggerTime = triggerSecond;
    countdown.timerScript = name;
    countdown.isScriptSet = true;
}

void ScriptAPI::setNpcClickScript(const std::string& characterName, const std::string& scriptName)
{
    // The later game's characters have no click scripts: the script starts
    // as a parallel one instead, whoever was named.
    const Global* global = game_->global();
    if (global && global->npcActionProfile == NpcActionProfile::Lorun) {
        runParallelScript(scriptName, 0);
        return;
    }
    const std::shared_ptr<NPCManager>& npcs = game_->npcManager();
    if (!npcs)
        return;
    const NPCManager::NpcList found = npcs->findNpcsByName(characterName);
    if (!found.empty() && found.front())
        found.front()->ScriptFile = scriptName;
}

std::int32_t ScriptAPI::randRun(const std::string& variable, const std::string& first, const std::string& second)
{
    // A value of v picks the first script with the chance (v + 1) / 100:
    // 99 and above always, below 0 never.
    const std::int32_t weight = getVar(variable);
    const std::int32_t draw = Engine::getRandomInt(0, 99);
    const std::string& chosen = weight >= draw ? first : second;
    if (chosen.empty())
        return 0;
    return runScriptFromCommand(chosen);
}

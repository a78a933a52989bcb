// The commands that hold a script (Sleep), that start other scripts later
// or elsewhere (parallel, timer and click scripts) and that pick one of two
// scripts at random.
#include "script/api/waiting/WaitingOperations.h"

#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "platform/tasks/ScopeGuard.h"
#include "resources/profile/GameProfile.h"
#include "save/gameini/TimerState.h"
#include "script/Script.h"
#include "script/ScriptRequest.h"
#include "script/api/InputPause.h"
#include "script/api/ScriptLookup.h"
#include "script/api/ScriptVariables.h"
#include "script/api/waiting/ScriptSleep.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <memory>

void WaitingOperations::sleep(LiveWorld& world, std::int64_t milliseconds)
{
    if (milliseconds < 1)
        return;
    const ScopeGuard input = pauseWorldInput(world);
    auto wait = std::make_shared<ScriptSleep>(milliseconds);
    world.worldElement().addChild(wait);
    // A quit or a script error must not leave the element in the world.
    const ScopeGuard detach([&world, &wait] { world.worldElement().removeChild(wait); });
    wait->resetTime();
    wait->run();
}

void WaitingOperations::runParallelScript(LiveWorld& world, const std::string& name, std::int64_t delayMs)
{
    if (ScriptLookup::isEmptyScriptName(name))
        return;
    ScriptRequest request;
    request.kind = ScriptRequest::Parallel;
    request.script = name;
    request.map = world.currentMapName();
    request.delayMs = static_cast<std::uint64_t>(std::max<std::int64_t>(delayMs, 0));
    const Script* host = world.script();
    request.parentExecutionId = host ? host->currentExecutionId() : 0;
    request.parallel = true;
    // A full queue drops the request; the story goes on without a sign.
    world.enqueueScriptRequest(request);
}

void WaitingOperations::setTimerScript(LiveWorld& world, std::int32_t triggerSecond, const std::string& name)
{
    if (triggerSecond < 0 || ScriptLookup::isEmptyScriptName(name))
        return;
    TimerState& countdown = world.timerState();
    countdown.triggerTime = triggerSecond;
    countdown.timerScript = name;
    countdown.isScriptSet = true;
}

void WaitingOperations::setNpcClickScript(LiveWorld& world, const std::string& characterName,
                                          const std::string& scriptName)
{
    // The later game's characters have no click scripts: the script starts
    // as a parallel one instead, whoever was named.
    const Global* global = world.global();
    if (global && global->npcActionProfile == NpcActionProfile::Lorun) {
        runParallelScript(world, scriptName, 0);
        return;
    }
    const std::shared_ptr<NPCManager>& npcs = world.npcManager();
    if (!npcs)
        return;
    const NPCManager::NpcList found = npcs->findNpcsByName(characterName);
    if (!found.empty() && found.front())
        found.front()->ScriptFile = scriptName;
}

std::int32_t WaitingOperations::randRun(LiveWorld& world, const std::string& variable, const std::string& first,
                                        const std::string& second)
{
    // A value of v picks the first script with the chance (v + 1) / 100:
    // 99 and above always, below 0 never.
    const std::int32_t weight = ScriptVariables::getVar(world, variable);
    const std::int32_t draw = Engine::getRandomInt(0, 99);
    const std::string& chosen = weight >= draw ? first : second;
    if (chosen.empty())
        return 0;
    return ScriptLookup::runScriptFromCommand(world, chosen);
}

#include "game/GameManager.h"

#include "npc/core/NPC.h"

#include <utility>

void GameManager::runNpcScript(const std::shared_ptr<NPC>& character, const std::string& script, bool)
{
    if (!character || !npcScriptRunner_)
        return;
    const std::string& file = script.empty() ? character->ScriptFile : script;
    // The flag of an enclosing run stays as it was afterwards.
    const bool wasRunning = std::exchange(scriptRunning_, true);
    const std::int32_t outerKind = std::exchange(currentScriptKind_, 2);
    std::weak_ptr<NPC> outerNpc = std::exchange(currentScriptNpc_, character);
    // A copy: the script may install another runner.
    const NpcScriptRunner runner = npcScriptRunner_;
    runner(character, file);
    scriptRunning_ = wasRunning;
    currentScriptKind_ = outerKind;
    currentScriptNpc_ = std::move(outerNpc);
}

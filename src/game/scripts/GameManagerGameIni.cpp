// The countdown timer and the queued parallel scripts in "game.ini". The
// save root is only copied under its mutex and the request queue only
// touched under its own, so a save or a load never holds both: another
// thread holding the root while it queues a request cannot deadlock them.
#include "game/GameManager.h"

#include "menus/control/MenuController.h"
#include "platform/ini/INIReader.h"
#include "save/folders/SaveRoot.h"
#include "save/gameini/ParallelScriptState.h"
#include "world/global/RuleFiles.h"

#include <string>
#include <utility>
#include <vector>

namespace {

std::string gameIniPath()
{
    return SaveFileManager::currentSaveRoot() + "game.ini";
}

}  // namespace

bool GameManager::writeGameIniSections()
{
    const std::string path = gameIniPath();
    // A missing or unreadable file gives an empty document: the sections
    // then go into a new file.
    INIReader document = readRuleFile(path, kGameStateFileLimit);
    addGameIniSections(document);
    return document.saveToFile(path);
}

void GameManager::addGameIniSections(INIReader& document)
{
    TimerState::write(document, timer_);

    std::vector<ParallelScriptEntry> entries;
    for (const ScriptRequest& request : scriptRequests_.snapshot()) {
        if (request.kind == ScriptRequest::Parallel && !request.script.empty())
            entries.push_back({request.script, request.map, request.delayMs});
    }
    ParallelScriptState::write(document, entries);
}

void GameManager::readGameIniSections()
{
    const INIReader document = readRuleFile(gameIniPath(), kGameStateFileLimit);

    timer_ = TimerState::read(document);
    if (menuController_ && menuController_->timerMenu) {
        if (timer_.isOn) {
            menuController_->openTimerWindow(timer_.totalSecond);
            if (timer_.isHidden)
                menuController_->hideTimerWindow();
        } else {
            menuController_->closeTimerWindow();
        }
    }

    pendingTargetScripts_.clear();

    std::vector<ScriptRequest> restored;
    for (ParallelScriptEntry& entry : ParallelScriptState::read(document)) {
        ScriptRequest request;
        request.kind = ScriptRequest::Parallel;
        request.script = std::move(entry.script);
        request.map = std::move(entry.map);
        request.delayMs = entry.delayMs;
        restored.push_back(std::move(request));
    }
    scriptRequests_.replace(std::move(restored));
}

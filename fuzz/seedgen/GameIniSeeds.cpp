// Seeds of the game manager's game.ini sections, written by their own
// writers (the files a save round-trips), plus the older numbered form of
// the parallel scripts, which nothing writes any more.
#include "Seeds.h"

#include "platform/ini/INIReader.h"
#include "save/gameini/ParallelScriptState.h"
#include "save/gameini/TimerState.h"

#include <string>
#include <vector>

namespace FuzzSeeds {

void addGameIniSeeds(Corpora& corpora)
{
    TimerState timer;
    timer.isOn = true;
    timer.isHidden = true;
    timer.totalSecond = 125;
    timer.accumulatedMilliseconds = 345;
    timer.isScriptSet = true;
    timer.triggerTime = 30;
    timer.timerScript = "end.lua";

    INIReader running;
    TimerState::write(running, timer);
    ParallelScriptState::write(running, {{"a.lua", "Town", 250}, {"b.lua", "", 0}});
    corpora.addText("game_ini_sections", "running.ini", running.toText());

    INIReader stopped;
    TimerState::write(stopped, TimerState{});
    ParallelScriptState::write(stopped, {});
    corpora.addText("game_ini_sections", "stopped.ini", stopped.toText());

    std::vector<ParallelScriptEntry> many;
    for (int i = 0; i < 1024; ++i)
        many.push_back({"s" + std::to_string(i) + ".lua", i % 2 ? "Town" : "", static_cast<std::uint64_t>(i)});
    INIReader full;
    ParallelScriptState::write(full, many);
    corpora.addText("game_ini_sections", "full.ini", full.toText());

    corpora.addText("game_ini_sections", "older.ini",
                    "[ParallelScript]\r\n3=script\\map\\town\\b.lua:500\r\n1=a.lua\r\n07=./script/common/c.lua:0x10\r\n"
                    "7=d.lua\r\n1024=e.lua\r\n[Timer]\r\nIsOn=1\r\nIsHidden=1\r\nTotalSecond=0x10\r\n");
}

}  // namespace FuzzSeeds

// fuzz-links: veskara_game
// The game manager's sections of a save's "game.ini": the countdown timer
// and the queued parallel scripts, read as a load reads them. The readers
// promise a timer within its ranges (all empty when it is off) and at most
// 1024 parallel scripts, none without a script.
#include "FuzzSupport.h"
#include "platform/ini/INIReader.h"
#include "save/gameini/ParallelScriptState.h"
#include "save/gameini/TimerState.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The load parses the file's bytes up to the first NUL, as here.
    const std::string text(Fuzz::asText(data, size));
    const INIReader document = INIReader::fromText(text.c_str());

    const TimerState timer = TimerState::read(document);
    if (!timer.isOn)
        FUZZ_REQUIRE(timer == TimerState{});
    FUZZ_REQUIRE(timer.totalSecond >= 0 && timer.triggerTime >= 0);
    FUZZ_REQUIRE(timer.accumulatedMilliseconds < 1000);
    FUZZ_REQUIRE(!timer.isScriptSet || !timer.timerScript.empty());

    const std::vector<ParallelScriptEntry> entries = ParallelScriptState::read(document);
    FUZZ_REQUIRE(entries.size() <= ParallelScriptState::kMaxEntries);
    for (const ParallelScriptEntry& entry : entries)
        FUZZ_REQUIRE(!entry.script.empty());
    return 0;
}

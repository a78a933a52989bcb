#pragma once

#include <string>

namespace SampleGen {

// The sample pack's starting player, "ini/save/player0.ini": the hero on
// the first map, written with the older "Is...Disabled" switches (running
// switched off) and naming the sample player level table.
inline constexpr const char* kSamplePlayerSavePath = "ini/save/player0.ini";
// The hero's name, also the profile's player name that "#name" in texts
// stands for.
inline constexpr const char* kSamplePlayerName = "林远";
std::string samplePlayerSaveText();

}  // namespace SampleGen

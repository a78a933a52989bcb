#pragma once

#include <string>

namespace SampleGen {

// The sample pack's small player level table, "ini/level/sample-player-levels.ini":
// five levels with rising thresholds and attributes, a magic learnt at
// level 3 and an item received at level 5.
inline constexpr const char* kSamplePlayerLevelsPath = "ini/level/sample-player-levels.ini";
std::string samplePlayerLevelsText();

}  // namespace SampleGen

#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// The sample pack's flights that hold, carry or pass through characters,
// under "ini/magic/": a sticky bolt, four carrying flights (CarryUser 1 to
// 4, the fourth sweeping up the enemies beside the carried group), a bolt
// that passes through its victims, a leaping spark and a wave that hits
// every character in its way.
std::vector<SampleTextFile> sampleHoldMagicFiles();

inline constexpr const char* kSampleStickyMagic = "ini/magic/sample-sticky.ini";
inline constexpr const char* kSamplePassThroughMagic = "ini/magic/sample-pierce.ini";
inline constexpr const char* kSampleLeapMagic = "ini/magic/sample-leap.ini";
inline constexpr const char* kSampleAttackAllMagic = "ini/magic/sample-wave.ini";
// "ini/magic/sample-carry1.ini" .. "sample-carry4.ini".
std::string sampleCarryMagicPath(int carryUser);

}  // namespace SampleGen

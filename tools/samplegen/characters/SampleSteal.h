#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// The grotto's hermit carries the sample herb and the sample blade for
// thieves: his BagGoods list (mixed separators, as packs write them) and his
// Steal guard, which a player of thieving ability 1 gets past.
inline constexpr const char* kSampleThiefTarget = "隐士";
inline constexpr const char* kSampleThiefTargetBagGoods = "sample-herb.ini:50 | sample-blade.ini:20";
inline constexpr int kSampleThiefTargetSteal = 1;
// His talk script (his ScriptFile) and the two scripts that follow a pick,
// in the grotto's own script folder. The talk script sets the ability
// variable to 1 before it opens the steal window.
inline constexpr const char* kSampleThiefScriptFile = "hermit-talk.lua";
inline constexpr const char* kSampleThiefTalkScript = "script/map/grotto.map/hermit-talk.lua";
inline constexpr const char* kSampleStealSuccessScript = "script/map/grotto.map/hermit-robbed.lua";
inline constexpr const char* kSampleStealFailureScript = "script/map/grotto.map/hermit-caught.lua";
// What each of them records in a story variable (set to 1).
inline constexpr const char* kSampleStealSuccessVariable = "HermitRobbed";
inline constexpr const char* kSampleStealFailureVariable = "HermitCaughtThief";

std::vector<SampleTextFile> sampleStealFiles();

}  // namespace SampleGen

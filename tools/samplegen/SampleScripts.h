#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// The new-game script that the sample profile's [NewGame] section names,
// relative to the pack.
inline constexpr const char* kSampleNewGameScript = "script/common/newgame.lua";

// The sample pack's Lua scripts (UTF-8 Lua 5.5 source).
std::vector<SampleTextFile> sampleScriptFiles();

}  // namespace SampleGen

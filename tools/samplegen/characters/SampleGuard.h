#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The garden's guard: talking to him sends him on a round to the pond's
// bank and back to his post, where he turns to the gate and takes a fight
// stance. His character file and talk script.
inline constexpr const char* kSampleGuard = "谭护卫";
inline constexpr const char* kSampleGuardCharacter = "ini/npc/sample-guard.ini";
inline constexpr const char* kSampleGuardScript = "script/map/sample.map/guard-talk.lua";
// His post, the bank tile east of the pond he walks to, and the direction
// he faces at the end of his round.
inline constexpr int kSampleGuardPostColumn = 16;
inline constexpr int kSampleGuardPostRow = 20;
inline constexpr int kSampleGuardPondColumn = 13;
inline constexpr int kSampleGuardPondRow = 18;
inline constexpr int kSampleGuardFacing = 4;
// The pack's action number for the fight stance.
inline constexpr int kSampleGuardStanceAction = 12;

std::vector<SampleFile> sampleGuardFiles();

}  // namespace SampleGen

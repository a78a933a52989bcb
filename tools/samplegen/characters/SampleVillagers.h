#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// Two more people of the garden. The gambler offers his three games in a
// choice: big-or-small for a stake, the dice duel and fishing; the answer
// is kept in a story variable. The villager hands the player a letter to
// read in the paper reader. Their character files and talk scripts (their
// ScriptFile, in the garden's script folder).
inline constexpr const char* kSampleGambler = "赌徒吴六";
inline constexpr const char* kSampleGamblerCharacter = "ini/npc/sample-gambler.ini";
inline constexpr const char* kSampleGamblerScript = "script/map/sample.map/gambler-talk.lua";
inline constexpr const char* kSampleGameQuestion = "要不要来玩一把？";
inline constexpr const char* kSampleBetOption = "押大小";
inline constexpr const char* kSampleDiceOption = "掷骰子";
inline constexpr const char* kSampleFishOption = "钓鱼";
inline constexpr const char* kSampleLeaveOption = "下次吧";
inline constexpr const char* kSampleGameVariable = "SampleGameChoice";
inline constexpr const char* kSampleBetWonVariable = "SampleBetKept";
inline constexpr int kSampleGambleStake = 10;
inline constexpr const char* kSampleDiceTitle = "与吴六掷骰子";

inline constexpr const char* kSampleVillager = "村民老赵";
inline constexpr const char* kSampleVillagerCharacter = "ini/npc/sample-villager.ini";
inline constexpr const char* kSampleVillagerScript = "script/map/sample.map/villager-talk.lua";
inline constexpr const char* kSampleLetter = "这口池塘是第一位园丁挖的，请照看好池边的草药。";

std::vector<SampleTextFile> sampleVillagerFiles();

}  // namespace SampleGen

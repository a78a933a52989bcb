#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// Two more people of the garden. The gambler offers his three games in a
// choice: big-or-small for a stake, the dice duel and fishing; the answer
// is kept in a story variable. The villager hands the player a letter to
// read in the paper reader. Their character files and talk scripts (their
// ScriptFile, in the garden's script folder).
inline constexpr const char* kSampleGambler = "Gambler Wu";
inline constexpr const char* kSampleGamblerCharacter = "ini/npc/sample-gambler.ini";
inline constexpr const char* kSampleGamblerScript = "script/map/sample.map/gambler-talk.lua";
inline constexpr const char* kSampleGameQuestion = "Care for a game?";
inline constexpr const char* kSampleBetOption = "Big or small";
inline constexpr const char* kSampleDiceOption = "Dice duel";
inline constexpr const char* kSampleFishOption = "Fishing";
inline constexpr const char* kSampleLeaveOption = "Not now";
inline constexpr const char* kSampleGameVariable = "SampleGameChoice";
inline constexpr const char* kSampleBetWonVariable = "SampleBetKept";
inline constexpr int kSampleGambleStake = 10;
inline constexpr const char* kSampleDiceTitle = "Dice with Gambler Wu";

inline constexpr const char* kSampleVillager = "Villager Zhao";
inline constexpr const char* kSampleVillagerCharacter = "ini/npc/sample-villager.ini";
inline constexpr const char* kSampleVillagerScript = "script/map/sample.map/villager-talk.lua";
inline constexpr const char* kSampleLetter = "The pond was dug by the first gardener. Look after its herbs.";

std::vector<SampleTextFile> sampleVillagerFiles();

}  // namespace SampleGen

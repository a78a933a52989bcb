#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// A bandit of the garden who talks peacefully until spoken to: his talk
// script brings him to the player's level by the pack's level table for
// hostile fighters, then turns him hostile, which starts the fight. His
// character file, talk script and the two level tables the scripts read
// for characters (hostile fighters; partners and friendly fighters).
inline constexpr const char* kSampleBandit = "山贼胡三";
inline constexpr const char* kSampleBanditCharacter = "ini/npc/sample-bandit.ini";
inline constexpr const char* kSampleBanditScript = "script/map/sample.map/bandit-talk.lua";
inline constexpr const char* kSampleNpcLevelsPath = "ini/level/level-npc.ini";
inline constexpr const char* kSamplePartnerLevelsPath = "ini/level/level-partner.ini";
inline constexpr int kSampleCharacterLevels = 10;
// What his talk script adds to the table's attack.
inline constexpr int kSampleBanditExtraAttack = 5;
// Below this life the talk warns the player first and notes it.
inline constexpr int kSampleBanditWarnLife = 50;
inline constexpr const char* kSampleBanditWarning = "你看起来太虚弱了，先歇口气再跟他交手。";
inline constexpr const char* kSampleBanditWarnedVariable = "SampleBanditWarned";

std::vector<SampleTextFile> sampleBanditFiles();

}  // namespace SampleGen

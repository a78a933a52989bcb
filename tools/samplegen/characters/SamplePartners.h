#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// The sample pack's partner character: the character-index table
// "partneridx.ini" naming one story character, and that character's record
// pair in the base save, its character record and its inventory record
// (wearing the sample blade in the hand slot of the default layout).
std::vector<SampleTextFile> samplePartnerFiles();

inline constexpr const char* kSamplePartnerIndex = "partneridx.ini";
inline constexpr const char* kSamplePartnerName = "斥候阿青";
inline constexpr int kSamplePartnerCharacter = 1;
inline constexpr const char* kSamplePartnerRecord = "ini/save/player1.ini";
inline constexpr const char* kSamplePartnerGoods = "ini/save/goods1.ini";

}  // namespace SampleGen

#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// What a beaten enemy of the sample leaves: the engine's four generic
// pickups under "ini/obj/" ("可捡武器.ini", "可捡防具.ini", "可捡钱.ini",
// "可捡药品.ini"), each a drop (Kind 7) with its resource file and picture
// lying on the tile, and the pickup scripts the engine names after the
// enemy's level ("1级武器.txt" to "7级武器.txt" and the same for armour and
// money, "低级药品.txt" to "特级药品.txt") in "script/common/", which give
// the player the sample blade, a cloth vest, money or a herb. The vest
// ("ini/goods/sample-vest.ini") and its icon come with them.
std::vector<SampleFile> sampleDropFiles();

inline constexpr const char* kSampleArmour = "ini/goods/sample-vest.ini";
// What one money pickup gives per level index.
inline constexpr int kSampleDropMoneyPerLevel = 50;

}  // namespace SampleGen

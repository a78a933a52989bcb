#pragma once

#include <string>
#include <vector>

namespace SampleGen {

struct SampleTextFile {
    std::string path;  // relative to the sample pack, with "/" separators
    std::string text;
};

// The sample pack's items and point files: a consumable and an item with
// random attributes under "ini/goods/", a shop list under "ini/buy/" that
// sells both, the attribute point template "ini/save/point.ini" and the
// rules "ini/other/Point.ini".
std::vector<SampleTextFile> sampleGoodsFiles();

// Paths of those files, for the tests.
inline constexpr const char* kSampleConsumable = "ini/goods/sample-herb.ini";
inline constexpr const char* kSampleRandomItem = "ini/goods/sample-blade.ini";
inline constexpr const char* kSampleShopList = "ini/buy/sample-shop.ini";
inline constexpr const char* kSamplePointTemplate = "ini/save/point.ini";
inline constexpr const char* kSamplePointRules = "ini/other/Point.ini";

}  // namespace SampleGen

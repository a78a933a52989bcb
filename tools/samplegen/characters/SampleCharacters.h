#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// The sample pack's character file "ini/npc/sample.ini": a shopkeeper drawn
// with the sample character resources and selling the sample shop list.
std::vector<SampleTextFile> sampleCharacterFiles();

inline constexpr const char* kSampleCharacter = "ini/npc/sample.ini";

}  // namespace SampleGen

#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// The sample pack's character resource file "ini/npcres/sample.ini": every
// action of a character drawn with the sample's character sprites (the
// walking figure, and the MPC jump with its shadow).
std::vector<SampleTextFile> sampleNpcResFiles();

inline constexpr const char* kSampleNpcRes = "ini/npcres/sample.ini";

}  // namespace SampleGen

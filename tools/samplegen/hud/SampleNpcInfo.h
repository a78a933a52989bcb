#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The sample pack's NPC information bar layout "ini/ui/npcinfo/window.ini":
// [Init] with the bar's default size and place (140 x 18, centred, 50
// pixels down).
std::vector<SampleFile> sampleNpcInfoFiles();

inline constexpr const char* kSampleNpcInfoLayout = "ini/ui/npcinfo/window.ini";

}  // namespace SampleGen

#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's partner portraits: the layout
// "ini/ui/partnerhead/partnerhead.menu.ini" with its "head" item (the
// first head's place, spacing 4) and "level" label (beside the head's
// bottom-right corner), and the sample scout's portrait
// "asf/ui/littlehead/Sample scout.asf", a one-frame square.
std::vector<SampleFile> samplePartnerHeadFiles();

inline constexpr const char* kSamplePartnerHeadMenu = "ini/ui/partnerhead/partnerhead.menu.ini";
inline constexpr int kSampleHeadLeft = 8;
inline constexpr int kSampleHeadTop = 60;
inline constexpr int kSampleHeadSpacing = 4;
inline constexpr int kSamplePortraitSize = 36;
// The portrait's inner colour (opaque RGB), for the drawing tests.
inline constexpr std::uint32_t kSamplePortraitFill = 0x5A8C3Cu;

}  // namespace SampleGen

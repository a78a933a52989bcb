#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// The sample pack's hand-drawn area magic: "ini/magic/sample-ring.ini"
// (MoveKind 11, Region 6) and its region file "ini/magic/sample-ring.json",
// a ring round the aimed tile with a pulsing centre and one more cell
// toward each direction.
std::vector<SampleTextFile> sampleRegionMagicFiles();

inline constexpr const char* kSampleRegionMagic = "ini/magic/sample-ring.ini";
inline constexpr const char* kSampleRegionFile = "ini/magic/sample-ring.json";

}  // namespace SampleGen

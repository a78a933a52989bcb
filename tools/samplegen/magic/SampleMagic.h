#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// The sample pack's magic files under "ini/magic/": a fire ball with three
// level sections whose explosion and third-level flight are linked magics,
// the explosion itself, and the two flights the sample blade may carry.
std::vector<SampleTextFile> sampleMagicFiles();

// Paths of those files, for the tests.
inline constexpr const char* kSampleMagicWithLevels = "ini/magic/sample-fireball.ini";
inline constexpr const char* kSampleMagicExplosion = "ini/magic/sample-burst.ini";

}  // namespace SampleGen

#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// Where the sample map and its tile sets lie in the sample pack.
inline constexpr const char* kSampleMapPath = "map/sample.map";
inline constexpr const char* kSampleMapTileFolder = "mpc\\map\\sample";

// The sample pack's map: a small walled garden with a pond, drawn on all
// three tile layers from its own MPC tile sets (the pond animates), with
// every barrier kind, a trap tile and two blank border columns on each
// side. The map file first, then its tile sets.
std::vector<SampleFile> sampleMapFiles();

}  // namespace SampleGen

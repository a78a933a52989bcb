#pragma once

#include "SampleSprites.h"

#include <string>
#include <vector>

namespace SampleGen {

// Where the sample map and its tile sets lie in the sample pack.
inline constexpr const char* kSampleMapPath = "map/sample.map";
inline constexpr const char* kSampleMapTileFolder = "mpc\\map\\sample";

// The pack's map-name table: each map's tile-set folder under "mpc\map\".
inline constexpr const char* kSampleMapTablePath = "ini/map/mapname.ini";
// The map's name as scripts and saves give it, and its tile-set folder.
inline constexpr const char* kSampleMapName = "sample.map";
inline constexpr const char* kSampleMapFolderName = "sample";
// The second map: a grotto below the garden whose file names no tile-set
// folder, so the map-name table gives it; its own tile sets lie there.
inline constexpr const char* kSampleGrottoMapPath = "map/grotto.map";
inline constexpr const char* kSampleGrottoMapName = "grotto.map";
inline constexpr const char* kSampleGrottoFolderName = "grotto";
// The trap tiles (index 1 of each map) that lead from one map to the other.
inline constexpr int kSampleGardenTrapColumn = 5;
inline constexpr int kSampleGardenTrapRow = 25;
inline constexpr int kSampleGrottoTrapColumn = 8;
inline constexpr int kSampleGrottoTrapRow = 17;
// The garden's second trap tile (index 2): a notice that, once read, stays
// quiet for good.
inline constexpr int kSampleNoticeTrapIndex = 2;
inline constexpr int kSampleNoticeTrapColumn = 6;
inline constexpr int kSampleNoticeTrapRow = 26;

// The sample pack's map: a small walled garden with a pond, drawn on all
// three tile layers from its own MPC tile sets (the pond animates), with
// every barrier kind, a trap tile and two blank border columns on each
// side. The map file first, then its tile sets.
std::vector<SampleFile> sampleMapFiles();
// The grotto map with its tile sets, and the map-name table.
std::vector<SampleFile> sampleGrottoMapFiles();
std::string sampleMapTableText();

}  // namespace SampleGen

#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// A second character list of the garden, for the night, in the base save,
// and a talk script of the garden that moves its watchman in that list
// before loading it: the list edit lands in the save folder and the load
// reads it back from there.
inline constexpr const char* kSampleNightNpcList = "garden-night.npc";
inline constexpr const char* kSampleWatchmanName = "更夫";
inline constexpr const char* kSampleNightWatchScript = "night-watch.lua";
inline constexpr int kSampleWatchmanListedColumn = 12;
inline constexpr int kSampleWatchmanListedRow = 20;
inline constexpr int kSampleWatchmanPostColumn = 17;
inline constexpr int kSampleWatchmanPostRow = 25;

std::vector<SampleFile> sampleEntityEditFiles();

}  // namespace SampleGen

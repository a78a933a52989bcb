#pragma once

#include "SampleCollection.h"

#include <filesystem>
#include <string>

namespace SampleGen {

// The sample pack's base save "ini/save/": the state a new game starts from.
// Its trap table binds a few trap indices of the sample maps to scripts;
// the maps' lists lie beside it (SampleMapLists.h).
std::string sampleTrapsIniText();

// The base save's "game.ini", stamped like a save of this program for the
// pack's version 1.0.0: the garden map with its lists and player 0, so the
// base save loads as slot 0.
std::string sampleBaseGameIniText();

// The base save's magic list of player 0, "magic0.ini": the sample fire
// ball on the first place of the bottom bar, the magic in use.
std::string sampleBaseMagicListText();
inline constexpr const char* kSampleBaseMagicList = "magic0.ini";
// The list index (0-based) of the bottom bar's first place in the pack's
// interface layout (game type 1: the bar holds list places 39 to 43).
inline constexpr int kSampleFireBallListIndex = 39;

// Writes the base save files below the pack folder `packRoot`.
Result writeSampleBaseSave(const std::filesystem::path& packRoot);

}  // namespace SampleGen

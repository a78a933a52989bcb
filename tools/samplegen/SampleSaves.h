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

// Writes the base save files below the pack folder `packRoot`.
Result writeSampleBaseSave(const std::filesystem::path& packRoot);

}  // namespace SampleGen

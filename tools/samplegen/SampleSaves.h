#pragma once

#include "SampleCollection.h"

#include <filesystem>
#include <string>

namespace SampleGen {

// The sample pack's base save "ini/save/": the state a new game starts from.
// Its trap table binds a few trap indices of the sample maps to scripts;
// the maps' lists lie beside it (SampleMapLists.h).
std::string sampleTrapsIniText();

// Writes the base save files below the pack folder `packRoot`.
Result writeSampleBaseSave(const std::filesystem::path& packRoot);

}  // namespace SampleGen

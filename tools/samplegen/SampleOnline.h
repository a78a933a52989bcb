#pragma once

// The sample collection's online fixture: the packages of its packs, of
// their next versions, of an online-only game with its resource-only
// assets, of the common resources and of a program release, with the three
// catalogs that list them. The tests serve these files from the loopback
// HTTPS server, writing the server's addresses themselves: the fixture keeps
// none.

#include "SampleCollection.h"

#include <filesystem>

namespace SampleGen {

inline constexpr const char* kTrialPackId = "veskara-trial";
inline constexpr const char* kTrialAssetsId = "veskara-trial-assets";
// The program release the application catalog offers for "linux".
inline constexpr const char* kOnlineProgramVersion = "1.2.8";

// Catalog file names below the online folder; artifacts lie beside them.
inline constexpr const char* kCurrentResourceCatalog = "resource-catalog.ini";
inline constexpr const char* kUpdateResourceCatalog = "resource-catalog-update.ini";
inline constexpr const char* kApplicationCatalog = "application-catalog.ini";

// Writes the fixture into `online` from the two-pack collection at `root`
// (as writeTwoPackSampleCollection leaves it), with `updaterFile` as the
// program package's updater. The current resource catalog lists both packs
// at their installed versions, "veskara-trial" needing "veskara-trial-assets",
// and common 1.0.0; the update catalog the sample pack 1.1.0 and common
// 1.1.0; the application catalog "linux" 1.2.8. The collection's packs and
// its common "version.ini" then record the CRC-32 of their current
// packages, so the collection is up to date against the current catalog.
Result writeSampleOnlineFixture(const std::filesystem::path& root, const std::filesystem::path& online,
                                const std::filesystem::path& updaterFile);

}  // namespace SampleGen

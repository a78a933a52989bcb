#pragma once

// Whether a folder holds the pack a package of an install names. An install
// only ever replaces or removes a live folder that passes this test, so a
// user's unrelated folder that happens to carry a pack's name is never
// overwritten or deleted.

#include "resources/manager/ResourceInstallReport.h"

#include <cstdint>
#include <filesystem>

namespace OnlineUpdate {

inline constexpr std::uint64_t kPackManifestLimit = 16777216;

// The common resources: a common-resources folder. Any other package: a
// real directory (no link) whose "game_profile.ini" (a regular file, 1 byte
// to 16 MiB) parses and names the package's game id, ASCII case ignored.
bool verifyPackDirectory(const std::filesystem::path& directory, const ResourceInstallPackage& package);

}  // namespace OnlineUpdate

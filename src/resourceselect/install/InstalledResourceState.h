#pragma once

#include "update/artifacts/InstalledResourceArtifacts.h"

#include <filesystem>
#include <map>
#include <string>

// What download planning needs of the installed packs: their artifact
// records by id as written, and their canonical folders by lower-cased id.
struct InstalledResourceState {
    OnlineUpdate::InstalledResourceArtifactMap installedArtifacts;
    std::map<std::string, std::filesystem::path> installedPaths;
};

// The records of the resource manager's packs. A pack whose id appears more
// than once (ignoring ASCII case) gets no record: which one an install would
// replace cannot be told.
InstalledResourceState collectInstalledResourceState();

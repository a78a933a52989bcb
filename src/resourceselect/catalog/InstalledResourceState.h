#pragma once

// What download planning needs to know of the installed packs: the CRC-32
// records each pack's manifest carries and the folder it lives in.

#include "update/artifacts/InstalledResourceArtifacts.h"

#include <filesystem>
#include <map>
#include <string>

class ResourceManager;

struct InstalledResourceState {
    OnlineUpdate::InstalledResourceArtifactMap installedArtifacts;  // by the id as the pack writes it
    std::map<std::string, std::filesystem::path> installedPaths;    // canonical folders by lower-cased id
};

// The records of the manager's packs. An id held by two packs (in any letter
// case) gets no record: planning on either could patch the wrong folder. A
// folder that no longer resolves leaves its record without a folder.
InstalledResourceState collectInstalledResourceState(const ResourceManager& manager);
// The same for the process's resource manager.
InstalledResourceState collectInstalledResourceState();

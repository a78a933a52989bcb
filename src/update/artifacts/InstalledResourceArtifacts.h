#pragma once

// What an installed pack was built from, as its "game_profile.ini" records
// it ([Release] InstalledArtifactCrc32, InstalledIncrementalArtifactCrc32,
// InstalledIncrementalChainCrc32s): download planning compares it with the
// catalog to choose an incremental archive over the full one.

#include <map>
#include <string>
#include <vector>

namespace OnlineUpdate {

struct InstalledResourceArtifacts {
    // As read: may be empty or malformed, the planner treats such a value as
    // nothing installed from the catalog.
    std::string installedArtifactCrc32;
    std::string installedIncrementalArtifactCrc32;
    bool installDirectoryExists = false;  // the pack's folder resolves to an existing folder
    // The chain archives applied, in order (parsed with parseCrc32List;
    // empty when that list is empty or malformed).
    std::vector<std::string> installedIncrementalChainCrc32s;

    bool operator==(const InstalledResourceArtifacts&) const = default;
};

// Installed records by pack id (any letter case).
using InstalledResourceArtifactMap = std::map<std::string, InstalledResourceArtifacts>;

}  // namespace OnlineUpdate

/*
 * Builds a snapshot of the resource manager's packs for download planning, in two passes: the
 * first counts the ids, the second records the packs whose id is unique.
 */
#include "resourceselect/install/InstalledResourceState.h"

#include "resources/ResourceManager.h"
#include "resources/manager/ResourceManagerText.h"
#include "update/artifacts/Crc32Text.h"

#include <system_error>

namespace fs = std::filesystem;

InstalledResourceState collectInstalledResourceState()
{
    InstalledResourceState state;
    const auto& entries = ResourceManager::instance().entries();
    std::map<std::string, int> counts;
    // Counting must finish first, or the first of two duplicates would already be recorded. "Abc"
    // and "abc" both count under "abc", so both are skipped.
    for (const ResourceEntry& entry : entries) {
        if (!entry.profile.id.empty())
            ++counts[asciiLowerCopy(entry.profile.id)];
    }
    for (const ResourceEntry& entry : entries) {
        const std::string lower = asciiLowerCopy(entry.profile.id);
        if (entry.profile.id.empty() || counts[lower] != 1)
            continue;
        OnlineUpdate::InstalledResourceArtifacts record;
        record.installedArtifactCrc32 = entry.profile.installedArtifactCrc32;
        record.installedIncrementalArtifactCrc32 = entry.profile.installedIncrementalArtifactCrc32;
        // A chain list that does not parse is kept as empty, never in part.
        if (!OnlineUpdate::parseCrc32List(entry.profile.installedIncrementalChainCrc32s,
                                          record.installedIncrementalChainCrc32s))
            record.installedIncrementalChainCrc32s.clear();
        std::error_code error;
        // A folder that cannot be resolved adds no path, but the pack's artifact record is still
        // stored below.
        const fs::path folder = fs::canonical(fs::path(entry.rootPath), error);
        if (!error && fs::is_directory(folder, error) && !error) {
            record.installDirectoryExists = true;
            state.installedPaths[lower] = folder;
        }
        state.installedArtifacts[entry.profile.id] = record;
    }
    return state;
}

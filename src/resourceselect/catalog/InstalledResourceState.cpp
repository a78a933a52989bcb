/*
 * Collects, per installed pack, the CRC-32 values from its profile and its canonical folder. A
 * first pass over the manager's entries counts lower-cased ids; a second builds a record for ids
 * counted once. The overload without arguments runs the same walk on the process's manager.
 */
#include "resourceselect/catalog/InstalledResourceState.h"

#include "platform/text/StringUtils.h"
#include "resources/ResourceManager.h"
#include "update/artifacts/Crc32Text.h"

#include <system_error>

InstalledResourceState collectInstalledResourceState(const ResourceManager& manager)
{
    std::map<std::string, int> idCounts;
    for (const ResourceEntry& entry : manager.entries()) {
        if (!entry.profile.id.empty())
            ++idCounts[toLowerCopy(entry.profile.id)];
    }
    InstalledResourceState state;
    for (const ResourceEntry& entry : manager.entries()) {
        const std::string lowerId = toLowerCopy(entry.profile.id);
        const auto counted = idCounts.find(lowerId);
        // An empty id was not counted, so it ends here too. With packs "Demo" and "demo", the
        // count under "demo" is 2 and both are skipped.
        if (counted == idCounts.end() || counted->second != 1)
            continue;
        OnlineUpdate::InstalledResourceArtifacts record;
        record.installedArtifactCrc32 = entry.profile.installedArtifactCrc32;
        record.installedIncrementalArtifactCrc32 = entry.profile.installedIncrementalArtifactCrc32;
        // A list that does not parse leaves the list empty, as the parse promises.
        OnlineUpdate::parseCrc32List(entry.profile.installedIncrementalChainCrc32s,
                                     record.installedIncrementalChainCrc32s);
        try {
            std::error_code error;
            const std::filesystem::path canonical = std::filesystem::canonical(entry.rootPath, error);
            if (!error && std::filesystem::is_directory(canonical, error) && !error) {
                record.installDirectoryExists = true;
                state.installedPaths[lowerId] = canonical;
            }
        } catch (const std::exception&) {
            // A path the library cannot even form leaves the record without a folder.
        }
        // The artifacts are keyed by the id as written, the paths above by its lower-cased form,
        // so a lookup needs the matching spelling.
        state.installedArtifacts[entry.profile.id] = std::move(record);
    }
    return state;
}

InstalledResourceState collectInstalledResourceState()
{
    return collectInstalledResourceState(ResourceManager::instance());
}

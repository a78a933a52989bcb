/*
 * Copies each installed record under its lower-cased id, with its CRC-32 texts and chain list
 * cleaned by two helpers. The cleaning comes before records sharing a key are compared, so a
 * difference in letter case alone, or between two unusable texts, does not make them conflict.
 */
#include "update/planning/InstalledRecordNormalizer.h"

#include "update/artifacts/Crc32Text.h"

#include "resources/manager/ResourceManagerText.h"

#include <set>

namespace OnlineUpdate {

namespace {
std::string usableCrc32(const std::string& text)
{
    return isEightHexDigits(text) ? asciiLowerCopy(text) : std::string();
}

std::vector<std::string> usableChain(const std::vector<std::string>& chain)
{
    std::vector<std::string> normalized;
    if (chain.size() > kMaxCrc32ListItems)
        return normalized;
    for (const std::string& crc32 : chain) {
        // One bad item discards the whole chain: dropping only that item would move the later ones
        // to wrong positions.
        if (!isEightHexDigits(crc32))
            return {};
        normalized.push_back(asciiLowerCopy(crc32));
    }
    return normalized;
}
}  // namespace

InstalledResourceArtifactMap normalizeInstalledRecords(const InstalledResourceArtifactMap& installed)
{
    InstalledResourceArtifactMap normalized;
    // Keys already dropped are remembered here, so a third spelling of the same id cannot bring
    // the record back after two others disagreed.
    std::set<std::string> conflicting;
    for (const auto& [id, record] : installed) {
        if (id.empty())
            continue;
        const std::string key = asciiLowerCopy(id);
        if (conflicting.contains(key))
            continue;
        InstalledResourceArtifacts copy;
        copy.installedArtifactCrc32 = usableCrc32(record.installedArtifactCrc32);
        copy.installedIncrementalArtifactCrc32 = usableCrc32(record.installedIncrementalArtifactCrc32);
        copy.installDirectoryExists = record.installDirectoryExists;
        copy.installedIncrementalChainCrc32s = usableChain(record.installedIncrementalChainCrc32s);
        const auto [stored, inserted] = normalized.emplace(key, copy);
        if (!inserted && stored->second != copy) {
            normalized.erase(stored);
            conflicting.insert(key);
        }
    }
    return normalized;
}

}  // namespace OnlineUpdate

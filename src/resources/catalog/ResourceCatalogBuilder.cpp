/*
 * Implements the builder's shared steps: recording diagnostics, checking folders, registering pack
 * roots under a limit, and dropping primary entries that another pack replaces. It also turns a
 * spent INI budget into a failed resolution and defines the order of supplemental root candidates.
 * Limits are reported through the resolution, and the boolean result tells the caller whether to
 * go on, with a different sense in registerPackRoot and failOnIniBudget.
 */
#include "ResourceCatalogBuilder.h"

#include "CatalogPaths.h"
#include "CatalogText.h"
#include "ResourceCatalogLimits.h"

#include <map>
#include <system_error>
#include <tuple>
#include <utility>

namespace fs = std::filesystem;

void ResourceCatalogBuilder::addDiagnostic(int32_t severity, std::string code, std::string message,
                                           std::string entryKey, std::string gameId, fs::path path)
{
    // The record's fields are in a different order from the parameters: the message comes last.
    // Three neighbouring fields are strings, so a swap would still compile.
    diagnostics.push_back(ResourceCatalogDiagnostic{severity, std::move(code), std::move(entryKey), std::move(gameId),
                                                    std::move(path), std::move(message)});
}

bool ResourceCatalogBuilder::checkCollectionDirectory(const fs::path& path, fs::path& normalised,
                                                      bool acceptUnconfirmed) const
{
    // A file access replaces the disk entirely. The path is normalised but not made absolute, and
    // `normalised` is written even when the folder is then refused, so callers must go by the
    // result.
    if (fileAccess) {
        if (!fileAccess->isComplete())
            return false;
        normalised = path.empty() ? fs::path() : path.lexically_normal();
        const int32_t status = fileAccess->directoryStatus(normalised);
        return status == CatalogDirectoryStatus::Exists ||
               (status == CatalogDirectoryStatus::Unconfirmed && acceptUnconfirmed);
    }

    if (path.empty())
        return false;
    // The error_code overloads report failures of the file system here without throwing. A
    // relative path is taken from the current directory.
    std::error_code error;
    fs::path absolute = path.is_absolute() ? path : fs::absolute(path, error);
    if (error || absolute.empty())
        return false;
    absolute = absolute.lexically_normal();
    // fs::status follows symbolic links, so a link to a folder counts as a folder. `normalised` is
    // written only after this check passes.
    const fs::file_status status = fs::status(absolute, error);
    if (error || !fs::is_directory(status))
        return false;
    normalised = std::move(absolute);
    return true;
}

bool ResourceCatalogBuilder::isRootRegistered(const fs::path& path) const
{
    return registeredRoots.contains(rootRegistrationKey(path));
}

bool ResourceCatalogBuilder::registerPackRoot(const fs::path& root, ResourceCatalogResolution& resolution,
                                              const std::string& subject)
{
    // A known root is accepted before the limit is looked at, so registering it again succeeds
    // even when the set is full.
    std::string key = rootRegistrationKey(root);
    if (registeredRoots.contains(key))
        return true;
    // Tested before the insert, so this function does not grow the set beyond kCatalogPackLimit.
    if (registeredRoots.size() >= kCatalogPackLimit) {
        resolution.fail(ResourceCatalogStatus::PackLimitExceeded, kCatalogPackLimitCode, kCatalogPackLimitMessage,
                        subject, root);
        return false;
    }
    registeredRoots.insert(std::move(key));
    return true;
}

void ResourceCatalogBuilder::dropReplacedPrimaryEntries()
{
    // Members of each Game.Id, in catalog order; the map visits ids in
    // ascending byte order.
    std::map<std::string, std::vector<std::size_t>> groups;
    // Ids are grouped trimmed and lower-cased, so " Game1" and "game1" fall together. Entries with
    // a blank id join no group and are kept.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string id = catalogTrim(entries[i].profile.id);
        if (!id.empty())
            groups[catalogLower(id)].push_back(i);
    }

    std::vector<bool> dropped(entries.size(), false);
    bool anyDropped = false;
    for (const auto& [id, members] : groups) {
        // A third pack with the same id blocks the replacement, even if one of the three replaces
        // and one is primary.
        if (members.size() != 2)
            continue;
        std::vector<std::size_t> replacing;
        std::vector<std::size_t> primaries;
        for (const std::size_t index : members) {
            // An entry with both flags set counts as replacing, not as primary.
            if (entries[index].replacesPrimary)
                replacing.push_back(index);
            else if (entries[index].primary)
                primaries.push_back(index);
        }
        // Only a one-to-one pair is a replacement; any other shape is a
        // duplicate that the conflict checks report.
        if (replacing.size() == 1 && primaries.size() == 1) {
            dropped[primaries.front()] = true;
            anyDropped = true;
        }
    }
    if (!anyDropped)
        return;

    // Survivors keep their relative order but move up, so entry indexes taken before this call are
    // no longer valid: with entry 1 dropped, the old entry 2 becomes 1.
    std::vector<ResourceCatalogEntry> kept;
    kept.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!dropped[i])
            kept.push_back(std::move(entries[i]));
    }
    entries = std::move(kept);
}

bool failOnIniBudget(int32_t readStatus, ResourceCatalogResolution& resolution, const fs::path& path,
                     const std::string& subject)
{
    // False leaves the resolution untouched, and other read failures are the caller's to handle;
    // true means the resolution has failed and the caller should stop.
    if (readStatus != kCatalogReadBudgetExceeded)
        return false;
    resolution.fail(ResourceCatalogStatus::IniBudgetExceeded, kCatalogIniBudgetCode, kCatalogIniBudgetMessage, subject,
                    path);
    return true;
}

namespace {

// The comparison keys of a candidate, in the order they decide.
struct CandidateOrderKeys {
    std::string foldedRoot;
    std::string root;
    std::string foldedKey;
    std::string key;

    explicit CandidateOrderKeys(const SupplementalRootCandidate& candidate)
        : foldedRoot(caseFoldedPathKey(candidate.rootPath)),
          root(candidate.rootPath.lexically_normal().generic_string()),
          key(catalogTrim(candidate.stableKey))
    {
        // Members are initialised in declaration order and foldedKey is declared before key, so it
        // can be filled only here, once key holds its text.
        foldedKey = catalogLower(key);
    }
};

}  // namespace

bool supplementalCandidateLess(const SupplementalRootCandidate& a, const SupplementalRootCandidate& b)
{
    // The folded root decides first, so "packs/a" comes before "Packs/B" although "P" sorts before
    // "p" as a byte. The exact root, the key and the source kind break the remaining ties;
    // candidates equal in all of them are equivalent. The key objects must outlive the comparison
    // because std::tie holds references to their strings.
    const CandidateOrderKeys left(a);
    const CandidateOrderKeys right(b);
    // std::string orders bytes as unsigned char, shorter prefix first.
    return std::tie(left.foldedRoot, left.root, left.foldedKey, left.key, a.sourceKind) <
           std::tie(right.foldedRoot, right.root, right.foldedKey, right.key, b.sourceKind);
}

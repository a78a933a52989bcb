/*
 * Picks the next download for a catalog entry by comparing the installed CRC-32 records with the
 * catalog's. A missing record, a different full archive or a forced request leads to the full
 * plan; otherwise only the increments still lacking are chosen, and no value means nothing to
 * fetch. Byte totals are summed with an overflow check. The flag is only ever set here, so the
 * caller must clear it first and disregard the byte count when it comes back set.
 */
#include "update/planning/DownloadStepChoice.h"

namespace OnlineUpdate {

namespace {
bool addBytes(std::uint64_t& total, std::uint64_t bytes, bool& overflow)
{
    // The builtin stores the wrapped sum even on overflow, so `total` is meaningless once the flag
    // is set.
    if (__builtin_add_overflow(total, bytes, &total)) {
        overflow = true;
        return false;
    }
    return true;
}

// The sizes of the chain elements from `first` to the end.
std::uint64_t chainTailBytes(const CatalogResource& entry, std::size_t first, bool& overflow)
{
    std::uint64_t bytes = 0;
    for (std::size_t i = first; i < entry.incrementalChain.size(); ++i) {
        if (!addBytes(bytes, entry.incrementalChain[i].size, overflow))
            return 0;
    }
    return bytes;
}

ResourceDownloadStep stepOf(const CatalogResource& entry, ResourceDownloadStepKind kind, std::uint64_t first,
                            std::uint64_t bytes)
{
    // The step keeps a pointer to the entry, which must outlive it.
    return {&entry, kind, first, bytes};
}

// The full archive and everything incremental after it.
ResourceDownloadStep fullPlan(const CatalogResource& entry, bool& overflow)
{
    std::uint64_t bytes = entry.artifact.size;
    // With a chain only its elements are added, since its last one is the incremental archive
    // itself: a full archive of 100 bytes and a chain of 10 and 20 give 130.
    if (!entry.incrementalChain.empty())
        addBytes(bytes, chainTailBytes(entry, 0, overflow), overflow);
    else if (entry.incrementalArtifact)
        addBytes(bytes, entry.incrementalArtifact->size, overflow);
    else
        return stepOf(entry, ResourceDownloadStepKind::FullOnly, 0, bytes);
    return stepOf(entry, ResourceDownloadStepKind::FullThenIncremental, 0, bytes);
}

std::optional<ResourceDownloadStep> stepWithoutChain(const CatalogResource& entry,
                                                     const InstalledResourceArtifacts& record, bool full,
                                                     bool& overflow)
{
    if (full)
        return fullPlan(entry, overflow);
    if (!entry.incrementalArtifact || record.installedIncrementalArtifactCrc32 == entry.incrementalArtifact->crc32)
        return std::nullopt;
    // An increment needs an installed folder to go over; without one the full plan follows.
    if (record.installDirectoryExists)
        return stepOf(entry, ResourceDownloadStepKind::Incremental, 0, entry.incrementalArtifact->size);
    return fullPlan(entry, overflow);
}

std::optional<ResourceDownloadStep> stepWithChain(const CatalogResource& entry,
                                                  const InstalledResourceArtifacts& record, bool full,
                                                  bool& overflow)
{
    const auto& chain = entry.incrementalChain;
    const auto& applied = record.installedIncrementalChainCrc32s;
    const std::size_t n = chain.size();
    const std::size_t m = applied.size();
    std::size_t p = 0;
    // Counts the leading elements both chains share. With catalog A, B, C and installed A, X, p is
    // 1, and the step starts at B with the sizes of B and C.
    while (p < n && p < m && applied[p] == chain[p].crc32)
        ++p;
    // Needs a chain that is not empty, which chooseDownloadStep ensures.
    const bool lastMatch = record.installedIncrementalArtifactCrc32 == chain.back().crc32;
    // A longer installed chain than the catalog's cannot be built on: apply
    // the whole chain again.
    if (m > n) {
        p = 0;
    } else if (m == n && p == n) {
        // The whole chain is applied: up to date when its last archive is too.
        if (lastMatch)
            return full ? std::optional(fullPlan(entry, overflow)) : std::nullopt;
        if (full || !record.installDirectoryExists)
            return fullPlan(entry, overflow);
        // The chain records agree but the last archive's own record does not, so only that one is
        // fetched again: index 2 of a chain of three.
        return stepOf(entry, ResourceDownloadStepKind::Incremental, n - 1, chain.back().size);
    } else if (n == 1 && m == 0 && lastMatch) {
        // A one-element chain installed as a plain incremental archive.
        return full ? std::optional(fullPlan(entry, overflow)) : std::nullopt;
    }
    if (full || !record.installDirectoryExists)
        return fullPlan(entry, overflow);
    // Here p is below n, so at least one element remains: a longer installed chain reset it to 0,
    // and a full match has already returned.
    return stepOf(entry, ResourceDownloadStepKind::Incremental, p, chainTailBytes(entry, p, overflow));
}
}  // namespace

std::optional<ResourceDownloadStep> chooseDownloadStep(const CatalogResource& entry,
                                                       const InstalledResourceArtifacts* record, bool forceFull,
                                                       bool& overflow)
{
    if (!record)
        return fullPlan(entry, overflow);
    // Increments belong to one full archive, so a different CRC-32 there makes the incremental
    // records useless.
    const bool full = forceFull || record->installedArtifactCrc32 != entry.artifact.crc32;
    if (entry.incrementalChain.empty())
        return stepWithoutChain(entry, *record, full, overflow);
    return stepWithChain(entry, *record, full, overflow);
}

}  // namespace OnlineUpdate

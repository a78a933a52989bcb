/*
 * Settles each target by the cheapest test that can: regions already proven closed, a short
 * search, a flood back from the target, then the full search.
 */
#include "world/pathfinding/ReachabilityTests.h"

namespace PathFinding {

namespace {

// Read by `reaches` alone; direct calls of findPathUnlessWalledOff keep their shortcuts.
bool shortcutsEnabled = true;

}  // namespace

void setReachabilityShortcutsForTesting(bool enabled)
{
    shortcutsEnabled = enabled;
}

// `proof_` holds the thread's flood table while this object lives; another proof made on the
// thread meanwhile proves nothing, leaving its targets to the searches.
ReachabilityTests::ReachabilityTests(const MapPassability& map, TileCoord from, std::int32_t k, std::int32_t limit,
                                     SearchStats* stats)
    : map_(map), from_(from), k_(k), limit_(limit), stats_(stats), proof_(map, from, k)
{
}

bool ReachabilityTests::reaches(TileCoord to)
{
    if (!shortcutsEnabled)
        return !findPath(map_, from_, to, k_, limit_, stats_).empty();
    return !findPathUnlessWalledOff(map_, from_, to, k_, limit_, proof_, stats_).empty();
}

TilePath findPathUnlessWalledOff(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t k,
                                 std::int32_t limit, UnreachableProof& proof, SearchStats* stats,
                                 bool* stoppedByLimit)
{
    if (stoppedByLimit)
        *stoppedByLimit = false;
    if (proof.provesWithoutFlooding(to))
        return {};
    if (limit < 0 || limit > kQuickSearchLimit) {
        // Counted apart from `stats`, which may be null or hold earlier searches, because the test
        // below needs this search's own count.
        SearchStats quick;
        TilePath path = findPath(map, from, to, k, kQuickSearchLimit, &quick);
        addSearchStats(stats, quick);
        // Fewer nodes taken than the short limit allows: the open set ran dry.
        if (!path.empty() || quick.expansions <= kQuickSearchLimit || proof.proves(to))
            return path;
    }
    SearchStats full;
    TilePath path = findPath(map, from, to, k, limit, &full);
    addSearchStats(stats, full);
    // A search takes up to `limit` + 1 entries: with limit 100, 101 taken counts as stopped, 100
    // as run dry.
    if (stoppedByLimit)
        *stoppedByLimit = path.empty() && limit >= 0 && full.expansions > limit;
    return path;
}

}  // namespace PathFinding

#include "world/pathfinding/ReachabilityTests.h"

namespace PathFinding {

namespace {

bool shortcutsEnabled = true;

}  // namespace

void setReachabilityShortcutsForTesting(bool enabled)
{
    shortcutsEnabled = enabled;
}

ReachabilityTests::ReachabilityTests(const MapPassability& map, TileCoord from, std::int32_t k, std::int32_t limit,
                                     SearchStats* stats)
    : map_(map), from_(from), k_(k), limit_(limit), stats_(stats), proof_(map, from, k)
{
}

bool ReachabilityTests::reaches(TileCoord to)
{
    const bool fullIsLonger = limit_ < 0 || limit_ > kQuickSearchLimit;
    if (shortcutsEnabled && fullIsLonger) {
        SearchStats quick;
        const bool found = !findPath(map_, from_, to, k_, kQuickSearchLimit, &quick).empty();
        addSearchStats(stats_, quick);
        // Fewer nodes taken than the limit allows: the open set ran dry.
        if (found || quick.expansions <= kQuickSearchLimit)
            return found;
        if (proof_.proves(to))
            return false;
    }
    return !findPath(map_, from_, to, k_, limit_, stats_).empty();
}

}  // namespace PathFinding

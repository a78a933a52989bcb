#include "world/pathfinding/PathFinders.h"

#include "world/geometry/MapGeometry.h"
#include "world/passability/MapPassability.h"
#include "world/pathfinding/PathRules.h"
#include "world/pathfinding/ReachabilityTests.h"
#include "world/pathfinding/UnreachableProof.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace PathFinding {

namespace {

bool walledOffShortcutsEnabled = true;

// The tiles reachable from `from` by single walkable steps; one byte per tile.
std::vector<std::uint8_t> floodReachable(const MapPassability& map, TileCoord from, std::int32_t k)
{
    const std::int32_t width = map.width();
    auto slot = [width](TileCoord t) {
        return static_cast<std::size_t>(t.y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(t.x);
    };
    std::vector<std::uint8_t> marked(static_cast<std::size_t>(width) * static_cast<std::size_t>(map.height()), 0);
    // A target outside the map exempts no tile from the walk test.
    const TileCoord noTarget{-1, -1};
    std::deque<TileCoord> queue{from};
    marked[slot(from)] = 1;
    while (!queue.empty()) {
        const TileCoord tile = queue.front();
        queue.pop_front();
        for (int d = 0; d < 8; ++d) {
            if (!isDirectionAllowed(k, d))
                continue;
            const TileCoord next = neighborTile(tile, d);
            if (!map.isInside(next) || marked[slot(next)] || !acceptsNeighbor(map, tile, d, next, noTarget))
                continue;
            marked[slot(next)] = 1;
            queue.push_back(next);
        }
    }
    return marked;
}

// The flood only spares searches: a walkable tile it leaves out, no search
// reaches either (the target's exemption changes nothing for a walkable
// one). With a proof at hand the flood waits until a tile the proof leaves
// open fails its search at the limit, and walled-off tiles are skipped on
// the proof's word; the candidates' paths are the same either way.
TilePath bestPathNear(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t stopShort,
                      std::int32_t k, SearchStats* stats, UnreachableProof* proof)
{
    std::vector<std::uint8_t> reachable;
    if (!proof)
        reachable = floodReachable(map, from, k);
    const std::int64_t s = stopShort;
    const auto firstRow = static_cast<std::int32_t>(std::max<std::int64_t>(0, to.y - 2 * s));
    const auto lastRow = static_cast<std::int32_t>(std::min<std::int64_t>(map.height() - 1, to.y + 2 * s));
    const auto firstColumn = static_cast<std::int32_t>(std::max<std::int64_t>(0, to.x - s));
    const auto lastColumn = static_cast<std::int32_t>(std::min<std::int64_t>(map.width() - 1, to.x + s));
    TilePath best;
    for (std::int32_t y = firstRow; y <= lastRow; ++y) {
        for (std::int32_t x = firstColumn; x <= lastColumn; ++x) {
            const TileCoord t{x, y};
            if (tileStepDistance(t, to) > stopShort || !map.isWalkable(t))
                continue;
            if (!best.empty() && static_cast<std::size_t>(tileStepDistance(from, t)) >= best.size())
                continue;
            TilePath candidate;
            if (!reachable.empty()) {
                if (!reachable[static_cast<std::size_t>(y) * static_cast<std::size_t>(map.width())
                               + static_cast<std::size_t>(x)])
                    continue;
                candidate = findPath(map, from, t, k, kSearchLimit, stats);
            } else {
                bool stoppedByLimit = false;
                candidate = findPathUnlessWalledOff(map, from, t, k, kSearchLimit, *proof, stats, &stoppedByLimit);
                if (stoppedByLimit)
                    reachable = floodReachable(map, from, k);
            }
            // On equal lengths the earlier tile keeps its path.
            if (!candidate.empty() && (best.empty() || candidate.size() < best.size()))
                best = std::move(candidate);
        }
    }
    return best;
}

}  // namespace

void setWalledOffShortcutsForTesting(bool enabled)
{
    walledOffShortcutsEnabled = enabled;
}

TilePath findPathLimited(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t stopShort,
                         std::int32_t k, SearchStats* stats)
{
    // Only a walk that falls back to the tiles near the target gets the
    // proof: there a walled-off target costs a search to the limit and a
    // flood of the start's region.
    const bool fallsBack = stopShort >= 1 && map.width() > 0 && map.height() > 0
                           && tileStepDistance(from, to) > stopShort && map.isInside(from);
    std::optional<UnreachableProof> proof;
    if (walledOffShortcutsEnabled && fallsBack)
        proof.emplace(map, from, k);
    TilePath path = proof ? findPathUnlessWalledOff(map, from, to, k, kSearchLimit, *proof, stats)
                          : findPath(map, from, to, k, kSearchLimit, stats);
    if (!path.empty()) {
        if (stopShort <= 0)
            return path;
        if (static_cast<std::size_t>(stopShort) >= path.size())
            return {};
        path.erase(path.end() - stopShort, path.end());
        return path;
    }
    if (!fallsBack)
        return {};
    return bestPathNear(map, from, to, stopShort, k, stats, proof ? &*proof : nullptr);
}

TilePath findStepPath(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t maxSteps,
                      std::int32_t k)
{
    TilePath path;
    TileCoord current = from;
    for (std::int32_t step = 1; step <= maxSteps; ++step) {
        if (current == to)
            break;
        const int straight = directionBetweenTiles(current, to);
        static constexpr int kFirstOffsets[] = {0, 1, -1, 2, -2};
        const int offsetCount = step == 1 ? 5 : 3;
        for (int i = 0; i < offsetCount; ++i) {
            const int e = straight + kFirstOffsets[i];
            if (!isDirectionAllowed(k, wrapDirection(e)))
                continue;
            const StepCandidates candidates = stepCandidates(current, e);
            bool sidesPass = true;
            for (int c = 0; c + 1 < candidates.count; ++c)
                sidesPass = sidesPass && map.isPassable(candidates.tiles[static_cast<std::size_t>(c)]);
            if (sidesPass && map.isWalkable(candidates.last())) {
                current = candidates.last();
                path.push_back(current);
                break;
            }
        }
    }
    return path;
}

TilePath findStraightPath(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t maxTiles)
{
    TilePath path;
    if (from == to || maxTiles <= 0 || !map.isInside(from) || !map.isInside(to))
        return path;
    TileCoord current = from;
    for (std::int32_t i = 0; i < maxTiles; ++i) {
        const TileCoord next = neighborTile(current, directionBetweenTiles(current, to));
        if (next == current || !map.isInside(next))
            break;
        path.push_back(next);
        current = next;
        if (current == to)
            break;
    }
    return path;
}

}  // namespace PathFinding

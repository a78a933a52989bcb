// The backward flood is best-first toward the start, so on open ground it
// meets the start after about as many tiles as the distance and gives up
// cheaply; only a closed region is flooded whole. Its table is stamped per
// flood instead of cleared, like the searches' own.
#include "world/pathfinding/UnreachableProof.h"

#include "world/geometry/MapGeometry.h"
#include "world/pathfinding/PathRules.h"

#include <algorithm>
#include <utility>

namespace PathFinding {

namespace {

// The largest region a flood proves closed; a larger one is left to the search.
constexpr std::int32_t kFloodTiles = 2048;

struct FloodTable {
    std::int32_t width = -1;
    std::int32_t height = -1;
    std::vector<std::uint32_t> stamps;
    std::uint32_t lastStamp = 0;
    bool held = false;
    std::vector<std::pair<std::int32_t, TileCoord>> open;  // distance to the start, tile

    std::size_t slotOf(TileCoord t) const
    {
        return static_cast<std::size_t>(t.y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(t.x);
    }
    void fit(std::int32_t w, std::int32_t h)
    {
        if (w == width && h == height)
            return;
        width = w;
        height = h;
        stamps.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        lastStamp = 0;
    }
    // 1 after a wrap, which forgets every older flood.
    std::uint32_t nextStamp()
    {
        if (++lastStamp == 0) {
            std::fill(stamps.begin(), stamps.end(), 0u);
            lastStamp = 1;
        }
        return lastStamp;
    }
};

FloodTable& floodTable()
{
    thread_local FloodTable table;
    return table;
}

bool nearerFirst(const std::pair<std::int32_t, TileCoord>& a, const std::pair<std::int32_t, TileCoord>& b)
{
    return a.first > b.first;
}

}  // namespace

UnreachableProof::UnreachableProof(const MapPassability& map, TileCoord from, std::int32_t k)
    : map_(map), from_(from), k_(k)
{
    FloodTable& table = floodTable();
    if (table.held || map.width() <= 0 || map.height() <= 0)
        return;
    table.held = true;
    holdsTable_ = true;
    table.fit(map.width(), map.height());
}

UnreachableProof::~UnreachableProof()
{
    if (holdsTable_)
        floodTable().held = false;
}

bool UnreachableProof::proves(TileCoord to)
{
    // The search settles these at once.
    if (!holdsTable_ || to == from_ || !map_.isInside(to) || !map_.isInside(from_))
        return false;
    if (isInProvenRegion(to))
        return true;
    return floodCloses(to);
}

bool UnreachableProof::provesWithoutFlooding(TileCoord to) const
{
    return holdsTable_ && to != from_ && map_.isInside(to) && map_.isInside(from_) && isInProvenRegion(to);
}

bool UnreachableProof::isInProvenRegion(TileCoord to) const
{
    // A start that reached a walkable tile of the region would walk on
    // through it to the region's target.
    const std::uint32_t stamp = floodTable().stamps[floodTable().slotOf(to)];
    return std::find(provenFloods_.begin(), provenFloods_.end(), stamp) != provenFloods_.end()
           && map_.isWalkable(to);
}

bool UnreachableProof::floodCloses(TileCoord to)
{
    FloodTable& table = floodTable();
    const std::uint32_t stamp = table.nextStamp();
    if (stamp == 1)
        provenFloods_.clear();
    table.stamps[table.slotOf(to)] = stamp;
    table.open.clear();
    table.open.emplace_back(tileStepDistance(to, from_), to);
    std::int32_t flooded = 1;
    while (!table.open.empty()) {
        std::pop_heap(table.open.begin(), table.open.end(), nearerFirst);
        const TileCoord tile = table.open.back().second;
        table.open.pop_back();
        // Every tile the search could step into `tile` from, `d` being the
        // direction of that step.
        for (int d = 0; d < 8; ++d) {
            if (!isDirectionAllowed(k_, d))
                continue;
            const TileCoord before = neighborTile(tile, d + 4);
            if (!map_.isInside(before) || table.stamps[table.slotOf(before)] == stamp
                || !acceptsNeighbor(map_, before, d, tile, to))
                continue;
            if (before == from_)
                return false;
            // Only the start is left without entering it first.
            table.stamps[table.slotOf(before)] = stamp;
            if (!map_.isWalkable(before))
                continue;
            if (++flooded > kFloodTiles)
                return false;
            table.open.emplace_back(tileStepDistance(before, from_), before);
            std::push_heap(table.open.begin(), table.open.end(), nearerFirst);
        }
    }
    provenFloods_.push_back(stamp);
    return true;
}

}  // namespace PathFinding

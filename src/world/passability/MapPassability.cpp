/*
 * Answers what can cross a tile by stacking tests: the map's bounds, the barrier byte, the live
 * objects, and for walking also solid effects and characters. The terrain and object part is
 * shared through passesTerrainAndObjects, while isWalkableFor runs the same tests in its own
 * order. Steps, the ring search and the trap test build on these answers. Only the map's size is
 * copied at construction; the rest is read anew on each call.
 */
#include "world/passability/MapPassability.h"

#include "actors/objects/Object.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/MapData.h"
#include "world/occupancy/MapOccupancyIndex.h"
#include "world/state/Traps.h"

#include <algorithm>
#include <optional>
#include <vector>

using TerrainRules::Test;

namespace {

bool blocksWalking(const NPC& npc, const NPC* asker)
{
    // A null asker equals no character's address, so it exempts nobody.
    return &npc != asker && !npc.isWithdrawn && npc.isPresent && npc.specialStateRemaining == 0
           && npc.Kind != NPCKind::TerrainFree && !npc.isInTransport();
}

// The first blocking character of the list ends the scan; each reference
// is held only while it is tested.
bool anyBlocks(const std::vector<std::weak_ptr<NPC>>& list, const NPC* asker)
{
    for (const std::weak_ptr<NPC>& entry : list)
        if (const std::shared_ptr<NPC> npc = entry.lock(); npc && blocksWalking(*npc, asker))
            return true;
    return false;
}

bool hasSolidEffect(TileCoord tile)
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->effectManager() && world->effectManager()->blockingEffectAt(tile);
}

}  // namespace

MapPassability::MapPassability(const MapData* data, const MapOccupancyIndex* occupancy)
    : data_(data), occupancy_(occupancy)
{
    // Without map data both sizes stay 0, so isInside fails for every tile and data_ is never
    // dereferenced.
    if (data_) {
        width_ = std::max(data_->tiles.columns(), 0);
        height_ = std::max(data_->tiles.rows(), 0);
    }
}

const MapTile* MapPassability::tileAt(TileCoord tile) const
{
    // The bounds test must come first: a negative coordinate cast to size_t would become a huge
    // index.
    if (!isInside(tile))
        return nullptr;
    return &data_->tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)];
}

bool MapPassability::hasBlockingObject(TileCoord tile, Test test) const
{
    const MapOccupancyIndex::Cell* cell = occupancy_ ? occupancy_->findCell(tile) : nullptr;
    if (!cell)
        return false;
    // An entry whose object is already gone locks to null and blocks nothing.
    for (const std::weak_ptr<Object>& entry : cell->objects)
        if (const std::shared_ptr<Object> object = entry.lock();
            object && TerrainRules::objectKindBlocks(object->Kind, test))
            return true;
    return false;
}

bool MapPassability::passesTerrainAndObjects(TileCoord tile, Test test) const
{
    const MapTile* data = tileAt(tile);
    return data && TerrainRules::terrainPasses(data->barrier, test) && !hasBlockingObject(tile, test);
}

bool MapPassability::hasWalkObstacle(TileCoord tile) const
{
    // Solid effects and characters are left out, so a tile without a walk obstacle may still not
    // be walkable.
    return !passesTerrainAndObjects(tile, Test::Walk);
}

bool MapPassability::hasBlockingNpc(TileCoord tile, const NPC* asker) const
{
    const MapOccupancyIndex::Cell* cell = occupancy_ ? occupancy_->findCell(tile) : nullptr;
    return cell && (anyBlocks(cell->standing, asker) || anyBlocks(cell->stepping, asker));
}

bool MapPassability::isWalkableFor(TileCoord tile, const NPC* asker) const
{
    // The same tests as inside, no solid effect, no walk obstacle, no
    // blocking character; they have no side effects, so the barrier byte,
    // the cheapest, goes first.
    const MapTile* data = tileAt(tile);
    return data && TerrainRules::terrainLetsWalk(data->barrier) && !hasSolidEffect(tile)
           && !hasBlockingObject(tile, Test::Walk) && !hasBlockingNpc(tile, asker);
}

bool MapPassability::canStep(TileCoord tile, int direction) const
{
    // The mask also wraps negative directions: -1 becomes 7.
    const int d = direction & 7;
    if (!isWalkable(neighborTile(tile, d)))
        return false;
    // Odd directions have no side tiles to test. For direction 0 the sides are 7 and 1; a
    // character standing on open ground there does not stop the step, because isPassable also
    // accepts a tile that is only flyable.
    if (d % 2 == 1)
        return true;
    // A step between two tiles passes their shared corner.
    return isPassable(neighborTile(tile, (d + 7) & 7)) && isPassable(neighborTile(tile, (d + 1) & 7));
}

std::optional<TileCoord> MapPassability::firstWalkableOnRingRow(TileCoord centre, std::int32_t r,
                                                                std::int32_t row) const
{
    // With r = 0 the single row counts as an edge row, and its loop tests just the centre.
    const bool edgeRow = row == centre.y - r || row == centre.y + r;
    if (edgeRow) {
        // Clamping saves testing columns outside the map: centre.x 2, r 5 and width 10 give
        // columns 0 to 7 instead of -3 to 7.
        const std::int32_t last = std::min(centre.x + r, width_ - 1);
        for (std::int32_t column = std::max(centre.x - r, 0); column <= last; ++column)
            if (isWalkable({column, row}))
                return TileCoord{column, row};
        return std::nullopt;
    }
    // A middle row of the ring holds only its two end columns.
    if (centre.x - r >= 0 && isWalkable({centre.x - r, row}))
        return TileCoord{centre.x - r, row};
    // An end column outside the map is skipped, not clamped, since the clamped tile would belong
    // to a smaller ring already tested.
    if (centre.x + r < width_ && isWalkable({centre.x + r, row}))
        return TileCoord{centre.x + r, row};
    return std::nullopt;
}

TileCoord MapPassability::findNearestWalkableTile(TileCoord tile) const
{
    // An empty map has to leave here, as std::clamp is undefined when its upper bound, here -1,
    // lies below its lower bound 0.
    if (width_ <= 0 || height_ <= 0)
        return {0, 0};
    if (isInside(tile) && isWalkable(tile))
        return tile;
    const TileCoord centre{std::clamp(tile.x, 0, width_ - 1), std::clamp(tile.y, 0, height_ - 1)};
    // Square rings in column and row numbers; only their tiles inside the
    // map are tested, in the ring's order.
    const std::int32_t radiusEnd = std::max(width_, height_);
    // From a centre inside the map no tile is farther than the longer side less one, so the rings
    // cover the whole map: 10 by 4 tiles need r up to 9. Ring 0 matters when the given tile was
    // outside and got clamped.
    for (std::int32_t r = 0; r < radiusEnd; ++r) {
        for (std::int32_t row = centre.y - r; row <= centre.y + r; ++row) {
            if (row < 0 || row >= height_)
                continue;
            if (const std::optional<TileCoord> found = firstWalkableOnRingRow(centre, r, row))
                return *found;
        }
    }
    return centre;
}

std::int32_t MapPassability::trapIndexAt(TileCoord tile) const
{
    const MapTile* data = tileAt(tile);
    return data ? data->trapIndex : 0;
}

bool MapPassability::hasActiveTrapAt(TileCoord tile) const
{
    const std::int32_t index = trapIndexAt(tile);
    if (index == 0)
        return false;
    const LiveWorld* world = LiveWorld::current();
    const Traps* traps = world ? world->traps() : nullptr;
    // The script is looked up under the live world's current map name, so the answer fits only a
    // view of that map.
    return traps && !traps->isIgnored(index) && !traps->get(world->currentMapName(), index).empty();
}

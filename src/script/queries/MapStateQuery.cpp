#include "effects/EffectManager.h"

#include "script/queries/StateQueries.h"
#include "script/queries/StateQueryFlow.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"
#include "world/map/MapData.h"

#include <array>
#include <optional>
#include <memory>

namespace {

// What one GetMapState call looks at: the map, its loaded data, the
// world's effects (may be none) and the tile asked about.
struct MapTileQuery {
    const Map& map;
    const MapData& data;
    EffectManager* effects;
    TileCoord tile;
};

// The tile's own record; only asked for tiles inside the map.
const MapTile* tileRecord(const MapTileQuery& q)
{
    const MapTileGrid& grid = q.data.tiles;
    if (q.tile.x < 0 || q.tile.y < 0 || q.tile.x >= grid.columns() || q.tile.y >= grid.rows())
        return nullptr;
    return &grid[static_cast<std::size_t>(q.tile.y)][static_cast<std::size_t>(q.tile.x)];
}

std::int32_t tileFlag(bool on) { return on ? 1 : 0; }

// One key with its aliases; `inside` answers for tiles in the map,
// `outside` is the constant for tiles beyond it, or none when the inside
// answer holds for every tile (the map's size).
struct MapKeyRow {
    std::array<std::string_view, 4> keys;
    std::int32_t (*inside)(const MapTileQuery& q);
    std::optional<std::int32_t> outside;
};

constexpr MapKeyRow kMapKeyRows[] = {
    {{"hasmap"}, [](const MapTileQuery&) { return 1; }, 1},
    {{"width", "mapwidth"}, [](const MapTileQuery& q) { return q.data.columns(); }, std::nullopt},
    {{"height", "mapheight"}, [](const MapTileQuery& q) { return q.data.rows(); }, std::nullopt},
    {{"isinmap", "exists"}, [](const MapTileQuery&) { return 1; }, 0},
    {{"canwalk", "walkable"}, [](const MapTileQuery& q) { return tileFlag(q.map.isWalkable(q.tile)); }, 0},
    {{"canfly", "flyable"}, [](const MapTileQuery& q) { return tileFlag(q.map.isFlyable(q.tile)); }, 0},
    {{"canjump", "jumpable"}, [](const MapTileQuery& q) { return tileFlag(q.map.isJumpable(q.tile)); }, 0},
    {{"canpass", "passable"}, [](const MapTileQuery& q) { return tileFlag(q.map.isPassable(q.tile)); }, 0},
    {{"hassolideffect", "solideffect", "issolideffect", "solidobstacle"},
     [](const MapTileQuery& q) { return tileFlag(q.effects && q.effects->blockingEffectAt(q.tile)); }, 0},
    // The barrier and trap bytes are unsigned: 0x80 answers 128.
    {{"obstacle", "obstaclevalue"},
     [](const MapTileQuery& q) {
         const MapTile* record = tileRecord(q);
         return record ? static_cast<std::int32_t>(record->barrier) : -1;
     },
     -1},
    {{"trap", "trapindex"}, [](const MapTileQuery& q) { return q.map.trapIndexAt(q.tile); }, 0},
    {{"objectcount", "objcount"}, [](const MapTileQuery& q) { return q.map.occupancy().countObjectsAt(q.tile); }, 0},
    {{"npccount"}, [](const MapTileQuery& q) { return q.map.occupancy().countNpcsAt(q.tile, false); }, 0},
    {{"stepnpccount"}, [](const MapTileQuery& q) { return q.map.occupancy().countNpcsAt(q.tile, true); }, 0},
};

std::int32_t answerMapKey(const MapTileQuery& q, std::string_view key)
{
    const ScriptText::NormalisedKey normalised(key);
    if (!normalised.fits())
        return 0;
    // Decided before the key is looked at: tiles outside never read the grid.
    const bool inside = q.map.isInside(q.tile);
    for (const MapKeyRow& row : kMapKeyRows) {
        for (const std::string_view name : row.keys) {
            if (name.empty() || name != normalised.view())
                continue;
            if (!inside && row.outside)
                return *row.outside;
            return row.inside(q);
        }
    }
    return 0;
}

}  // namespace

void StateQueries::getMapState(LiveWorld& world, std::int32_t x, std::int32_t y, const std::string& key,
                               const std::string& variable)
{
    runStateQuery(world, variable, [&]() -> std::int32_t {
        // Held for the whole call: the map stays while its tile is read.
        const std::shared_ptr<Map> map = world.map();
        if (!map || !map->mapData())
            return 0;
        const MapDataPtr data = map->mapData();
        const MapTileQuery query{*map, *data, world.effectManager().get(), TileCoord{x, y}};
        return answerMapKey(query, key);
    });
}

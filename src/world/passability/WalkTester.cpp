/*
 * Fetches once, at construction, the pointers that the inline tests read for each tile.
 */
#include "world/passability/WalkTester.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "world/LiveWorld.h"

WalkTester::WalkTester(const MapPassability& map) : map_(map), occupancy_(map.occupancy_)
{
    // Row 0 exists only on a non-empty map; otherwise tiles_ stays null and isInside turns tiles
    // away first.
    if (map.data_ && map.width() > 0 && map.height() > 0)
        tiles_ = map.data_->tiles[0].data();
    if (const LiveWorld* world = LiveWorld::current())
        effects_ = world->effectManager().get();
}

bool WalkTester::hasSolidEffect(TileCoord tile) const
{
    // Callers test effects_ for null beforehand.
    return effects_->blockingEffectAt(tile) != nullptr;
}

bool WalkTester::occupiedAgainstWalking(TileCoord tile) const
{
    return map_.hasBlockingObject(tile, TerrainRules::Test::Walk) || map_.hasBlockingNpc(tile, nullptr);
}

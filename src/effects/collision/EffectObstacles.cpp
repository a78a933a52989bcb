/*
 * Looks at the tiles passed this frame in order, then at the tile the effect stands on, and keeps
 * the blocked one whose diamond is entered earliest, together with the last flyable tile seen
 * before it.
 */
#include "effects/collision/EffectObstacles.h"

#include "effects/Effect.h"
#include "effects/collision/CollisionGeometry.h"
#include "world/map/Map.h"

namespace {

// Keeps the earlier of the obstacle found so far and a blocked tile.
void takeIfEarlier(ObstacleHit& hit, const Effect& effect, TileCoord tile, TileCoord lastFree)
{
    const float time = obstacleEntryTime(effect, tile);
    // On equal times the tile looked at first stays. A blocked tile whose diamond is not entered
    // gets time 1.0, yet still counts when nothing was found before it.
    if (hit.found && !(time < hit.time))
        return;
    hit.found = true;
    hit.tile = tile;
    hit.lastFree = lastFree;
    hit.time = time;
}

}  // namespace

ObstacleHit findFirstObstacle(const Effect& effect, const Map& map)
{
    ObstacleHit hit;
    if (effect.ignoresWalls())
        return hit;
    const TileCoord current{effect.tileX, effect.tileY};
    hit.tile = current;
    hit.lastFree = current;
    TileCoord lastFree = current;
    if (effect.frameStartValid && effect.Doing != 4) {
        for (const TileCoord tile : effect.passedTiles) {
            if (map.isFlyable(tile))
                lastFree = tile;
            else
                takeIfEarlier(hit, effect, tile, lastFree);
        }
    }
    if (!map.isFlyable(current))
        takeIfEarlier(hit, effect, current, lastFree);
    return hit;
}

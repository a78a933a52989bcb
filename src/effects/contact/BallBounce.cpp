// A ball effect does not end where it meets a character or a wall: it is
// turned back and flies on from a free tile next to the contact, leaving a
// harmless copy that shows the vanish there.

#include "effects/Effect.h"

#include "npc/core/NPC.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/map/Map.h"

#include <cmath>
#include <cstdint>

namespace {

// A bounced ball flies on from where it stands, along its new direction.
void restartFlightHere(Effect& effect)
{
    effect.SrcX = effect.tileX;
    effect.SrcY = effect.tileY;
    effect.SrcOffsetX = effect.offsetX;
    effect.SrcOffsetY = effect.offsetY;
    effect.setDestinationAlongDirection();
    effect.passedTiles.clear();
}

// Negated in 64 bits: the smallest int32 has no int32 negative, it
// saturates to the largest.
std::int32_t negatedComponent(std::int32_t value)
{
    return SaturatingConversions::clampToInt32(-std::int64_t{value});
}

std::int32_t signOf(std::int32_t value)
{
    return (value > 0) - (value < 0);
}

// The live map, or none when no game stands.
const Map* bounceMap()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? game->map().get() : nullptr;
}

bool isOpenForFlight(const Map& map, TileCoord tile, TileCoord obstacle)
{
    return map.isInside(tile) && map.isFlyable(tile) && !(tile.x == obstacle.x && tile.y == obstacle.y);
}

// The vector mirrored at the line through the contact point and the
// effect, `normal` being that line's unit direction. Single precision as
// the flight vectors are, saturating instead of overflowing.
PointI mirroredVector(std::int32_t dx, std::int32_t dy, PointF normal)
{
    const float x = static_cast<float>(dx);
    const float y = static_cast<float>(dy);
    const float along = x * normal.x + y * normal.y;
    const float rx = x - normal.x * 2.0f * along;
    const float ry = y - normal.y * 2.0f * along;
    return {SaturatingConversions::roundHalfAwayToInt32(static_cast<double>(rx)),
            SaturatingConversions::roundHalfAwayToInt32(static_cast<double>(ry))};
}

}  // namespace

bool Effect::bounceOffCharacter(const std::shared_ptr<NPC>& character, TileCoord tile)
{
    if (magic.Ball <= 0 || (Doing != 0 && Doing != 4) || Vanishing || !character)
        return false;
    reflectFromPoint(tile, worldPixel(character->tile(), character->offset()));
    return true;
}

void Effect::reflectFromPoint(TileCoord contactTile, PointF contactPixel)
{
    const PointF before = offset();
    const PointF here = worldPixel(tile(), before);
    const float vx = here.x - contactPixel.x;
    const float vy = here.y - contactPixel.y;
    const float length = std::sqrt(vx * vx + vy * vy);
    const PointI old{directionVectorX, directionVectorY};
    const PointI reversed{negatedComponent(old.x), negatedComponent(old.y)};
    PointI next = reversed;
    // A contact point on the effect itself gives no line to mirror at.
    if (length > 0.001f && (old.x != 0 || old.y != 0)) {
        next = mirroredVector(old.x, old.y, {vx / length, vy / length});
        if (next.x == 0 && next.y == 0)
            next = reversed;
    }
    directionVectorX = next.x;
    directionVectorY = next.y;
    direction = directionIndexOf(next.x, next.y);

    // One step away from the contact, when that tile is open to flight.
    const int away = quantizeDirectionOrZero(8, std::atan2(-static_cast<float>(next.x), static_cast<float>(next.y)));
    const TileCoord step = neighborTile(tile(), away);
    if (const Map* map = bounceMap(); map && map->isInside(step) && map->isFlyable(step)) {
        tileX = step.x;
        tileY = step.y;
        offsetX = 0.0f;
        offsetY = 0.0f;
    }
    restartFlightHere(*this);
    spawnVanishCopy(contactTile, true, before);
}

bool Effect::bounceOffObstacle(TileCoord obstacle, TileCoord freeTile)
{
    if (magic.Ball < 1 || (Doing != 0 && Doing != 4) || Vanishing)
        return false;
    const TileCoord from = nearestFlyableTile(freeTile);
    tileX = from.x;
    tileY = from.y;
    offsetX = 0.0f;
    offsetY = 0.0f;
    reflectAtObstacle(obstacle);
    return true;
}

void Effect::reflectAtObstacle(TileCoord obstacle)
{
    const std::int32_t sx = signOf(directionVectorX);
    const std::int32_t sy = signOf(directionVectorY);
    bool flipX = true;
    bool flipY = true;
    if (const Map* map = bounceMap()) {
        const TileCoord beside{SaturatingConversions::clampToInt32(std::int64_t{tileX} + sx), tileY};
        const TileCoord below{tileX, SaturatingConversions::clampToInt32(std::int64_t{tileY} + sy)};
        const bool xFree = sx == 0 || isOpenForFlight(*map, beside, obstacle);
        const bool yFree = isOpenForFlight(*map, below, obstacle);
        if (sy == 0) {
            flipY = false;
        } else if (!xFree && yFree) {
            flipY = false;
        } else if (xFree && !yFree) {
            flipX = false;
        }
        // Both blocked or both free: the obstacle was met at a corner.
    }
    if (flipX)
        directionVectorX = negatedComponent(directionVectorX);
    if (flipY)
        directionVectorY = negatedComponent(directionVectorY);
    if (directionVectorX == 0 && directionVectorY == 0)
        directionVectorX = -1;
    updateDirectionIndex();
    restartFlightHere(*this);
    spawnVanishCopy(obstacle, false, {});
}

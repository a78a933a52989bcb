// The push of a blow: the character slides away in pixel space, slows down,
// and stops at a wall or at another character, whom it may hurt.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "npc/knockback/KnockBackRules.h"
#include "npc/occupancy/TileHolding.h"
#include "platform/config/Config.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/map/Map.h"
#include "world/map/MapData.h"

#include <cmath>
#include <deque>

namespace {

// A pack's huge Bounce would make one step millions of tiles long. Beyond
// the map's pixel extent the line has left the map and stopped anyway, so
// capping the step there changes no result.
PointF cappedPushStep(PointF step, const Map* map)
{
    // Without map data there is no extent to measure against, so the step passes unchanged.
    if (!map || !map->mapData())
        return step;
    // One spare tile is added on each axis, and rows advance by only half a tile height.
    const float width = static_cast<float>(map->mapData()->columns()) * kTileWidth + kTileWidth;
    const float height = static_cast<float>(map->mapData()->rows()) * (kTileHeight / 2) + kTileHeight;
    const float extent = std::hypot(width, height);
    const float length = std::hypot(step.x, step.y);
    if (!(length > extent))
        return step;
    // Both parts shrink by the same ratio, so the direction is kept: with an extent of 1000, a
    // step of (3000, 4000) has length 5000 and becomes (600, 800).
    return {step.x / length * extent, step.y / length * extent};
}

// The line sweeps take the direction as whole thousandths.
PointF thousandths(PointF direction)
{
    // A direction of (0.5, -0.25) becomes (500, -250).
    return {static_cast<float>(SaturatingConversions::roundHalfAwayToInt32(1000.0 * direction.x)),
            static_cast<float>(SaturatingConversions::roundHalfAwayToInt32(1000.0 * direction.y))};
}

}  // namespace

// Picks the push from the first source that is not zero: the effect's direction in tile-sized
// units, the offset between this tile and the effect's, then the offset to its user's tile. A
// direction of (1, -1) gives (64, -32). The result is not normalized and stays zero when all three
// give nothing.
PointF NPC::knockBackVector(const Effect& effect) const
{
    PointF v{64.0f * static_cast<float>(effect.directionVectorX), 32.0f * static_cast<float>(effect.directionVectorY)};
    if (v.x == 0.0f && v.y == 0.0f) {
        const PointI away = tileToPixelOffsetRounded(tile(), effect.tile(), {}, {});
        v = {static_cast<float>(away.x), static_cast<float>(away.y)};
    }
    if (v.x == 0.0f && v.y == 0.0f && effect.User) {
        const PointI away = tileToPixelOffsetRounded(tile(), effect.User->tile(), {}, {});
        v = {static_cast<float>(away.x), static_cast<float>(away.y)};
    }
    return v;
}

void NPC::updateBounce(std::uint64_t elapsedMs)
{
    if (!(knockBack.bounceDistance > 0.0f) || elapsedMs == 0)
        return;
    if (actionKind == NPCActionKind::Death || actionKind == NPCActionKind::Hide) {
        endBounce();
        return;
    }
    const LiveWorld* world = LiveWorld::current();
    const Map* map = world && world->map() ? world->map().get() : nullptr;
    const float factor = Config::getSpeedFactor();
    const float t = static_cast<float>(elapsedMs);
    // The step grows with the distance still left, so the slide slows as that runs out. A speed
    // factor of zero or less moves nothing, yet the distance below still drains and the push ends.
    const float strength = factor > 0.0f ? factor * knockBack.bounceDistance * t : 0.0f;
    const PointF pushDirection = knockBack.bounceDirection;
    const PointF step = cappedPushStep({pushDirection.x * strength, pushDirection.y * strength}, map);

    const TileCoord own = tile();
    TileCoord next;
    PointF rest;
    // Splits the moved position into the tile it falls in and the offset left within that tile.
    GameElement::normalizePosition({offsetX + step.x, offsetY + step.y}, own, &next, &rest);

    // Ends the push on the tile the character still holds, centred there. The victim is hit before
    // endBounce because hitBumpVictim works from the push's own hurt, launcher and source.
    const auto collide = [this](TileCoord blocking) {
        knockBack.lastBounceBlockedByCharacter = isTileHeldByOther(blocking, this);
        knockBack.lastBounceBlockedTile = knockBack.lastBounceBlockedByCharacter ? blocking : TileCoord{};
        knockBack.lastBounceEndTile = tile();
        hitBumpVictim(blocking);
        endBounce();
        setOffset({}, true);
    };
    if (map && next != own) {
        // A long step may cross several tiles, so each one on the line is tested; checking only
        // the last would let the character pass through a wall.
        const std::deque<TileCoord> line = map->tilesAlongLine(own, next, thousandths(pushDirection), offset());
        for (const TileCoord crossed : line) {
            if (crossed == own)
                continue;
            if (isBounceBlocked(crossed, this))
                return collide(crossed);
        }
    }
    if (next != own) {
        // The target tile is tested on its own as well, which also covers a push without a map,
        // where no line was swept.
        if (isBounceBlocked(next, this))
            return collide(next);
        moveToTile(next, false, true);
    }
    setOffset(rest, true);
    // A fifth of the elapsed milliseconds is used up: at 100 ms a step, a distance of 50 falls to
    // 30, 10 and then -10, which ends the push on the third step.
    knockBack.bounceDistance -= t * 4.0f / 20.0f;
    if (!(knockBack.bounceDistance > 0.0f)) {
        endBounce();
        setOffset({}, true);
        knockBack.lastBounceEndTile = tile();
    }
}

// The loss goes through changeLife, not takeDamage, so the victim's defence and shield do not
// lessen it. The source is held weakly and may be gone by now, in which case a null one is passed
// on.
void NPC::hitBumpVictim(TileCoord blocking)
{
    if (knockBack.bounceHurt <= 0)
        return;
    const std::shared_ptr<NPC> source = knockBack.bounceSource.lock();
    const std::shared_ptr<NPC> victim = findBumpVictim(blocking, this, knockBack.bounceLauncher, source);
    if (!victim || victim->hasProtectionSpecialKind(6, 1))
        return;
    victim->changeLife(-knockBack.bounceHurt);
    if (victim->Life > 0) {
        victim->enterHurtAction();
        return;
    }
    victim->Life = 0;
    victim->onDeath();
}

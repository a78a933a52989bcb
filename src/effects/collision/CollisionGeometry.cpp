#include "effects/collision/CollisionGeometry.h"

#include "effects/Effect.h"
#include "npc/core/NPC.h"
#include "world/element/GameElement.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool isFinitePoint(PointF p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The pixel vector of `tile` as seen from `origin`, both at their centres:
// tileToPixelOffset(tile, origin, {0, 0}, {0, 0}) written out, since the
// pass asks it for every character near every effect. The vector is whole
// pixels, exact in 64 bits, and is rounded to float once, as there.
PointF pixelBetween(TileCoord origin, TileCoord tile)
{
    const std::int64_t x = 64 * (std::int64_t{tile.x} - origin.x) + 32 * ((tile.y & 1) - (origin.y & 1));
    const std::int64_t y = 16 * (std::int64_t{tile.y} - origin.y);
    return {static_cast<float>(static_cast<double>(x)), static_cast<float>(static_cast<double>(y))};
}

// The effect's screen-pixel movement of this frame, relative to its start.
PointF pixelMotion(const Effect& effect)
{
    const PointF c = pixelBetween(effect.frameStartTile, {effect.tileX, effect.tileY});
    return {c.x + effect.offsetX - effect.frameStartOffset.x, c.y + effect.offsetY - effect.frameStartOffset.y};
}

// The entry time of one probe point into the diamond |x/32 - y/16| <= 1,
// |x/32 + y/16| <= 1 around the obstacle's centre, clipped to the frame:
// each pair of diamond edges is a slab the point must be inside of.
bool probeEntryTime(PointF start, PointF motion, float& entryOut)
{
    float entry = 0.0f;
    float exit = 1.0f;
    for (const float sign : {-1.0f, 1.0f}) {
        const float k = motion.x * 0.03125f + sign * motion.y * 0.0625f;
        const float q = start.x * 0.03125f + sign * start.y * 0.0625f;
        if (k != 0.0f) {
            const float a = (-1.0f - q) / k;
            const float b = (1.0f - q) / k;
            entry = std::max(entry, std::min(a, b));
            exit = std::min(exit, std::max(a, b));
        } else if (std::fabs(q) > 1.0f) {
            exit = -1.0f;
        }
    }
    if (!(exit >= entry))
        return false;
    entryOut = entry;
    return true;
}

}  // namespace

PointF isoDisplacement(TileCoord tileA, TileCoord tileB, PointF offsetA, PointF offsetB)
{
    const PointF p = pixelBetween(tileA, tileB);
    return {(p.x + offsetB.x - offsetA.x) * 0.5f, p.y + offsetB.y - offsetA.y};
}

bool sweptCircleHitTime(float& time, PointF p0, PointF v, double r)
{
    if (!isFinitePoint(p0) || !isFinitePoint(v) || !std::isfinite(r))
        return false;
    const double px = p0.x;
    const double py = p0.y;
    const double vx = v.x;
    const double vy = v.y;
    const double c = px * px + py * py - r * r;
    if (c <= 0.0) {
        time = 0.0f;
        return true;
    }
    const double a = vx * vx + vy * vy;
    if (a <= 0.0)
        return false;
    const double b = 2.0 * (px * vx + py * vy);
    const double d = b * b - 4.0 * a * c;
    if (d < 0.0)
        return false;
    const double t = (-b - std::sqrt(d)) / (2.0 * a);
    if (t < 0.0 || t > 1.0)
        return false;
    time = static_cast<float>(t);
    return true;
}

PointF effectFrameMotion(const Effect& effect)
{
    if (!effect.frameStartValid)
        return {0.0f, 0.0f};
    return isoDisplacement(effect.frameStartTile, {effect.tileX, effect.tileY}, effect.frameStartOffset,
                           effect.offset());
}

EffectSweep::EffectSweep(const Effect& effect, std::uint64_t serial)
    : halfSize(0.5f * effect.collisionSize),
      tile{effect.tileX, effect.tileY},
      offset(effect.offset()),
      startValid(effect.frameStartValid),
      startTile(effect.frameStartTile),
      startOffset(effect.frameStartOffset),
      motion(effectFrameMotion(effect)),
      withCharacterMotion(serial != effect.spawnFrameSerial && serial != effect.flightStartFrameSerial),
      frameSerial(serial)
{
}

bool sweptCharacterHit(const std::shared_ptr<NPC>& character, const Effect& effect, std::uint64_t frameSerial,
                       float& time)
{
    return character && sweptCharacterHit(*character, EffectSweep(effect, frameSerial), time);
}

bool sweptCharacterHit(const NPC& character, const EffectSweep& sweep, float& time)
{
    const float reach = sweep.halfSize + character.collisionRadius;
    if (reach < 0.0f)
        return false;
    if (!sweep.startValid) {
        time = 1.0f;
        return tileDistance(sweep.tile, character.tile(), sweep.offset, character.offset()) <= reach;
    }
    PointF motion = sweep.motion;
    TileCoord startTile = character.tile();
    PointF startOffset = character.offset();
    // An effect made or launched this frame was not there while the
    // character moved: it meets the character where it stands now.
    if (sweep.withCharacterMotion) {
        TileCoord tile;
        PointF offset;
        if (character.frameStartPosition(sweep.frameSerial, tile, offset)) {
            startTile = tile;
            startOffset = offset;
            const PointF own = isoDisplacement(tile, character.tile(), offset, character.offset());
            motion = {motion.x - own.x, motion.y - own.y};
        }
    }
    const PointF between = isoDisplacement(sweep.startTile, startTile, sweep.startOffset, startOffset);
    return sweptCircleHitTime(time, {-between.x, -between.y}, motion, reach * kTileUnitPixels);
}

float obstacleEntryTime(const Effect& effect, TileCoord tile)
{
    if (!effect.frameStartValid)
        return 1.0f;
    const PointF centre = pixelBetween(effect.frameStartTile, tile);
    const PointF motion = pixelMotion(effect);
    float best = 1.0f;
    for (const PointF probe : effect.obstacleProbeOffsets()) {
        const PointF start{probe.x + effect.frameStartOffset.x - centre.x,
                           probe.y + effect.frameStartOffset.y - centre.y};
        float entry = 1.0f;
        if (probeEntryTime(start, motion, entry))
            best = std::min(best, entry);
    }
    return best;
}

WorldPoint positionAtTime(const Effect& effect, float t)
{
    if (!effect.frameStartValid)
        return {{effect.tileX, effect.tileY}, effect.offset()};
    const PointF motion = pixelMotion(effect);
    const PointF offset{effect.frameStartOffset.x + motion.x * t, effect.frameStartOffset.y + motion.y * t};
    WorldPoint point;
    GameElement::normalizePosition(offset, effect.frameStartTile, &point.tile, &point.offset);
    return point;
}

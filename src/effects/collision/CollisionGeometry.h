#pragma once

// The continuous geometry of the collision pass: each effect's frame
// movement is a straight segment from where its update began to where it
// stands now, so hits are found along that segment instead of at its end
// (a fast effect would otherwise fly through a character between frames).
// Distances use the isometric metric: a screen displacement (dx, dy)
// measures as (dx / 2, dy), one tile unit being 22.627417 pixels.

#include "world/geometry/WorldCoords.h"

#include <array>
#include <cstdint>
#include <memory>

class Effect;
class NPC;

// A point of the world: a tile and the pixel offset from its centre.
struct WorldPoint {
    TileCoord tile;
    PointF offset;

    bool operator==(const WorldPoint&) const = default;
};

// One tile unit in pixels of the isometric metric (16 times sqrt 2).
inline constexpr float kTileUnitPixels = 22.627417f;

// The vector from position A to position B in the isometric metric.
PointF isoDisplacement(TileCoord tileA, TileCoord tileB, PointF offsetA, PointF offsetB);

// Whether a point starting at `p0` from a fixed centre and moving by `v`
// during the frame comes within `r` of the centre, and the earliest such
// time in 0..1. Non-finite input never hits.
bool sweptCircleHitTime(float& time, PointF p0, PointF v, double r);

// The effect's frame movement in the isometric metric; zero without one.
PointF effectFrameMotion(const Effect& effect);

// The effect's side of the swept test, the same for every character it is
// tested against in one frame.
struct EffectSweep {
    EffectSweep(const Effect& effect, std::uint64_t frameSerial);

    float halfSize = 0.0f;  // half the effect's diameter, tile units
    TileCoord tile;
    PointF offset;
    bool startValid = false;
    TileCoord startTile;
    PointF startOffset;
    PointF motion;  // the effect's frame movement, isometric metric
    // Whether the characters' own movement of the frame counts: not for an
    // effect made or launched in this frame.
    bool withCharacterMotion = false;
    std::uint64_t frameSerial = 0;
};

// The character against the effect's movement of this frame, taking the
// character's own movement since the frame began into account unless the
// effect was created or began flying in frame `frameSerial`.
bool sweptCharacterHit(const std::shared_ptr<NPC>& character, const Effect& effect, std::uint64_t frameSerial,
                       float& time);
bool sweptCharacterHit(const NPC& character, const EffectSweep& sweep, float& time);

// The fraction of the frame movement at which the effect's body enters the
// tile's diamond; 1.0 when it does not.
float obstacleEntryTime(const Effect& effect, TileCoord tile);

// Where the effect was at fraction `t` of its frame movement.
WorldPoint positionAtTime(const Effect& effect, float t);

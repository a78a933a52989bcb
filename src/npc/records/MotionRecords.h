#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class Magic;
class NPC;
struct MagicDispatchContext;

// The character's position at the start of the effect frame, which the
// effect collision pass sweeps from.
struct CollisionSnapshot {
    TileCoord tile;
    PointF offset;
    std::uint64_t serial = 0;  // the effect manager's frame serial of the snapshot
    bool valid = false;        // effects may hit the character in that frame
};

// A knock-back under way. The source is held strongly only while it is a
// detached effect caster, which then lives as long as the push refers to it.
struct KnockBackRecord {
    PointF bounceDirection;        // normalised so that hypot(0.5 x, y) = 1
    std::int32_t bounceHurt = 0;   // life taken from a character bumped into
    std::int32_t bounceLauncher = 3;
    std::weak_ptr<NPC> bounceSource;
    std::shared_ptr<NPC> bounceSourceHold;
    bool lastBounceBlockedByCharacter = false;
    TileCoord lastBounceBlockedTile;
    TileCoord lastBounceEndTile;
    // Last: a character's frame asks it and, in the record after this one,
    // whether a forced move runs.
    float bounceDistance = 0.0f;   // remaining strength; bouncing while above 0
};

// A move imposed by a magic, and what the end of it does.
struct ForcedMoveRecord {
    bool forcedMoveActive = false;
    TileCoord forcedMoveDestination;
    float forcedMoveSpeed = 32.0f;
    std::weak_ptr<NPC> forcedMoveSource;
    std::shared_ptr<NPC> forcedMoveSourceHold;
    std::shared_ptr<Magic> forcedMoveEndMagic;
    std::int32_t forcedMoveLevel = 1;
    std::int32_t forcedMoveLauncher = 3;
    std::int32_t forcedMoveEndMagicDirection = 0;
    std::int32_t forcedMoveEndHurt = 0;
    std::int32_t forcedMoveTouchHurt = 0;
    std::int32_t forcedMoveTouchDistance = 0;
    bool forcedMoveHasTouchDirection = false;
    PointF forcedMoveTouchDirection;
    bool forcedMoveBlocksOnCharacters = false;
    bool forcedMoveHitCharacter = false;
    TileCoord forcedMoveHitTile;
    TileCoord forcedMoveStartTile;
    PointF forcedMoveStartOffset;
    PointF forcedMoveTravel;
    PointF forcedMoveDisplayOffset;
    float forcedMoveLength = 0.0f;
    float forcedMoveProgress = 0.0f;
    std::shared_ptr<MagicDispatchContext> forcedMoveDispatchContext;
};

// What the last forced move ended with, kept for the script queries.
struct ForcedMoveResults {
    bool lastForcedMoveBlockedByCharacter = false;
    TileCoord lastForcedMoveBlockedTile;
    TileCoord lastForcedMoveEndTile;
    std::int32_t lastForcedMoveTouchTargetCount = 0;
    std::int32_t lastForcedMoveTouchHurtCount = 0;
};

// Where a forced move's sweep over the tiles ahead stopped: the last tile it
// may stand on and, when blocked, the tile that stopped it.
struct ForcedMoveSweep {
    bool blocked = false;
    TileCoord lastFree;
    TileCoord blocking;
};

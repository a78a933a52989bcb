#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class GameElement;
class Magic;
struct MagicDispatchContext;

// One queued trail: while it runs, each tile its user leaves gets an effect
// of the magic. The record owns its user, so a trail keeps a caster alive
// after it has left the world.
struct TrailRecord {
    std::shared_ptr<GameElement> user;
    std::shared_ptr<Magic> magic;
    TileCoord lastTile;                     // the user's tile at the last drop
    std::uint64_t remainingMilliseconds = 0;
    std::int32_t level = 1;                 // 1..10
    std::int32_t effectValue = 0;           // Damage before the user's bonus
    std::int32_t evade = 0;
    std::int32_t launcher = 0;
    std::shared_ptr<MagicDispatchContext> dispatchContext;
};

// One queued follow-up launch of a linked magic, carried out once its delay
// has run out. Owns its user like a trail.
struct DelayedEffectRecord {
    std::shared_ptr<GameElement> user;
    std::weak_ptr<GameElement> target;
    std::shared_ptr<Magic> magic;
    TileCoord fromTile;
    TileCoord destinationTile;
    std::uint64_t remainingMilliseconds = 0;
    std::int32_t level = 1;  // 1..10
    std::int32_t launcher = 0;
    std::shared_ptr<MagicDispatchContext> dispatchContext;
};

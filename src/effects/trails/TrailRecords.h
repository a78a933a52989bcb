#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class GameElement;
class Magic;
struct MagicDispatchContext;

// One trail: a magic (MoveKind 19) that follows its user for a while and
// drops one effect on the tile the user has just left each time the user
// changes tile. The record owns its user, magic and chain, so a user that
// has left the world lives on while its trail runs.
struct TrailRecord {
    std::shared_ptr<GameElement> user;
    std::shared_ptr<Magic> magic;
    TileCoord lastTile;  // the user's tile at the last drop (at queueing)
    std::uint64_t remainingMilliseconds = 0;
    std::int32_t level = 1;  // 1..10
    // The base value; each dropped effect adds the user's magic-effect
    // bonus to it when it is made.
    std::int32_t effectValue = 0;
    std::int32_t evade = 0;
    std::int32_t launcher = 0;
    std::shared_ptr<MagicDispatchContext> dispatchContext;  // shared by every drop
};

// One launch waiting for its delay (a SecondMagic). It owns its user, magic
// and chain, and only watches its target.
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

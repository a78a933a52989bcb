#pragma once

// What every follow-up magic of a flying effect (the new-tile magic, the
// fly magic, the explosion and the parasite) works out the same way: the
// attack and evade it hands on, and where a launch aims when it has no
// target of its own.

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class Effect;
class Magic;

// Which follow-up asks: only the fly magic hands a non-character user's
// attack on from the link's level.
enum class FollowUpKind { MagicWhenNewPos, FlyMagic, ExplodeMagicFile, ParasiticMagic };

struct FollowUpValues {
    std::int32_t attack = 0;
    std::int32_t evade = 0;
};

// A linked magic takes part only when it is set and its file loaded.
bool followUpLinkCounts(const std::shared_ptr<Magic>& link);

// The attack and evade of a follow-up launch of `link` from `effect`.
FollowUpValues followUpValues(const Effect& effect, const Magic& link, FollowUpKind kind);

// The neighbour of `tile` toward the effect's flight. The sprite direction
// counts among the flying sprite's directions (16 without a sprite), so it
// is scaled to the eight neighbours before it is used.
TileCoord neighbourAlongFlight(const Effect& effect, TileCoord tile);

// Where a launch from `tile` goes when it should head away from the user:
// along the flight when the effect moves, else `tile` mirrored away from
// the user's tile (the flight neighbour when the user stands on `tile`).
TileCoord awayFromUserDestination(const Effect& effect, TileCoord tile);

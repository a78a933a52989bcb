#pragma once

// The rules that knock-backs and forced moves share: how far a pixel vector
// reaches on the staggered grid, where a throw lands, which tiles stop each
// movement, whom a push bumps into, and how the records hold their source.

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class NPC;

namespace KnockBack {

// Pixel lengths on the staggered grid count x half: hypot(0.5 x, y).
float gridLength(PointF vector);

}  // namespace KnockBack

// The tile `steps` steps from `start` in the direction a character thrown
// along `vector` lands: a vector to the right gives direction 2 (left), so
// a blow's push lands toward where it came from. Stops before the first
// tile outside the map; `start` itself without a map, a step or a vector.
TileCoord tileAlongVector(TileCoord start, std::int32_t steps, PointF vector);
// Outside the map, not walkable, or held by another character. Every tile
// is blocked without a map.
bool isBounceBlocked(TileCoord tile, const NPC* character);
// Outside the map or not passable for a jump; a tile held by another
// character only with `blocksOnCharacters`.
bool isForcedMoveBlocked(TileCoord tile, const NPC* character, bool blocksOnCharacters);
// The character on (or stepping into) `tile` that a push of `mover` hurts:
// the lowest hostility rank wins, the first of equal ranks stays.
std::shared_ptr<NPC> findBumpVictim(TileCoord tile, const NPC* mover, std::int32_t launcher,
                                    const std::shared_ptr<NPC>& source);
// INT_MAX for the mover, a dead, hidden or airborne character, and for one
// that is neither the player, a fighter nor a fighting partner.
std::int32_t bumpVictimRank(const std::shared_ptr<NPC>& candidate, const NPC* mover, std::int32_t launcher,
                            const std::shared_ptr<NPC>& source);
// The weak slot always refers to `character`; the strong one holds it only
// while it is a detached effect caster, which nothing else keeps alive.
void setSourceReferences(std::weak_ptr<NPC>& weakSlot, std::shared_ptr<NPC>& strongSlot,
                         const std::shared_ptr<NPC>& character);

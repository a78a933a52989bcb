/*
 * Answers the geometric and targeting questions of pushes and throws against the live world. The
 * tile tests and the landing search read the current map on each call and keep no state, so an
 * answer holds only until a character moves. A bump is resolved by collecting the characters on a
 * tile, ranking each one and keeping the lowest rank.
 */
#include "npc/knockback/KnockBackRules.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/npcmanager/NPCRelations.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/occupancy/TileHolding.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <cmath>
#include <vector>

namespace {

// The pointer is borrowed from the live world and is meant for use within one call; null covers
// both a missing world and a world without a map.
const Map* liveKnockBackMap()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->map() ? world->map().get() : nullptr;
}

bool bumpedPartnersFight()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && world->global()->partnerCombat;
}

}  // namespace

// Halving x makes (64, 0) and (0, 32) equally long, 32 each.
float KnockBack::gridLength(PointF vector)
{
    return std::hypot(0.5f * vector.x, vector.y);
}

TileCoord tileAlongVector(TileCoord start, std::int32_t steps, PointF vector)
{
    // The negated comparison also rejects a NaN length, which a plain test for zero would let
    // through.
    const Map* map = liveKnockBackMap();
    if (steps <= 0 || !map || !(std::hypot(vector.x, vector.y) > 0.0f))
        return start;
    const int direction = directionIndexFromAngle(std::atan2(vector.x, -vector.y));
    TileCoord current = start;
    // Checks only the map border, not walls or characters; blocked tiles are found later by the
    // sweep of the move itself. With 5 steps and the border after 2, the result is the second
    // tile.
    for (std::int32_t i = 0; i < steps; ++i) {
        const TileCoord next = neighborTile(current, direction);
        if (!map->isInside(next))
            break;
        current = next;
    }
    return current;
}

bool isBounceBlocked(TileCoord tile, const NPC* character)
{
    const Map* map = liveKnockBackMap();
    if (!map || !map->isInside(tile) || !map->isWalkable(tile))
        return true;
    return isTileHeldByOther(tile, character);
}

// Tests jumpable ground where the bounce test uses walkable ground, so the two movements can stop
// at different tiles.
bool isForcedMoveBlocked(TileCoord tile, const NPC* character, bool blocksOnCharacters)
{
    const Map* map = liveKnockBackMap();
    if (!map || !map->isInside(tile) || !map->isJumpable(tile))
        return true;
    return blocksOnCharacters && isTileHeldByOther(tile, character);
}

std::int32_t bumpVictimRank(const std::shared_ptr<NPC>& candidate, const NPC* mover, std::int32_t launcher,
                            const std::shared_ptr<NPC>& source)
{
    if (!candidate || candidate.get() == mover)
        return kNoHostilityRank;
    if (candidate->actionKind == NPCActionKind::Death || candidate->actionKind == NPCActionKind::Hide
        || candidate->jumpPhase == 1)
        return kNoHostilityRank;
    const LiveWorld* world = LiveWorld::current();
    // The player qualifies whatever its Kind, while others need a fighting kind. Qualifying is not
    // enough to be hit: hostilityRank still has the last word.
    const bool isPlayer = world && world->player() && world->player() == candidate;
    const bool fights = candidate->Kind == NPCKind::Fighter
                        || (candidate->Kind == NPCKind::Partner && bumpedPartnersFight());
    if (!isPlayer && !fights)
        return kNoHostilityRank;
    return hostilityRank(launcher, source, candidate);
}

std::shared_ptr<NPC> findBumpVictim(TileCoord tile, const NPC* mover, std::int32_t launcher,
                                    const std::shared_ptr<NPC>& source)
{
    const LiveWorld* world = LiveWorld::current();
    const Map* map = liveKnockBackMap();
    if (!map || !map->isInside(tile))
        return nullptr;
    // Strong references keep the candidates alive while they are ranked. The player may be
    // collected twice, which is harmless because an equal rank does not replace the current best.
    std::vector<std::shared_ptr<NPC>> candidates;
    if (const MapOccupancyIndex::Cell* cell = world->map()->occupancy().findCell(tile)) {
        for (const std::weak_ptr<NPC>& entry : cell->standing)
            if (std::shared_ptr<NPC> npc = entry.lock())
                candidates.push_back(std::move(npc));
        for (const std::weak_ptr<NPC>& entry : cell->stepping)
            if (std::shared_ptr<NPC> npc = entry.lock())
                candidates.push_back(std::move(npc));
    }
    // The player is found by its own position: the index may not list it.
    if (const std::shared_ptr<Player>& player = world->player()) {
        const NpcFootprint footprint = player->occupancyFootprint();
        if (player->tile() == tile || (footprint.hasNext && footprint.next == tile))
            candidates.push_back(player);
    }
    std::shared_ptr<NPC> victim;
    std::int32_t best = kNoHostilityRank;
    for (const std::shared_ptr<NPC>& candidate : candidates) {
        const std::int32_t rank = bumpVictimRank(candidate, mover, launcher, source);
        // Starting from kNoHostilityRank with a strict comparison means an unsuitable candidate
        // cannot win, so a tile with none yields null. Ranks 2, 1, 1 pick the second candidate.
        if (rank < best) {
            best = rank;
            victim = candidate;
        }
    }
    return victim;
}

// Assigning null to the strong slot also releases a caster held from an earlier move, so ordinary
// characters are not kept alive by a record.
void setSourceReferences(std::weak_ptr<NPC>& weakSlot, std::shared_ptr<NPC>& strongSlot,
                         const std::shared_ptr<NPC>& character)
{
    weakSlot = character;
    strongSlot = character && character->isDetachedEffectCaster ? character : nullptr;
}

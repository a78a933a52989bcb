// Characters an effect holds move with it every frame. A carried group
// (CarryUser 4) is dragged only over free ground and ends the effect when
// one of its members would be pulled into a wall; a pinned character goes
// wherever the effect may fly. Characters that died, hid or left are let go.
#include "effects/Effect.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <cmath>

namespace {

bool isDyingOrHidden(const NPC& character)
{
    return character.actionKind == NPCActionKind::Death || character.actionKind == NPCActionKind::Hide;
}

struct CarryTarget {
    TileCoord tile;
    PointF offset;
};

// Without PreserveOffset the character sits exactly on the effect; otherwise it keeps the distance
// it had when attached.
CarryTarget carryTargetOf(const Effect& effect, const AttachedCharacter& entry)
{
    if (!entry.PreserveOffset)
        return {effect.tile(), effect.offset()};
    // The pixel step between the two tiles at attach time reproduces the
    // row-parity shift of that moment wherever the effect is now.
    const TileCoord initial{entry.InitialMapX, entry.InitialMapY};
    // Undoes the stored tile offset: an initial x of 10 with a tile offset of 2 gives a base x of
    // 8. The pixel step between these two tiles is then added to the effect's present offset.
    const TileCoord base{entry.InitialMapX - entry.TileOffsetX, entry.InitialMapY - entry.TileOffsetY};
    const PointF a = Effect::worldPixel(initial, {});
    const PointF b = Effect::worldPixel(base, {});
    const PointF offset{effect.offsetX + (a.x - b.x) + entry.OffsetDeltaX,
                        effect.offsetY + (a.y - b.y) + entry.OffsetDeltaY};
    CarryTarget target;
    // The summed offset can reach beyond the effect's own tile, so it is turned into a tile and
    // the offset within it.
    GameElement::normalizePosition(offset, effect.tile(), &target.tile, &target.offset);
    return target;
}

// The bounds test comes first, so tiles off the map count as blocked and are never looked up.
bool isWalkBlocked(const Map& map, TileCoord tile)
{
    return !map.isInside(tile) || map.hasWalkObstacle(tile);
}

float roundedAway(float value)
{
    return std::round(value);  // std::round rounds halves away from zero
}

// For CarryUser 4 the target and the tiles on the way must be walkable; for other values only the
// target tile is tested, and for flight.
bool isCarryBlocked(const Effect& effect, const Map& map, const NPC& character, const CarryTarget& target)
{
    if (effect.magic.CarryUser != 4)
        return !map.isInside(target.tile) || !map.isFlyable(target.tile);
    if (isWalkBlocked(map, target.tile))
        return true;
    const TileCoord from = character.tile();
    // Without a change of tile there is no line to follow, and the target was tested above.
    if (from == target.tile)
        return false;
    const PointF px{Effect::worldPixel(target.tile, {}).x - Effect::worldPixel(from, {}).x,
                    Effect::worldPixel(target.tile, {}).y - Effect::worldPixel(from, {}).y};
    // The vector runs from the character's real position, offsets included, to the target. The
    // vertical part is doubled before rounding, so half a pixel still counts: 0.5 becomes 1, not a
    // rounded 0.5.
    const PointF direction{roundedAway(px.x + target.offset.x - character.offsetX),
                           roundedAway((px.y + target.offset.y - character.offsetY) * 2.0f)};
    // One blocked tile is enough, so a long step cannot pull a character through a wall onto free
    // ground behind it.
    for (const TileCoord tile : map.tilesAlongLine(from, target.tile, direction, character.offset()))
        if (isWalkBlocked(map, tile))
            return true;
    return false;
}

TileCoord dropTileOf(const Effect& effect, const Map& map, const std::shared_ptr<NPC>& character)
{
    const TileCoord here = character->tile();
    if (effect.magic.CarryUser != 4)
        return effect.nearestFlyableTile(here);
    return map.isWalkableFor(here, character) ? here : map.findNearestWalkableTile(here);
}

}  // namespace

void Effect::moveAttachedCharacters()
{
    // An empty or expired target also falls through to the release, so releaseAttachedCharacter is
    // called with null in that case.
    const auto checkSticky = [this] {
        const std::shared_ptr<NPC> sticky = StickyTarget.lock();
        if (sticky && !isDyingOrHidden(*sticky))
            return;
        StickyTarget.reset();
        releaseAttachedCharacter(sticky);
    };
    if (AttachedNPC.empty()) {
        checkSticky();
        return;
    }
    if (Doing == 1 || Doing == 2 || isFinished()) {
        releaseHeldCharacters();
        return;
    }
    // On such a frame the characters stay where they are and remain attached.
    if (hitsObstacleThisFrame())
        return;
    const LiveWorld* game = LiveWorld::current();
    const Map* map = game ? game->map().get() : nullptr;
    bool dropped = false;
    for (AttachedCharacter& entry : AttachedNPC) {
        const std::shared_ptr<NPC> character = entry.character.lock();
        if (!character || !character->isInWorld() || isDyingOrHidden(*character)) {
            // The entry is emptied rather than erased, since erasing would invalidate the running
            // loop; the sweep after the loop removes it.
            entry.character.reset();
            // One character can be both attached and the sticky target, so both handles are
            // cleared together.
            if (StickyTarget.lock() == character)
                StickyTarget.reset();
            releaseAttachedCharacter(character);
            continue;
        }
        const CarryTarget target = carryTargetOf(*this, entry);
        // Entries without DestroyOnObstacle, or without a current map, follow the effect
        // unchecked.
        if (entry.DestroyOnObstacle && map && isCarryBlocked(*this, *map, *character, target)) {
            character->moveToTile(dropTileOf(*this, *map, character), false, false);
            entry.character.reset();
            if (StickyTarget.lock() == character)
                StickyTarget.reset();
            releaseAttachedCharacter(character);
            // Only noted here, so that the remaining entries are still handled before the effect
            // starts to vanish.
            dropped = true;
            continue;
        }
        character->moveToTile(target.tile, false, true);
        character->setOffset(target.offset, true);
        character->direction = direction;
        const TileCoord initial{entry.InitialMapX, entry.InitialMapY};
        // Measured from the place of attachment, not from the last frame, so small steps add up.
        // Once set, HasMoved is not cleared here.
        if (tileDistance(initial, target.tile, {entry.InitialOffsetX, entry.InitialOffsetY}, target.offset) > 0.5f)
            entry.HasMoved = true;
    }
    std::erase_if(AttachedNPC, [](const AttachedCharacter& entry) { return entry.character.expired(); });
    // Covers a sticky target that has no entry in the list.
    checkSticky();
    // Doing is read again because the calls since the first test may already have ended the
    // flight.
    if (dropped && Doing != 1 && Doing != 2)
        beginVanish(tile(), false, {});
}

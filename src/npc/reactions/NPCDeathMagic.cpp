// The magic a character casts by itself as it dies.
#include "npc/core/NPC.h"

#include "magic/definition/Magic.h"
#include "world/geometry/MapGeometry.h"

#include "npc/reactions/FlightDirection.h"

#include <algorithm>

// Takes the killer from the last combat target, or from the current one when that is gone, and
// casts from the dying character's own tile. Mode 0 also passes the killer as target; with no
// killer the magic goes to the tile ahead.
void NPC::castDeathMagic()
{
    if (!deathMagic || !deathMagic->loaded)
        return;
    std::shared_ptr<GameElement> killer = lastCombatTarget.lock();
    if (!killer)
        killer = currentCombatTarget.lock();
    const TileCoord own = tile();
    const std::int32_t facing = wrapFacing(direction);
    TileCoord destination = killer ? killer->tile() : neighborTile(own, facing);
    std::shared_ptr<GameElement> target;
    if (MagicDirectionWhenDeath == 1) {
        // The vector is tested as well as the flag, since (0, 0) has no direction to turn back
        // along.
        const std::int32_t d = hasLastHitDirection && (lastHitDirection.x != 0 || lastHitDirection.y != 0)
                                   ? directionFromFlight(lastHitDirection.x, lastHitDirection.y)
                                   : facing;
        destination = neighborTile(own, d);
    } else if (MagicDirectionWhenDeath == 2) {
        destination = neighborTile(own, facing);
    } else if (MagicDirectionWhenDeath == 0) {
        target = killer;
    }
    const int level = std::clamp(AttackLevel, 1, 10);
    const std::shared_ptr<GameElement> self = std::static_pointer_cast<GameElement>(shared_from_this());
    std::shared_ptr<Magic> magic = deathMagic;
    // A null context: unlike the counter magics, this cast joins no running launch chain.
    std::shared_ptr<MagicDispatchContext> noContext;
    Magic::use(magic, self, own, destination, level, Magic::effectValueForUser(magic.get(), self, level, 0), evade(),
               magicLauncher(), target, noContext);
}

// The values and aim shared by the follow-up magics of a flying effect.

#include "effects/followup/FollowUpValues.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <limits>

namespace {

// 2 x value - from, kept inside the map's coordinate range.
std::int32_t mirrorAwayFromUser(std::int32_t value, std::int32_t from)
{
    // The 64-bit step keeps the doubling from overflowing before the clamp; value 10 with from 7
    // gives 13.
    const std::int64_t mirrored = 2 * static_cast<std::int64_t>(value) - from;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(mirrored, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Callers test this before they dereference the link, so a null or unloaded one ends the launch
// early.
bool followUpLinkCounts(const std::shared_ptr<Magic>& link)
{
    return link && link->loaded;
}

FollowUpValues followUpValues(const Effect& effect, const Magic& link, FollowUpKind kind)
{
    // Clamped because the level indexes the link's table: 0 reads entry 1, 12 reads entry 10.
    const std::size_t level = static_cast<std::size_t>(std::clamp(effect.Level, 1, 10));
    const std::int32_t linkValue = link.levels[level].Effect;
    FollowUpValues values;
    if (const auto npc = std::dynamic_pointer_cast<NPC>(effect.User)) {
        // A link value of 0 falls back to the character's own attack, even for Kind 2.
        values.attack = (linkValue != 0 && npc->Kind == 2) ? linkValue : npc->attack();
        values.evade = npc->evade();
        return values;
    }
    // Reached when the user is null or no NPC; evade then comes from the effect itself.
    values.attack = kind == FollowUpKind::FlyMagic ? linkValue : 0;
    values.evade = effect.Evade;
    return values;
}

TileCoord neighbourAlongFlight(const Effect& effect, TileCoord tile)
{
    std::int64_t count = 16;
    if (effect.magic.sprites.flying && effect.magic.sprites.flying->directions >= 1)
        count = effect.magic.sprites.flying->directions;
    // Rescales the sprite's direction index to eighths, rounding toward zero: 5 of 16 gives 2. The
    // count stays at least 1, so the division is defined.
    const std::int64_t eighth = static_cast<std::int64_t>(effect.direction) * 8 / count;
    return neighborTile(tile, static_cast<int>(eighth));
}

TileCoord awayFromUserDestination(const Effect& effect, TileCoord tile)
{
    if (effect.directionVectorX != 0 || effect.directionVectorY != 0 || !effect.User)
        return neighbourAlongFlight(effect, tile);
    const TileCoord user = effect.User->tile();
    const TileCoord mirrored{mirrorAwayFromUser(tile.x, user.x), mirrorAwayFromUser(tile.y, user.y)};
    // With the user on this very tile the mirror yields no direction, so the effect's facing
    // decides.
    if (mirrored.x == tile.x && mirrored.y == tile.y)
        return neighbourAlongFlight(effect, tile);
    return mirrored;
}

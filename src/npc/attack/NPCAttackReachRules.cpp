// How far a character's attack options reach and whether one hits a tile
// from another. The reach of a flying magic is worked out from its flight
// time and speed; area magics and fixed-reach patterns use their level's
// reach; a list entry's distance and the character's AttackRadius cap it.
#include "npc/attack/AttackGeometry.h"

#include "effects/MagicTiming.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/magicuse/MagicReach.h"
#include "platform/config/Config.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Neutral value for std::min, and also the count an endless flight saturates to.
constexpr std::int32_t kNoCap = std::numeric_limits<std::int32_t>::max();

bool isFlyingKind(std::int32_t kind)
{
    switch (kind) {
    case 2: case 3: case 7: case 8: case 10: case 16: case 17: case 24:
        return true;
    default:
        return false;
    }
}

bool isAreaKind(std::int32_t kind)
{
    return kind >= 4 && kind <= 6;
}

// Kind 11 with a line or wedge region: it reaches no farther than the region.
bool hasRegionLimit(const AttackOption& option)
{
    // A regionReach of zero or less counts as not given and sets no limit.
    return option.moveKind == 11 && option.region >= 2 && option.region <= 5 && option.regionReach > 0;
}

// The launch starts at its user or circles it, so its region is measured
// from the user.
bool startsAtOrCirclesUser(const Magic& magic)
{
    // BeginAtMouse overrules the start-at-user flags, but a circling magic counts whatever it
    // says.
    const bool atUser = magic.BeginAtMouse <= 0
                        && (magic.BeginAtUser > 0 || magic.BeginAtUserAddDirectionOffset > 0
                            || magic.BeginAtUserAddUserDirectionOffset > 0);
    return atUser || magic.RoundMoveClockwise > 0 || magic.RoundMoveAnticlockwise > 0;
}

// Life of one launch in ms.
float flightLifeTime(const Magic& magic, const MagicLevelData& data)
{
    // Kind 17 lives as long as its vanish animation; LifeFrame is not consulted for it.
    if (data.MoveKind == 17)
        return magic.sprites.vanish ? static_cast<float>(IMP::getAnimationLength(magic.sprites.vanish)) : 0.0f;
    // Each life frame is 20 ms, so a LifeFrame of 50 gives 1000 ms. Without one, the flying
    // animation's length decides.
    if (data.LifeFrame > 0)
        return static_cast<float>(data.LifeFrame) * 20.0f;
    return magic.sprites.flying ? static_cast<float>(IMP::getAnimationLength(magic.sprites.flying)) : 0.0f;
}

// Flight distance in tiles under the profile's timing mode.
float flightDistance(const Magic& magic, std::int32_t level, float lifeTime, float speed)
{
    const float factor = Config::getSpeedFactor();
    // A factor of zero or less makes u zero, so the default mode and mode 3 then give no distance.
    const float u = factor > 0.0f ? factor * 32.0f * 0.5f : 0.0f;
    const MagicTimingValue timing = magicTimingValue(magic, level);
    const auto v = static_cast<float>(timing.value);
    const IMPImagePtr& flying = magic.sprites.flying;
    const bool hasInterval = flying && flying->interval > 0;
    const float m = hasInterval ? static_cast<float>(flying->interval) : 0.0f;
    switch (timing.mode) {
    case 1:
        return v * speed / 32.0f;
    case 2:
        // Whole steps are counted per interval: with u * m = 1.6, v = 10 and speed 8, that is 10 *
        // 2 - 1 = 19 steps, or 4.75 tiles. The tiny addend keeps a product that rounding left just
        // under a whole number from losing a step, and the max stops v = 0 from going negative.
        return std::max(0.0f, v * (std::floor(u * m + 0.000001f) + 1.0f) - 1.0f) * speed / 32.0f;
    case 3:
        return v * (hasInterval ? m : 1.0f) * u * speed / 32.0f;
    default:
        return lifeTime > 0.0f && factor > 0.0f ? u * lifeTime * speed / 32.0f : 0.0f;
    }
}

// floor(D) - 1 as tiles, at least 1; an endless flight gives the largest
// count and an undefined one the least.
std::int32_t tilesFromDistance(float distance)
{
    if (std::isnan(distance))
        return 1;
    const double tiles = std::floor(static_cast<double>(distance)) - 1.0;
    // Tested before the cast, because converting an infinite or oversized double to an integer is
    // undefined.
    if (tiles >= static_cast<double>(kNoCap))
        return kNoCap;
    // A distance of 4.75 gives 3 tiles; 1.5 would give 0 and is raised to 1.
    return std::max(1, static_cast<std::int32_t>(std::max(tiles, 0.0)));
}

std::int32_t clampAttackLevel(std::int32_t level)
{
    return std::clamp(level, 1, 10);
}

}  // namespace

bool isOnDiagonalWithin(TileCoord a, TileCoord b, std::int32_t steps)
{
    // Walks each diagonal outward tile by tile; `a` itself is not tested, so equal tiles give
    // false unless a walk leads back.
    for (const int dir : {1, 3, 5, 7}) {
        TileCoord at = a;
        for (std::int32_t i = 0; i < steps; ++i) {
            at = neighborTile(at, dir);
            if (at == b)
                return true;
        }
    }
    return false;
}

bool isInAttackWedge(TileCoord a, TileCoord b, std::int32_t level)
{
    // Brought into 0..7 even if the direction comes back negative, since the sides are derived
    // from it.
    const int ahead = ((directionBetweenTiles(a, b) % 8) + 8) % 8;
    // Levels 1 to 3 give 2 tiles a side, 4 to 6 give 4, 7 to 9 give 6, and 10 gives 8.
    const std::int32_t sideSteps = 2 * ((clampAttackLevel(level) - 1) / 3) + 2;
    const TileCoord centre = neighborTile(a, ahead);
    if (centre == b)
        return true;
    // Adding 7 is one direction back without going below zero: for ahead 0 the sides are 7 and 1.
    // Both arms start at the centre tile, not at `a`.
    for (const int side : {ahead + 7, ahead + 1}) {
        TileCoord at = centre;
        for (std::int32_t i = 0; i < sideSteps; ++i) {
            at = neighborTile(at, side % 8);
            if (at == b)
                return true;
        }
    }
    return false;
}

std::int32_t NPC::magicFlightReach(const Magic& magic, std::int32_t level) const
{
    // Guards the index into the level table; 0 tells attackOptionReach that there is no flight to
    // go by.
    if (level < 1 || level > 10)
        return 0;
    const MagicLevelData& data = magic.levels[static_cast<std::size_t>(level)];
    const std::int32_t kind = data.MoveKind;
    if (kind == 15)
        return 20;
    const bool flying = isFlyingKind(kind);
    if (!flying && !isAreaKind(kind))
        return 0;
    const float lifeTime = flightLifeTime(magic, data);
    // With no usable flight, a flying kind reports 0 so that the caller falls back, while an area
    // kind uses its level's reach less one, at least 1.
    if (lifeTime <= 0.0f || data.Speed <= 0)
        return flying ? 0 : std::max(1, magicReachByLevel(kind, data.Region, level) - 1);
    float distance = flightDistance(magic, level, lifeTime, static_cast<float>(data.Speed));
    // The two straight-line kinds turn back halfway.
    if (kind == 2 || kind == 3)
        distance /= 2.0f;
    // For kinds 2 and 3 a distance of 12 was halved to 6, which gives 5 tiles instead of 11.
    return tilesFromDistance(distance);
}

std::int32_t NPC::attackOptionReach(const AttackOption& option) const
{
    const std::int32_t radius = std::max(AttackRadius, 1);
    if (!option.magic)
        return radius;
    const std::int32_t level = option.level >= 1 ? option.level : clampAttackLevel(AttackLevel);
    const std::int32_t cap = Magic::targetsTile(*option.magic, level) ? 20 : kNoCap;
    // An entry with its own distance or level is freed from the AttackRadius cap applied at the
    // end.
    const bool ownDistance = option.distanceGiven || option.level > 0;
    std::int32_t reach = radius;
    if (option.moveKind == 1) {
        if (ownDistance && option.distance > 0)
            reach = option.distance;
        return std::min(reach, cap);
    }
    const std::int32_t flight = magicFlightReach(*option.magic, level);
    // The entry's distance comes first, shortened by the flight: distance 8 with flight 5 reaches
    // 5, but with flight 0 it stays 8. Only without both does the region's reach count, and
    // failing that the radius stands.
    if (option.distance > 0)
        reach = flight > 0 ? std::min(option.distance, flight) : option.distance;
    else if (flight > 0)
        reach = flight;
    else if (hasRegionLimit(option))
        reach = option.regionReach;
    else if (option.moveKind == 11 && option.region == 1 && option.regionReach > 0
             && startsAtOrCirclesUser(*option.magic))
        reach = option.regionReach;
    // Needed again here because a distance or flight chosen above may exceed the region.
    if (hasRegionLimit(option))
        reach = std::min(reach, option.regionReach);
    if (!ownDistance && AttackRadius > 0)
        reach = std::min(reach, AttackRadius);
    return std::min(reach, cap);
}

std::int32_t NPC::attackReach() const
{
    if (attackOptions.empty())
        return AttackRadius;
    const bool native = usesNativeAttackRule();
    bool any = false;
    std::int32_t combined = 0;
    for (const AttackOption& option : attackOptions) {
        if (!option.magic)
            continue;
        const std::int32_t reach = attackOptionReach(option);
        // Under the native rule the shortest reach wins, otherwise the longest: options reaching 4
        // and 7 give 4 or 7. The first reach is taken as it is, or the minimum would stay at the
        // initial 0.
        combined = !any ? reach : native ? std::min(combined, reach) : std::max(combined, reach);
        any = true;
    }
    return combined > 0 ? combined : AttackRadius;
}

std::int32_t NPC::effectiveAttackReach()
{
    return attackOptions.empty() ? AttackRadius : attackReach();
}

// Tests from any tile, not just the character's own. Reach is checked first, then the shape of the
// pattern; `level` matters only where the option carries no level or region reach of its own.
bool NPC::canHitFrom(const AttackOption& option, TileCoord from, TileCoord target, std::int32_t level) const
{
    if (!option.magic)
        return false;
    // A distance given in the entry takes the option out of the native rule, even for a character
    // that uses it.
    const bool nativeReach = !option.distanceGiven && usesNativeAttackRule();
    const std::int32_t reach =
        nativeReach ? (attackOptions.empty() ? AttackRadius : attackReach()) : attackOptionReach(option);
    if (reach <= 0)
        return false;
    const std::int32_t steps = tileStepDistance(from, target);
    // The native rule looks at distance alone; move kind and region play no part.
    if (nativeReach)
        return reach >= steps;
    const std::int32_t kind = option.moveKind;
    if (steps == 0) {
        // Only patterns that act on or around the caster reach its own tile.
        const bool aroundCaster = kind == 1 || isAreaKind(kind) || kind == 13 || kind == 15
                                  || (kind == 11 && option.region == 1);
        if (!aroundCaster)
            return false;
    } else if (reach < steps) {
        return false;
    }
    if (kind == 13)
        return from == target || isSpecialKindMagicUseful(option);
    if (kind != 11)
        return true;
    const std::int32_t regionLevel = option.level >= 1 ? option.level : level;
    const std::int32_t regionReach =
        option.regionReach >= 1 ? option.regionReach : magicReachByLevel(11, option.region, regionLevel);
    if (option.region == 2)
        return regionReach >= steps && isOnDiagonalWithin(from, target, regionReach);
    // The wedge test knows no reach, so the step comparison is what bounds it.
    if (option.region == 5)
        return regionReach >= steps && isInAttackWedge(from, target, regionLevel);
    return true;
}

bool NPC::isTooCloseFor(const AttackOption& option, TileCoord from, TileCoord target) const
{
    if (!option.magic)
        return false;
    const std::int32_t steps = tileStepDistance(from, target);
    if (!option.distanceGiven && usesNativeAttackRule()) {
        const std::int32_t reach = attackOptions.empty() ? AttackRadius : attackReach();
        // Integer halving: with reach 7, targets up to 3 steps away are too close and 4 is far
        // enough.
        return reach > 0 && reach / 2 >= steps;
    }
    const std::int32_t reach = attackOptionReach(option);
    if (reach <= 0)
        return false;
    const std::int32_t kind = option.moveKind;
    // These patterns are never too close, so they cause no step back.
    if (kind == 13 || kind == 15 || isAreaKind(kind) || (kind == 11 && option.region == 1))
        return false;
    // Sharing the target's tile is too close for the remaining kinds, even at reach 1.
    if (steps < 1 || (reach / 2 >= steps && reach > 1))
        return true;
    // A line or wedge that cannot hit a neighbour needs a step back to line up.
    if (kind == 11 && (option.region == 2 || option.region == 5))
        return steps == 1 && !canHitFrom(option, from, target, clampAttackLevel(AttackLevel));
    return false;
}

// Region 6: one standing effect per point of the magic's region pattern,
// the list chosen by the direction from the caster toward the target.

#include "RegionLaunchers.h"

#include "LaunchCommon.h"

#include "magic/definition/Magic.h"
#include "platform/log/Log.h"
#include "world/element/GameElement.h"
#include "world/geometry/MapGeometry.h"

namespace {

// The list for a direction: its own when it has points, else list 0.
const RegionPattern::List& patternListFor(const RegionPattern& pattern, int direction)
{
    if (direction >= 0 && static_cast<std::size_t>(direction) < pattern.size() &&
        !pattern[static_cast<std::size_t>(direction)].empty())
        return pattern[static_cast<std::size_t>(direction)];
    return pattern[0];
}

}  // namespace

void Magic::launchRegionPattern(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const Magic& magic = *arguments.magic;
    if (!magic.regionLoaded || magic.regionPattern.empty())
        return;
    const TileCoord aimed = sameTileDestination(magic, arguments.origin, arguments.destination);
    const RegionPattern::List& points = patternListFor(magic.regionPattern, directionBetweenTiles(arguments.origin, aimed));
    if (points.empty())
        return;
    std::size_t count = points.size();
    if (count > kMaxRegionPatternEffects) {
        logMessage("Magic: region pattern of %s cut from %zu to %zu effects\n", magic.fileName.c_str(), count,
                   kMaxRegionPatternEffects);
        count = kMaxRegionPatternEffects;
    }
    EffectPlacement placement;
    placement.fallbackLifeTime = 80;
    const EffectClockPause pause(currentEffectManager());
    for (std::size_t i = 0; i < count; ++i) {
        const RegionPoint& point = points[i];
        // The points lie round the destination as aimed, before the
        // same-tile rule moved it.
        GameElement::normalizePosition({point.x, point.y}, arguments.destination, &placement.tile, &placement.offset);
        placement.delay = static_cast<std::uint64_t>(point.delay < 0 ? 0 : point.delay);
        createLaunchEffect(result, arguments, placement);
    }
}

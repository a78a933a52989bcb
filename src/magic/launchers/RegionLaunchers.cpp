// The region launchers that cover an area of tiles with standing effects:
// Region 1 to 5 of MoveKinds 11 and 999, and the square of still copies a
// MoveKind-17 effect leaves where it lands. The area grows with the level
// in four steps.

#include "RegionLaunchers.h"

#include "LaunchCommon.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace {

// A tile of an area and the delay its effect waits beyond the level's own.
struct AreaTile {
    TileCoord tile;
    std::uint64_t delay = 0;
};

// The area's growth step of a level: 0 for levels 1..3, 1 for 4..6, 2 for
// 7..9, 3 for 10. The level is brought into 1..10 first, so a level from
// elsewhere can never make an area without end.
std::int32_t areaStep(std::int32_t level)
{
    return (std::clamp(level, 1, 10) - 1) / 3;
}

TileCoord stepTimes(TileCoord tile, int direction, std::int32_t times)
{
    for (std::int32_t i = 0; i < times; ++i)
        tile = neighborTile(tile, direction);
    return tile;
}

// One standing effect per area tile, in order, while the effect manager's
// clock stands still.
void createAreaEffects(EffectList& result, const MagicLaunchArguments& arguments, const std::vector<AreaTile>& tiles,
                       std::uint64_t fallbackLifeTime)
{
    EffectPlacement placement;
    placement.fallbackLifeTime = fallbackLifeTime;
    const EffectClockPause pause(currentEffectManager());
    for (const AreaTile& area : tiles) {
        placement.tile = area.tile;
        placement.delay = area.delay;
        createLaunchEffect(result, arguments, placement);
    }
}

// The direction from the origin toward the destination after the
// same-tile rule.
int aimedDirection(const MagicLaunchArguments& arguments)
{
    const TileCoord destination = sameTileDestination(*arguments.magic, arguments.origin, arguments.destination);
    return directionBetweenTiles(arguments.origin, destination) & 7;
}

// The square of side d on the map diagonals: rows running up-right, each
// row starting up-left of the one before, so an odd side is centred on
// `centre`.
std::vector<AreaTile> squareTiles(TileCoord centre, std::int32_t side)
{
    std::vector<AreaTile> tiles;
    if (side <= 0)
        return tiles;
    TileCoord rowStart = side > 1 ? stepTimes(centre, 0, side / 2) : centre;
    for (std::int32_t row = 0; row < side; ++row) {
        TileCoord tile = rowStart;
        for (std::int32_t column = 0; column < side; ++column) {
            tiles.push_back({tile, 0});
            tile = neighborTile(tile, 5);
        }
        rowStart = neighborTile(rowStart, 3);
    }
    return tiles;
}

}  // namespace

std::int32_t regionSquareSide(const LaunchExtra& extra, std::int32_t level)
{
    const std::int32_t* given = std::get_if<std::int32_t>(&extra);
    const std::int32_t side = given ? *given : -1;
    return side < 0 ? 2 * areaStep(level) + 3 : side;
}

void Magic::launchRegionSquare(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const std::int32_t side = regionSquareSide(arguments.extra, arguments.level);
    createAreaEffects(result, arguments, squareTiles(arguments.destination, side), 80);
}

void Magic::launchRegionCross(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const std::int32_t rounds = 2 * areaStep(arguments.level) + 3;
    TileCoord arms[4] = {arguments.origin, arguments.origin, arguments.origin, arguments.origin};
    std::vector<AreaTile> tiles;
    for (std::int32_t round = 0; round < rounds; ++round)
        for (int arm = 0; arm < 4; ++arm) {
            arms[arm] = neighborTile(arms[arm], 2 * arm + 1);
            tiles.push_back({arms[arm], 0});
        }
    createAreaEffects(result, arguments, tiles, 40);
}

void Magic::launchRegionRectangle(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const int forward = aimedDirection(arguments);
    const int across = (forward + 2) % 8;
    const int back = (forward + 6) % 8;
    const std::int32_t rows = 2 * areaStep(arguments.level) + 3;
    TileCoord rowStart = stepTimes(neighborTile(arguments.origin, forward), back, 2);
    std::vector<AreaTile> tiles;
    for (std::int32_t row = 0; row < rows; ++row) {
        TileCoord tile = rowStart;
        for (int column = 0; column < 5; ++column) {
            tiles.push_back({tile, static_cast<std::uint64_t>(60 * row)});
            tile = neighborTile(tile, across);
        }
        rowStart = neighborTile(rowStart, forward);
    }
    createAreaEffects(result, arguments, tiles, 40);
}

void Magic::launchRegionTriangle(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const int forward = aimedDirection(arguments);
    const int left = (forward + 2) % 8;
    const int right = (left + 4) % 8;
    const std::int32_t rows = 2 * areaStep(arguments.level) + 3;
    std::vector<AreaTile> tiles;
    for (std::int32_t row = 0; row < rows; ++row) {
        TileCoord tile = stepTimes(stepTimes(arguments.origin, forward, row + 1), left, row);
        for (std::int32_t i = 0; i < 2 * row + 1; ++i) {
            tiles.push_back({tile, static_cast<std::uint64_t>(60 * row)});
            tile = neighborTile(tile, right);
        }
    }
    createAreaEffects(result, arguments, tiles, 40);
}

void Magic::launchRegionFork(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const int forward = aimedDirection(arguments);
    const TileCoord first = neighborTile(arguments.origin, forward);
    std::vector<AreaTile> tiles{{first, 0}};
    TileCoord armA = first;
    TileCoord armB = first;
    const std::int32_t steps = 2 * areaStep(arguments.level) + 2;
    for (std::int32_t k = 1; k <= steps; ++k) {
        const auto delay = static_cast<std::uint64_t>(60 * k);
        armA = neighborTile(armA, (forward + 7) % 8);
        tiles.push_back({armA, delay});
        armB = neighborTile(armB, (forward + 1) % 8);
        tiles.push_back({armB, delay});
    }
    createAreaEffects(result, arguments, tiles, 40);
}

void Magic::launchArrivalSquare(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    // The arriving effect's level comes from its own state (a save may
    // restore it), so it is held to 1..10 like every launch level.
    MagicLaunchArguments square = arguments;
    square.extra = areaStep(arguments.level) + 1;
    const std::size_t first = result.size();
    launchRegionSquare(result, square);
    for (std::size_t i = first; i < result.size(); ++i) {
        Effect& copy = *result[i];
        copy.WaitTime = 0;
        copy.Doing = 0;
        copy.LifeTime = copy.computeLifeTime();
        if (copy.LifeTime == 0)
            copy.LifeTime = 80;
    }
}

void registerRegionLaunchers(MagicLaunchTable& table)
{
    const MagicLauncher rows[] = {&Magic::launchRegionSquare,   &Magic::launchRegionCross,
                                  &Magic::launchRegionRectangle, &Magic::launchRegionTriangle,
                                  &Magic::launchRegionFork,      &Magic::launchRegionPattern};
    for (std::int32_t region = 1; region <= 6; ++region)
        table.regionRow(region)->launcher = rows[region - 1];
}

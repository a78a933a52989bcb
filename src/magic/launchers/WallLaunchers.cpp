// The launchers that lay effects side by side across the line of flight:
// MoveKind 9, 10 and 24.

#include "LaunchCommon.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/launch/LaunchGeometry.h"
#include "world/element/GameElement.h"
#include "world/geometry/MapGeometry.h"

#include <array>
#include <numbers>

namespace {

// The 2 x level + 1 tiles of a wall across direction g centred on `centre`.
std::vector<TileCoord> wallTiles(TileCoord centre, int g, std::int32_t level)
{
    // Two of the eight directions make a quarter turn, so the row stands square to g, and four
    // more point the opposite way. For g = 7, across is (7 + 2) % 8 = 1 and back is 5.
    const int across = (g + 2) % 8;
    const int back = (across + 4) % 8;
    std::vector<TileCoord> tiles;
    // A negative level gives no tiles, while level 0 still gives the centre alone.
    if (level < 0)
        return tiles;
    TileCoord tile = centre;
    // Walks to one end first so the next loop can lay the row in one sweep: level 2 steps back
    // twice, then adds 5 tiles with the centre as the third.
    for (std::int32_t i = 0; i < level; ++i)
        tile = neighborTile(tile, back);
    for (std::int32_t i = 0; i < 2 * level + 1; ++i) {
        tiles.push_back(tile);
        tile = neighborTile(tile, across);
    }
    return tiles;
}

// The pixel offsets of arm i of a chevron flying in direction g: the left
// column, then the right.
std::array<PointF, 2> chevronArms(int g, std::int32_t i)
{
    // One row for each g, with one {x, y} pixel step for each arm. For g = 0 and i = 2 the arms
    // stand at (-64, -32) and (64, -32).
    static constexpr std::array<std::array<std::array<int, 2>, 2>, 8> kArms = {{
        {{{-32, -16}, {32, -16}}},
        {{{0, -32}, {64, 0}}},
        {{{32, -16}, {32, 16}}},
        {{{0, 32}, {64, 0}}},
        {{{-32, 16}, {32, 16}}},
        {{{-64, 0}, {0, 32}}},
        {{{-32, -16}, {-32, 16}}},
        {{{0, -32}, {-64, 0}}},
    }};
    const auto& arm = kArms[static_cast<std::size_t>(g & 7)];
    const float n = static_cast<float>(i);
    return {PointF{arm[0][0] * n, arm[0][1] * n}, PointF{arm[1][0] * n, arm[1][1] * n}};
}

}  // namespace

// Centres the row on the destination; g, taken from origin to destination, turns both the row and
// the sprites.
void Magic::launchWallAtTarget(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const Magic& magic = *arguments.magic;
    const TileCoord destination = sameTileDestination(magic, arguments.origin, arguments.destination);
    const int g = directionBetweenTiles(arguments.origin, destination);
    EffectPlacement placement;
    // The sprite direction is picked by the angle g * pi / 4, so g = 2 gives pi / 2. A direction
    // count below 2 is passed as 1, and without a flying sprite the count is 16.
    if (magic.sprites.flying)
        placement.direction = directionIndex(magic.sprites.flying->directions < 2 ? 1 : magic.sprites.flying->directions,
                                             static_cast<float>(g * std::numbers::pi / 4));
    else
        placement.direction = directionIndex(16, static_cast<float>(g * std::numbers::pi / 4));
    // The player's walls rise a moment after the cast.
    placement.delay = arguments.launcher == 2 ? 300 : 0;
    const EffectClockPause pause(currentEffectManager());
    for (const TileCoord tile : wallTiles(destination, g, arguments.level)) {
        placement.tile = tile;
        createLaunchEffect(result, arguments, placement);
    }
}

// Centres the row on the origin and uses the destination only for the heading. The effects share
// one direction vector, so the row keeps its shape in flight.
void Magic::launchMovingWall(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const TileCoord destination = sameTileDestination(*arguments.magic, arguments.origin, arguments.destination);
    const int g = directionBetweenTiles(arguments.origin, destination);
    EffectPlacement placement;
    oneStepVector(g, placement.directionX, placement.directionY);
    placement.directionFromVector = true;
    const EffectClockPause pause(currentEffectManager());
    for (const TileCoord tile : wallTiles(arguments.origin, g, arguments.level)) {
        placement.tile = tile;
        createLaunchEffect(result, arguments, placement);
    }
}

// Puts the tip on the origin, then a left and a right effect for each step outwards: level 2 gives
// 1 + 2 x 2 = 5 effects. Level 0 or below leaves the tip alone.
void Magic::launchChevron(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const TileCoord destination = sameTileDestination(*arguments.magic, arguments.origin, arguments.destination);
    const int g = directionBetweenTiles(arguments.origin, destination);
    EffectPlacement placement;
    oneStepVector(g, placement.directionX, placement.directionY);
    placement.directionFromVector = true;
    const auto placeAt = [&](PointF offset) {
        // Rewrites both the tile and the offset of the shared placement, so no position carries
        // over from the effect before.
        GameElement::normalizePosition(offset, arguments.origin, &placement.tile, &placement.offset);
        createLaunchEffect(result, arguments, placement);
    };
    const EffectClockPause pause(currentEffectManager());
    placeAt({0.0f, 0.0f});
    for (std::int32_t i = 1; i <= arguments.level; ++i)
        for (const PointF offset : chevronArms(g, i))
            placeAt(offset);
}

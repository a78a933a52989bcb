#pragma once

#include <cstdint>

// What a tile's barrier byte and the kinds of the objects on it let pass.
// The byte's bits: 0x80 a wall (blocks walking and sight), 0x40 blocks
// walking but lets flying effects pass, 0x20 a low obstacle that can be
// jumped over. The low bits mean nothing alone, but any non-zero byte
// without the bit a test looks for closes the tile to flying and jumping.
namespace TerrainRules {

inline constexpr std::uint8_t kWall = 0x80;
inline constexpr std::uint8_t kFlyOver = 0x40;
inline constexpr std::uint8_t kJumpOver = 0x20;

constexpr bool terrainLetsWalk(std::uint8_t barrier)
{
    return (barrier & (kWall | kFlyOver)) == 0;
}
constexpr bool terrainLetsFly(std::uint8_t barrier)
{
    return barrier == 0 || (barrier & kFlyOver) != 0;
}
constexpr bool terrainLetsJump(std::uint8_t barrier)
{
    return barrier == 0 || (barrier & kJumpOver) != 0;
}
constexpr bool terrainLetsSight(std::uint8_t barrier)
{
    return (barrier & kWall) == 0;
}

// The four tests of a tile.
enum class Test { Walk, Fly, Jump, Sight };

constexpr bool terrainPasses(std::uint8_t barrier, Test test)
{
    switch (test) {
    case Test::Walk:
        return terrainLetsWalk(barrier);
    case Test::Fly:
        return terrainLetsFly(barrier);
    case Test::Jump:
        return terrainLetsJump(barrier);
    case Test::Sight:
        return terrainLetsSight(barrier);
    }
    return false;
}

// Whether an object of `kind` blocks the test: obstacles (0) block walking
// and flying, boxes (1) walking, doors (5) everything, other kinds nothing.
constexpr bool objectKindBlocks(std::int32_t kind, Test test)
{
    switch (test) {
    case Test::Walk:
        return kind == 0 || kind == 1 || kind == 5;
    case Test::Fly:
        return kind == 0 || kind == 5;
    case Test::Jump:
    case Test::Sight:
        return kind == 5;
    }
    return false;
}

}  // namespace TerrainRules

#include "LaunchGeometry.h"

#include "world/geometry/MapGeometry.h"

#include <cmath>
#include <numbers>

float angleBetweenTiles(TileCoord from, TileCoord to)
{
    const PointI pixel = tileToPixelOffsetRounded(to, from, {}, {});
    return std::atan2(-(static_cast<float>(pixel.x) * 0.015625f), static_cast<float>(pixel.y) * 0.03125f);
}

int directionIndex(int count, float angle)
{
    if (count < 1 || !std::isfinite(angle))
        return 0;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    // The remainder in double, the sector sum in single precision: an angle
    // of exactly half a sector then lands on the boundary and counts for the
    // next sector.
    float a = static_cast<float>(std::fmod(static_cast<double>(angle), kTwoPi));
    if (a < 0.0f)
        a = static_cast<float>(a + kTwoPi);
    const float shifted = static_cast<float>(std::numbers::pi / count + a);
    const double q = shifted / (kTwoPi / count);
    // q lies in [0, count + 1), so the truncation fits an int.
    return static_cast<int>(q) % count;
}

int quantizedDirectionBetweenTiles(TileCoord from, TileCoord to, int count)
{
    return count <= 1 ? 0 : directionIndex(count, angleBetweenTiles(from, to));
}

void applyBeginPosition(const BeginPositionFlags& flags, int dirToOrigin, int dirToDestination, int userDir,
                        TileCoord& origin, TileCoord& destination)
{
    const bool sameTile = origin.x == destination.x && origin.y == destination.y;
    if (flags.beginAtMouse) {
        if (!sameTile)
            origin = neighborTile(destination, dirToOrigin);
    } else if (flags.beginAtUser) {
        destination = origin;
    } else if (flags.beginAtUserAddDirectionOffset) {
        if (!sameTile)
            destination = neighborTile(origin, dirToDestination);
    } else if (flags.beginAtUserAddUserDirectionOffset) {
        destination = neighborTile(origin, userDir);
    }
}

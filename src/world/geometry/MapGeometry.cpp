#include "world/geometry/MapGeometry.h"

#include "world/geometry/AngleMargin.h"
#include "world/geometry/SaturatingConversions.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

using namespace SaturatingConversions;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
// 16 * sqrt(2): the isometric length of a diagonal step (half a tile across,
// half a tile down), so that step is one tile unit.
constexpr float kDiagonalStepPixels = 22.627417f;

// Row parity: 1 for odd rows, negative ones included (-1 & 1 == 1).
std::int64_t parity(std::int32_t row)
{
    return row & 1;
}

struct PixelVector {
    double x;
    double y;
};

PixelVector pixelOffsetExact(TileCoord tile, TileCoord origin, PointI originPixel, PointF originOffset)
{
    // Odd rows sit 32 pixels further right: +32 from an even origin row to an
    // odd tile row, -32 the other way round, 0 for equal parity.
    const double shift = 32.0 * static_cast<double>(parity(tile.y) - parity(origin.y));
    const double x = 64.0 * (static_cast<double>(tile.x) - static_cast<double>(origin.x)) + shift +
                     static_cast<double>(originPixel.x) - static_cast<double>(originOffset.x);
    const double y = 16.0 * (static_cast<double>(tile.y) - static_cast<double>(origin.y)) +
                     static_cast<double>(originPixel.y) - static_cast<double>(originOffset.y);
    return {x, y};
}

// The diamond rule on a point given relative to the origin tile's drawn
// position (the diamond's lower corner). In the skewed coordinates U and V
// the diamonds become unit squares; a tile's interior maps to U and V in
// (k - 1, k), hence truncation plus one on the non-negative side.
TileCoord tileAtDrawnPoint(TileCoord origin, double dx, double dy)
{
    const float tx = static_cast<float>(dx) / static_cast<float>(kTileWidth);
    const float ty = static_cast<float>(dy) / static_cast<float>(kTileHeight);
    const float u = ty - tx;
    const float v = ty + tx;
    const std::int64_t l = std::int64_t{truncToInt32(u)} + (u >= 0.0f ? 1 : 0);
    const std::int64_t m = std::int64_t{truncToInt32(v)} + (v >= 0.0f ? 1 : 0);
    const std::int64_t row = std::int64_t{origin.y} + l + m;
    // Changing parity moves the column by half a tile; the shift keeps the
    // numerator even so the division is exact.
    const std::int64_t shift = parity(origin.y) - (row & 1);
    const std::int64_t column = std::int64_t{origin.x} + (m - l + shift) / 2;
    return {clampToInt32(column), clampToInt32(row)};
}

float angleOfPixelVector(PointI vector)
{
    float angle = std::atan2(-static_cast<float>(vector.x) / static_cast<float>(kTileWidth),
                             static_cast<float>(vector.y) / static_cast<float>(kTileHeight));
    if (angle < 0.0f)
        angle += kTwoPi;
    return angle;
}

// The direction of atan2(a, b) without atan2, for the path searches that
// ask it between tiles at every step and the jump walk. Between tiles, in
// half-tile units, the pixel vector is a = -(2dx + parity change) across
// and b = dy down, so directionBetweenTiles quantises atan2(a, b) too; the
// jump walk asks it of tile differences. Direction 0 lies within
// pi/8 of +b, so the sector follows from the signs of a and b and from
// which one exceeds tan(pi/8) times the other. Near a sector edge the
// float atan2 may round either way, so vectors within the angle margin of
// one (and vectors too long for the margin to hold) get no answer here, and
// the caller takes the angle; elsewhere both give the same sector.
std::optional<int> directionBySector(std::int64_t a, std::int64_t b)
{
    constexpr std::int64_t kLimit = std::int64_t{1} << 24;
    if (a <= -kLimit || a >= kLimit || b <= -kLimit || b >= kLimit)
        return std::nullopt;
    const double across = static_cast<double>(a < 0 ? -a : a);
    const double down = static_cast<double>(b < 0 ? -b : b);
    // sin and cos of pi/8: the distance of (across, down) from each sector
    // edge of the quadrant, times its length.
    constexpr double kSin = 0.38268343236508977;
    constexpr double kCos = 0.92387953251128674;
    const double lengthSquared = across * across + down * down;
    // true: past the edge of the sector around b
    const std::optional<bool> pastNearEdge = sideBeyondAngleMargin(across * kCos - down * kSin, lengthSquared);
    // true: short of the edge of the sector around a
    const std::optional<bool> shortOfFarEdge = sideBeyondAngleMargin(down * kCos - across * kSin, lengthSquared);
    if (!pastNearEdge || !shortOfFarEdge)
        return std::nullopt;
    // [down side][across side][0: around b, 1: between, 2: around a]
    static constexpr int kSector[2][2][3] = {{{0, 1, 2}, {0, 7, 6}}, {{4, 3, 2}, {4, 5, 6}}};
    const int part = !*pastNearEdge ? 0 : (*shortOfFarEdge ? 1 : 2);
    return kSector[b < 0 ? 1 : 0][a < 0 ? 1 : 0][part];
}

int positiveModulo(std::int32_t value, int n)
{
    const int r = static_cast<int>(value % n);
    return r < 0 ? r + n : r;
}

}  // namespace

TileCoord neighborTile(TileCoord tile, int direction)
{
    // Per direction: column step on even rows, whether odd rows add one to
    // it, row step.
    static constexpr int kColumnStep[8] = {0, -1, -1, -1, 0, 0, 1, 0};
    static constexpr int kParityShift[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    static constexpr int kRowStep[8] = {2, 1, 0, -1, -2, -1, 0, 1};
    const int d = direction & 7;
    const std::int64_t column = std::int64_t{tile.x} + kColumnStep[d] + kParityShift[d] * parity(tile.y);
    const std::int64_t row = std::int64_t{tile.y} + kRowStep[d];
    return {clampToInt32(column), clampToInt32(row)};
}

std::optional<TileCoord> findAcceptedTileAround(TileCoord tile, const std::function<bool(TileCoord)>& accept)
{
    if (!accept)
        return std::nullopt;
    if (accept(tile))
        return tile;
    for (int direction = 0; direction < 8; ++direction) {
        const TileCoord neighbour = neighborTile(tile, direction);
        if (accept(neighbour))
            return neighbour;
    }
    return std::nullopt;
}

PointF tileToPixelOffset(TileCoord tile, TileCoord origin, PointI originPixel, PointF originOffset)
{
    const PixelVector v = pixelOffsetExact(tile, origin, originPixel, originOffset);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

PointI tileToPixelOffsetRounded(TileCoord tile, TileCoord origin, PointI originPixel, PointF originOffset)
{
    // Rounded from the double sum, before any float rounding.
    const PixelVector v = pixelOffsetExact(tile, origin, originPixel, originOffset);
    return {roundHalfUpToInt32(v.x), roundHalfUpToInt32(v.y)};
}

TileRowAnchors::TileRowAnchors(std::int32_t row, std::int32_t firstColumn, std::int32_t endColumn, TileCoord origin,
                               PointI originPixel, PointF originOffset)
    : row_(row),
      firstColumn_(firstColumn),
      endColumn_(endColumn),
      origin_(origin),
      originPixel_(originPixel),
      originOffset_(originOffset)
{
    if (endColumn <= firstColumn)
        return;
    first_ = tileToPixelOffsetRounded({firstColumn, row}, origin, originPixel, originOffset);
    // Below 2^24 an offset of a quarter or more has no bit under 2^-25, so
    // with positions below 2^26 the sum has at most 53 significant bits and
    // is exact; a smaller offset leaves it too far from a half for the
    // rounding of the sum to matter. Either way a step of a tile width is exact.
    constexpr double kOffsetLimit = 16777216.0;
    constexpr std::int64_t kPositionLimit = std::int64_t{1} << 26;
    // The row's height does not depend on the column at all.
    if (!(std::fabs(static_cast<double>(originOffset.x)) < kOffsetLimit))
        return;
    const std::int64_t last = std::int64_t{first_.x} + kTileWidth * (std::int64_t{endColumn} - 1 - firstColumn);
    stepped_ = std::abs(std::int64_t{first_.x}) < kPositionLimit && std::abs(last) < kPositionLimit;
}

TileCoord pixelToTile(TileCoord origin, PointI originPixel, PointF point, PointF originOffset)
{
    const std::int64_t drawnX = std::int64_t{originPixel.x} - roundHalfAwayToInt32(originOffset.x);
    const std::int64_t drawnY = std::int64_t{originPixel.y} - roundHalfAwayToInt32(originOffset.y);
    return tileAtDrawnPoint(origin, static_cast<double>(point.x) - static_cast<double>(drawnX),
                            static_cast<double>(point.y) - static_cast<double>(drawnY));
}

TileCoord pixelToTile(TileCoord origin, PointI originPixel, PointI point, PointF originOffset)
{
    const std::int64_t drawnX = std::int64_t{originPixel.x} - roundHalfAwayToInt32(originOffset.x);
    const std::int64_t drawnY = std::int64_t{originPixel.y} - roundHalfAwayToInt32(originOffset.y);
    return tileAtDrawnPoint(origin, static_cast<double>(std::int64_t{point.x} - drawnX),
                            static_cast<double>(std::int64_t{point.y} - drawnY));
}

float tileDistance(TileCoord a, TileCoord b, PointF offsetA, PointF offsetB)
{
    const PointI between = tilePixelVector(b, a);
    const float dx = static_cast<float>(between.x) + offsetB.x - offsetA.x;
    const float dy = static_cast<float>(between.y) + offsetB.y - offsetA.y;
    return std::hypot(dx * 0.5f, dy) / kDiagonalStepPixels;
}

std::int32_t tileStepDistance(TileCoord a, TileCoord b)
{
    // A diagonal step covers one row and half a column, a straight step two
    // rows or a whole column; crossing between row parities costs the half
    // column that the stagger adds or saves.
    const std::int64_t h = std::llabs(std::int64_t{b.y} - a.y) / 2;
    const std::int64_t dx = std::int64_t{b.x} - a.x;
    const bool aOdd = parity(a.y) != 0;
    const bool bOdd = parity(b.y) != 0;
    std::int64_t steps = 0;
    if (aOdd == bOdd)
        steps = h + std::llabs(dx);
    else if (aOdd)
        steps = a.x < b.x ? h + dx : h + 1 - dx;
    else
        steps = a.x <= b.x ? h + dx + 1 : h - dx;
    return clampToInt32(steps);
}

int directionBetweenTiles(TileCoord from, TileCoord to)
{
    if (from == to)
        return 0;
    const std::int64_t across = -(2 * (std::int64_t{to.x} - from.x) + parity(to.y) - parity(from.y));
    if (const std::optional<int> direction = directionBySector(across, std::int64_t{to.y} - from.y))
        return *direction;
    return directionIndexFromAngle(angleOfPixelVector(tilePixelVector(to, from)));
}

int directionOfVector(std::int64_t across, std::int64_t down)
{
    if (const std::optional<int> direction = directionBySector(across, down))
        return *direction;
    return directionIndexFromAngle(std::atan2(static_cast<float>(across), static_cast<float>(down)));
}

int directionIndexFromAngle(float angle)
{
    float a = angle;
    if (a < 0.0f)
        a += kTwoPi;
    a += kPi / 8.0f;
    if (a > kTwoPi)
        a -= kTwoPi;
    // An angle landing exactly on 2pi after the shift, or one from outside
    // (-2pi, 2pi), still yields a direction of 0 to 7.
    return positiveModulo(truncToInt32(a / (kPi / 4.0f)), 8);
}

int quantizeDirection(float angle, int n)
{
    if (n < 1)
        return 0;
    float a = std::fmod(angle, kTwoPi);
    if (a < 0.0f)
        a += kTwoPi;
    const float sector = kTwoPi / static_cast<float>(n);
    return positiveModulo(truncToInt32((a + kPi / static_cast<float>(n)) / sector), n);
}

int quantizeDirectionOrZero(int n, float angle)
{
    return n < 2 ? 0 : quantizeDirection(angle, n);
}

bool spriteCanFace(int direction, int count)
{
    if (count == 2)
        return direction == 0 || direction == 4;
    if (count == 4)
        return direction % 2 == 0;
    return direction < count;
}

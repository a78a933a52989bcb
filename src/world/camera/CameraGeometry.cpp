/*
 * Converts between tile positions and map pixels for the camera and holds the rules for clamping,
 * shaking and directional travel. The clamp joins tile and offset into one pixel point, limits
 * each axis by itself, then picks a tile again and leaves the rest in the offset. Nothing is kept
 * between calls.
 */
#include "world/camera/CameraGeometry.h"

#include "world/element/GameElement.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace CameraGeometry {

namespace {

// These match the spacing in tileToPixelOffset, which the clamp has to undo, so both must change
// together.
constexpr float kRowPixels = 16.0f;
constexpr float kColumnPixels = 64.0f;
constexpr float kHalfColumn = 32.0f;

// `value` rounded half away from zero into 0..count - 1.
std::int32_t roundedIndex(float value, std::int32_t count)
{
    const float highest = static_cast<float>(count - 1);
    // NaN fails the comparison and gives 0; casting a non-finite value to an integer would be
    // undefined.
    if (!std::isfinite(value))
        return value > 0.0f ? count - 1 : 0;
    return static_cast<std::int32_t>(std::clamp(std::round(value), 0.0f, highest));
}

// The centre of the range when the view covers it, else the point held at
// least half a view inside it.
float clampAxis(float point, float low, float high, int view)
{
    const float half = static_cast<float>(view) / 2.0f;
    if (static_cast<float>(view) >= high - low)
        return (low + high) / 2.0f;
    if (point < low + half)
        return low + half;
    if (point > high - half)
        return high - half;
    return point;
}

}  // namespace

PointF tilePixel(TileCoord tile)
{
    return tileToPixelOffset(tile, {}, {}, {});
}

PointF absolutePixel(const GameElement& element)
{
    const PointF pixel = tilePixel(element.tile());
    return {pixel.x + element.offsetX, pixel.y + element.offsetY};
}

Position clampViewPosition(const MapBounds& bounds, TileCoord tile, PointF offset)
{
    const PointF pixel = tilePixel(tile);
    const float rows = static_cast<float>(bounds.rows);
    const float top = kRowPixels;
    // With 100 rows the range is 16 to 1568, so a 480-pixel view keeps y within 256 to 1328.
    const float bottom = kRowPixels * (rows - 1.0f) - kRowPixels;
    const float y = clampAxis(pixel.y + offset.y, top, bottom, bounds.viewHeight);
    const std::int32_t row = roundedIndex(y / kRowPixels, bounds.rows);

    // A one-row map has no shifted row, so its last column adds no width.
    const float usedColumns = static_cast<float>(bounds.rows == 1 ? bounds.columns - 1 : bounds.columns);
    const float left = kColumnPixels * static_cast<float>(bounds.firstContentColumn) + kHalfColumn;
    const float right =
        kColumnPixels * usedColumns - kColumnPixels * static_cast<float>(bounds.emptyRightColumns) - kHalfColumn;
    const float x = clampAxis(pixel.x + offset.x, left, right, bounds.viewWidth);
    // The row must be known first, as odd rows sit 32 pixels right: x = 352 is column 5 on an odd
    // row, but 5.5 on an even one, which rounds to 6 with offset -32.
    const float columnPixel = (row & 1) != 0 ? x - kHalfColumn : x;
    const std::int32_t column = roundedIndex(columnPixel / kColumnPixels, bounds.columns);

    const TileCoord clampedTile{column, row};
    const PointF clampedPixel = tilePixel(clampedTile);
    return {clampedTile, {x - clampedPixel.x, y - clampedPixel.y}};
}

float shakeAxis(float current, int step, std::int32_t count)
{
    // The test precedes the step, so the offset can pass the limit: with count 5 and step 3, 5
    // becomes 8, then returns to 5.
    if (std::fabs(current) > static_cast<float>(count)) {
        const int size = std::abs(step);
        step = current > 0.0f ? -size : size;
    }
    return current + static_cast<float>(step);
}

void directionVector(std::int32_t direction, bool normalized, double& x, double& y)
{
    static constexpr int kVectors[8][2] = {{0, 1}, {-2, 1}, {-2, 0}, {-2, -1}, {0, -1}, {2, -1}, {2, 0}, {2, 1}};
    // The % operator keeps the sign, so -1 needs the added 8 to become 7.
    const int index = ((direction % 8) + 8) % 8;
    x = kVectors[index][0];
    y = kVectors[index][1];
    if (!normalized)
        return;
    // Halving x turns the grid's 2:1 diagonal into the screen's 45 degrees.
    x /= 2.0;
    // No table entry is (0, 0), so the length is never zero; (-1, 1) becomes about (-1.41, 1.41).
    const double scale = 2.0 / std::hypot(x, y);
    x *= scale;
    y *= scale;
}

}  // namespace CameraGeometry

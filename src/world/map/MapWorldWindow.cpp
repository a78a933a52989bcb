#include "world/map/MapWorldWindow.h"

#include "world/geometry/SaturatingConversions.h"

#include <algorithm>

namespace {

// [begin, end) limited to [0, size).
void clip(std::int64_t begin, std::int64_t end, std::int32_t size, std::int32_t& outBegin, std::int32_t& outEnd)
{
    const std::int64_t from = std::clamp<std::int64_t>(begin, 0, std::max(size, 0));
    outBegin = static_cast<std::int32_t>(from);
    outEnd = static_cast<std::int32_t>(std::clamp<std::int64_t>(end, from, std::max(size, 0)));
}

}  // namespace

MapWorldWindow MapWorldWindow::around(TileCoord camera, std::int32_t viewWidth, std::int32_t viewHeight,
                                      std::int32_t columns, std::int32_t rows)
{
    using SaturatingConversions::clampToInt32;
    // A tile is 64 pixels wide and rows lie 16 pixels apart; the margins
    // (6 columns, 6 rows above, 21 below) let tall frames anchored outside
    // the view still reach into it.
    const std::int64_t halfColumns = std::max(viewWidth, 0) / 128 + 6;
    const std::int64_t rowUnit = std::max(viewHeight, 0) / 64;
    const std::int64_t firstColumn = std::int64_t{camera.x} - halfColumns;
    const std::int64_t endColumn = std::int64_t{camera.x} + halfColumns;
    const std::int64_t firstRow = std::int64_t{camera.y} - 2 * (rowUnit + 3);
    const std::int64_t endRow = std::int64_t{camera.y} + 2 * rowUnit + 21;

    MapWorldWindow window;
    window.firstColumn = clampToInt32(firstColumn);
    window.firstRow = clampToInt32(firstRow);
    window.columnCount = clampToInt32(endColumn - firstColumn);
    window.rowCount = clampToInt32(endRow - firstRow);
    clip(firstColumn, endColumn, columns, window.columnBegin, window.columnEnd);
    clip(firstRow, endRow, rows, window.rowBegin, window.rowEnd);
    return window;
}

#include "world/map/MapData.h"

#include <algorithm>

void MapTileGrid::resize(std::int32_t columns, std::int32_t rows)
{
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
    tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), MapTile{});
}

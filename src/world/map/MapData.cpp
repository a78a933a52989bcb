#include "world/map/MapData.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

// Tiles are written by plain byte copies into storage that no constructor
// has run over.
static_assert(std::is_trivially_copyable_v<MapTile> && std::is_trivially_destructible_v<MapTile>);

void MapTileGrid::resizeForOverwrite(std::int32_t columns, std::int32_t rows)
{
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
    const std::size_t count = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    tiles_.reset();
    if (count > 0)
        tiles_.reset(static_cast<MapTile*>(::operator new[](count * sizeof(MapTile))));
}

void MapTileGrid::resize(std::int32_t columns, std::int32_t rows)
{
    resizeForOverwrite(columns, rows);
    if (tiles_)
        std::memset(static_cast<void*>(tiles_.get()), 0,
                    static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) * sizeof(MapTile));
}

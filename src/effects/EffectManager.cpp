#include "effects/EffectManager.h"

#include "effects/Effect.h"

#include <algorithm>

EffectManager::EffectManager()
{
    name = "EffectManager";
    setPriority(kPriority);
}

bool EffectManager::isSuperModeActive()
{
    return false;
}

std::shared_ptr<Effect> EffectManager::blockingEffectAt(TileCoord)
{
    return nullptr;
}

const std::vector<std::size_t>& EffectTileIndex::at(TileCoord tile) const
{
    static const std::vector<std::size_t> none;
    const std::int64_t column = std::int64_t{tile.x} - firstColumn;
    const std::int64_t row = std::int64_t{tile.y} - firstRow;
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount)
        return none;
    const auto slot = static_cast<std::size_t>(row * columnCount + column);
    return slot < tiles.size() ? tiles[slot] : none;
}

const EffectTileIndex& EffectManager::indexEffectsByTile(std::int32_t firstColumn, std::int32_t firstRow,
                                                         std::int32_t columnCount, std::int32_t rowCount)
{
    // No effect is placed until the effects subsystem fills this in: the
    // window is just sized and left empty.
    tileIndex_.firstColumn = firstColumn;
    tileIndex_.firstRow = firstRow;
    tileIndex_.columnCount = std::max(columnCount, 0);
    tileIndex_.rowCount = std::max(rowCount, 0);
    tileIndex_.tiles.assign(static_cast<std::size_t>(tileIndex_.columnCount) * tileIndex_.rowCount, {});
    return tileIndex_;
}

// What the world asks of the effects as a whole (a blocked tile, the effects
// of each drawn tile) and the changes made to all of them at once.
#include "effects/EffectManager.h"

#include "effects/Effect.h"
#include "effects/EffectPrefetch.h"

#include <algorithm>

namespace {

// Packs the row into the high and the column into the low 32 bits, so each tile has its own key:
// (3,2) gives 2 * 4294967296 + 3 = 8589934595. Going through unsigned keeps the sign bits of a
// negative x from spilling into the row.
std::int64_t tileKey(TileCoord tile)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(tile.y)) << 32
                                     | static_cast<std::uint32_t>(tile.x));
}

// Reads the effect's present tile and solidity, so an index entry is only a candidate until it
// passes here.
bool blocksTile(const Effect* effect, TileCoord tile)
{
    return effect && effect->tile() == tile && effect->solidValue().inForce;
}

}  // namespace

// The first match in list order wins; the indexed lookup keeps to the same order.
std::shared_ptr<Effect> EffectManager::scanForBlockingEffect(TileCoord tile) const
{
    for (const std::shared_ptr<Effect>& effect : effects_)
        if (blocksTile(effect.get(), tile))
            return effect;
    return nullptr;
}

// Lists by magic.Solid alone, whether or not the solidity is in force now; blocksTile settles that
// at each lookup.
void EffectManager::rebuildSolidIndex()
{
    solidIndex_.clear();
    for (std::size_t i = 0; i < effects_.size(); ++i) {
        if (const Effect* next = EffectPrefetch::ahead(effects_, i, 8)) {
            EffectPrefetch::line(&next->magic.Solid);
            EffectPrefetch::line(&next->tileX);
        }
        if (const Effect* effect = effects_[i].get(); effect && effect->magic.Solid > 0)
            solidIndex_.push_back({tileKey(effect->tile()), i});
    }
    // Equal keys are ordered by list position, so a lookup meets the effects of one tile in the
    // order a plain scan would.
    std::sort(solidIndex_.begin(), solidIndex_.end(), [](const SolidTileEntry& a, const SolidTileEntry& b) {
        return a.tileKey != b.tileKey ? a.tileKey < b.tileKey : a.position < b.position;
    });
    solidIndexStamp_ = effectsStamp_;
}

std::shared_ptr<Effect> EffectManager::blockingEffectAt(TileCoord tile)
{
    // A short list is scanned directly and leaves the index untouched, even when it is stale.
    if (effects_.size() < kSolidIndexThreshold)
        return scanForBlockingEffect(tile);
    // The index is rebuilt on demand: however often the stamp moved since the last lookup, one
    // rebuild covers it.
    if (solidIndexStamp_ != effectsStamp_)
        rebuildSolidIndex();
    const std::int64_t key = tileKey(tile);
    auto entry = std::lower_bound(solidIndex_.begin(), solidIndex_.end(), key,
                                  [](const SolidTileEntry& e, std::int64_t k) { return e.tileKey < k; });
    // Several effects may share the key. The position is checked against the list's present size
    // before it is used.
    for (; entry != solidIndex_.end() && entry->tileKey == key; ++entry)
        if (entry->position < effects_.size() && blocksTile(effects_[entry->position].get(), tile))
            return effects_[entry->position];
    return nullptr;
}

// A tile outside the window gets a shared empty list, so callers need no range check of their own.
// A reference to a cell shows new contents after the next indexing and may dangle if that resizes
// the cells.
const std::vector<std::size_t>& EffectTileIndex::at(TileCoord tile) const
{
    static const std::vector<std::size_t> none;
    const std::int64_t column = std::int64_t{tile.x} - firstColumn;
    const std::int64_t row = std::int64_t{tile.y} - firstRow;
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount)
        return none;
    // Cells lie row by row: in a window five columns wide starting at (10,20), tile (12,21) is row
    // 1, column 2, so slot 7.
    const auto slot = static_cast<std::size_t>(row * columnCount + column);
    return slot < tiles.size() ? tiles[slot] : none;
}

// The cells hold positions in effects_, not pointers, so they are meaningful only until the list
// changes. Within a cell they ascend, which keeps list order.
const EffectTileIndex& EffectManager::indexEffectsByTile(std::int32_t firstColumn, std::int32_t firstRow,
                                                         std::int32_t columnCount, std::int32_t rowCount)
{
    tileIndex_.firstColumn = firstColumn;
    tileIndex_.firstRow = firstRow;
    if (columnCount <= 0 || rowCount <= 0) {
        tileIndex_.columnCount = 0;
        tileIndex_.rowCount = 0;
        // Swapping with an empty vector also gives back the memory, which clear() would keep.
        std::vector<std::vector<std::size_t>>().swap(tileIndex_.tiles);
        return tileIndex_;
    }
    // The map asks once per drawn frame with the same window size: the
    // cells and their capacity are kept, only emptied.
    const std::size_t cells = static_cast<std::size_t>(columnCount) * static_cast<std::size_t>(rowCount);
    if (columnCount != tileIndex_.columnCount || rowCount != tileIndex_.rowCount) {
        tileIndex_.tiles.resize(cells);
        tileIndex_.columnCount = columnCount;
        tileIndex_.rowCount = rowCount;
    }
    // Needed after a resize as well: going from 4 by 3 to 6 by 2 keeps all twelve cells, whose old
    // positions would now stand for other tiles.
    for (std::vector<std::size_t>& cell : tileIndex_.tiles)
        cell.clear();
    const std::int64_t endColumn = std::int64_t{firstColumn} + columnCount;
    const std::int64_t endRow = std::int64_t{firstRow} + rowCount;
    for (std::size_t i = 0; i < effects_.size(); ++i) {
        if (const Effect* next = EffectPrefetch::ahead(effects_, i, 8))
            EffectPrefetch::line(&next->tileX);
        const Effect* effect = effects_[i].get();
        // Must come before the slot is computed, since a tile outside the window would give a
        // wrong or out of range slot.
        if (!effect || effect->tileX < firstColumn || effect->tileX >= endColumn || effect->tileY < firstRow
            || effect->tileY >= endRow)
            continue;
        const std::int64_t row = std::int64_t{effect->tileY} - firstRow;
        const std::int64_t column = std::int64_t{effect->tileX} - firstColumn;
        tileIndex_.tiles[static_cast<std::size_t>(row * columnCount + column)].push_back(i);
    }
    return tileIndex_;
}

// The effects stay listed and go on; just their four damage values are zeroed.
void EffectManager::clearAllEffectDamage()
{
    for (const std::shared_ptr<Effect>& effect : effects_) {
        if (!effect)
            continue;
        effect->Damage = 0;
        effect->Damage2 = 0;
        effect->Damage3 = 0;
        effect->DamageMana = 0;
    }
}

// Nothing is noted in the manager, so the call reaches the effects listed at this moment and no
// later ones.
void EffectManager::pauseAllEffects()
{
    for (const std::shared_ptr<Effect>& effect : effects_)
        if (effect)
            effect->pauseTime(true);
}

// Earlier pause states are not recorded, so this also resumes an effect that was paused
// individually.
void EffectManager::resumeAllEffects()
{
    for (const std::shared_ptr<Effect>& effect : effects_)
        if (effect)
            effect->pauseTime(false);
}

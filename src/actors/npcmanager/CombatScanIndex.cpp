#include "actors/npcmanager/CombatScanIndex.h"

#include "npc/core/NPC.h"

#include <limits>

namespace {

// Cells of at least this many tiles: one tile row holds half a step, so the
// cells are twice as tall as wide in tiles.
constexpr std::int64_t kMinCellWidth = 4;
constexpr std::int64_t kMinCellHeight = 8;
// A grid of at most this many cells across and down, however far apart the
// characters stand.
constexpr std::int64_t kMaxCellsAcross = 64;
// Filings looked up along the list before the hash map.
constexpr std::size_t kListedFilings = 16;

void prefetchRead(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address, 0, 1);
#else
    (void)address;
#endif
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    return (a + b - 1) / b;
}

// Floor division, for tiles left of or above the origin.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The distance from v to the nearest value in [lo, hi].
std::int64_t gapTo(std::int64_t v, std::int64_t lo, std::int64_t hi)
{
    if (v < lo)
        return lo - v;
    if (v > hi)
        return v - hi;
    return 0;
}

}  // namespace

void CombatScanIndex::openPass()
{
    passOpen_ = true;
    // Tiles may have been set by hand since the last pass: the build is
    // checked against the list before it serves again.
    checked_ = false;
    moved_.clear();
}

void CombatScanIndex::closePass()
{
    passOpen_ = false;
    checked_ = false;
    moved_.clear();
}

void CombatScanIndex::invalidate()
{
    built_ = false;
    moved_.clear();
}

void CombatScanIndex::noteMoved(const NPC* npc)
{
    // Before a build or its check there is nothing to keep current: both read the tiles.
    if (built_ && checked_ && npc)
        moved_.push_back(npc);
}

bool CombatScanIndex::refresh(const std::vector<std::shared_ptr<NPC>>& list, const RelationView& relations)
{
    if (!passOpen_)
        return false;
    if (built_ && (list.data() != listData_ || list.size() != listSize_))
        built_ = false;
    // A change of filing is rare: filing everyone again costs no more than
    // a scan of the list.
    if (built_ && (CombatKeyField::revision() != keyRevision_ || !(relations == relations_)))
        built_ = false;
    if (!built_) {
        relations_ = relations;
        build(list);
    } else if (!checked_) {
        check(list);
    } else {
        applyMoves();
    }
    return built_;
}

void CombatScanIndex::check(const std::vector<std::shared_ptr<NPC>>& list)
{
    // The same characters in the same places of the list, filed as before
    // (the key revision and relations are unchanged): only tiles can
    // differ. A tile outside the grid asks for a new one, so that the edge
    // cells do not fill up over the passes.
    for (std::size_t i = 0; i < list.size(); ++i) {
        constexpr std::size_t kAhead = 8;
        if (i + kAhead < list.size() && list[i + kAhead])
            prefetchRead(&list[i + kAhead]->tileX);
        const NPC* npc = list[i].get();
        if (npc != slots_[i]) {
            build(list);
            return;
        }
        if (!npc)
            continue;
        const Record& record = records_[i];
        if (record.x == npc->tileX && record.y == npc->tileY)
            continue;
        if (!isOnGrid(npc->tileX, npc->tileY)) {
            build(list);
            return;
        }
        unplace(static_cast<std::uint32_t>(i));
        place(static_cast<std::uint32_t>(i), npc->tileX, npc->tileY);
    }
    checked_ = true;
}

bool CombatScanIndex::isOnGrid(std::int32_t x, std::int32_t y) const
{
    return x >= originX_ && x < originX_ + columns_ * cellWidth_ && y >= originY_ &&
           y < originY_ + rows_ * cellHeight_;
}

void CombatScanIndex::build(const std::vector<std::shared_ptr<NPC>>& list)
{
    moved_.clear();
    keyRevision_ = CombatKeyField::revision();
    filings_.clear();
    filingKeys_.clear();
    filingIds_.clear();
    filingOf_.assign(list.size(), 0);
    slots_.assign(list.size(), nullptr);
    records_.assign(list.size(), Record{});
    orders_.reset(list.size());
    listData_ = list.data();
    listSize_ = list.size();
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t maxX = 0;
    std::int64_t maxY = 0;
    bool any = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The characters lie all over the heap: ask for the fields read
        // here a few characters ahead.
        constexpr std::size_t kAhead = 8;
        if (i + kAhead < list.size() && list[i + kAhead])
            prefetchRead(&list[i + kAhead]->Kind);
        const NPC* npc = list[i].get();
        if (!npc)
            continue;
        // Moves are told by character, so each may be listed once only.
        if (!orders_.insert(npc, static_cast<std::uint32_t>(i)))
            return;
        slots_[i] = npc;
        filingOf_[i] = fileUnder(coarseFiling(combatFilingOf(*npc, relations_)));
        minX = any ? std::min<std::int64_t>(minX, npc->tileX) : npc->tileX;
        minY = any ? std::min<std::int64_t>(minY, npc->tileY) : npc->tileY;
        maxX = any ? std::max<std::int64_t>(maxX, npc->tileX) : npc->tileX;
        maxY = any ? std::max<std::int64_t>(maxY, npc->tileY) : npc->tileY;
        any = true;
    }
    originX_ = minX;
    originY_ = minY;
    cellWidth_ = std::max(kMinCellWidth, ceilDiv(maxX - minX + 1, kMaxCellsAcross));
    cellHeight_ = std::max(kMinCellHeight, ceilDiv(maxY - minY + 1, kMaxCellsAcross));
    columns_ = ceilDiv(maxX - minX + 1, cellWidth_);
    rows_ = ceilDiv(maxY - minY + 1, cellHeight_);
    const auto cellCount = static_cast<std::size_t>(columns_ * rows_);
    if (cells_.size() < cellCount)
        cells_.resize(cellCount);
    // The buckets keep their storage from build to build; an empty one
    // takes any filing.
    for (Cell& cell : cells_)
        for (Bucket& bucket : cell)
            bucket.entries.clear();
    cellFilingBits_.assign(cells_.size(), 0);
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (const NPC* npc = slots_[i])
            place(static_cast<std::uint32_t>(i), npc->tileX, npc->tileY);
    built_ = true;
    checked_ = true;
}

void CombatScanIndex::applyMoves()
{
    for (const NPC* npc : moved_) {
        // Listed in the build and the list has not changed since, so the
        // list still holds it.
        const std::uint32_t order = orders_.find(npc);
        if (order == ListPositionTable::kMissing)
            continue;
        const Record& record = records_[order];
        if (record.x == npc->tileX && record.y == npc->tileY)
            continue;
        unplace(order);
        place(order, npc->tileX, npc->tileY);
    }
    moved_.clear();
}

std::int64_t CombatScanIndex::cellColumn(std::int64_t x) const
{
    // Tiles beyond the grid go to its edge cells.
    return std::clamp<std::int64_t>(floorDiv(x - originX_, cellWidth_), 0, columns_ - 1);
}

std::int64_t CombatScanIndex::cellRow(std::int64_t y) const
{
    return std::clamp<std::int64_t>(floorDiv(y - originY_, cellHeight_), 0, rows_ - 1);
}

std::uint32_t CombatScanIndex::cellOf(std::int32_t x, std::int32_t y) const
{
    return static_cast<std::uint32_t>(cellRow(y) * columns_ + cellColumn(x));
}

std::uint32_t CombatScanIndex::fileUnder(const CombatFiling& filing)
{
    // Coarse filings hold small kinds and relations.
    const std::uint64_t key = (std::uint64_t{static_cast<std::uint32_t>(filing.group)} << 32) |
                              (std::uint64_t{static_cast<std::uint8_t>(filing.kind)} << 16) |
                              (std::uint64_t{static_cast<std::uint8_t>(filing.relation)} << 8) |
                              (filing.playerLike ? 1u : 0u);
    // Most lists hold a few filings: a look along them beats hashing.
    const std::size_t seen = std::min(filingKeys_.size(), kListedFilings);
    for (std::size_t id = 0; id < seen; ++id)
        if (filingKeys_[id] == key)
            return static_cast<std::uint32_t>(id);
    if (filingKeys_.size() > kListedFilings)
        if (const auto found = filingIds_.find(key); found != filingIds_.end())
            return found->second;
    const auto id = static_cast<std::uint32_t>(filings_.size());
    filings_.push_back(filing);
    filingKeys_.push_back(key);
    if (id >= kListedFilings)
        filingIds_.emplace(key, id);
    return id;
}

void CombatScanIndex::place(std::uint32_t order, std::int32_t x, std::int32_t y)
{
    const std::uint32_t cell = cellOf(x, y);
    const std::uint32_t filing = filingOf_[order];
    Cell& buckets = cells_[cell];
    std::size_t bucket = 0;
    while (bucket < buckets.size() && buckets[bucket].filing != filing)
        ++bucket;
    if (bucket == buckets.size()) {
        bucket = 0;
        while (bucket < buckets.size() && !buckets[bucket].entries.empty())
            ++bucket;
        if (bucket == buckets.size())
            buckets.emplace_back();
        buckets[bucket].filing = filing;
    }
    std::vector<Entry>& entries = buckets[bucket].entries;
    records_[order] = {cell, static_cast<std::uint32_t>(bucket), static_cast<std::uint32_t>(entries.size()), x, y};
    entries.push_back({x, y, order});
    cellFilingBits_[cell] |= filingBit(filing);
}

void CombatScanIndex::unplace(std::uint32_t order)
{
    const Record record = records_[order];
    std::vector<Entry>& entries = cells_[record.cell][record.bucket].entries;
    if (record.index + 1 != entries.size()) {
        entries[record.index] = entries.back();
        records_[entries[record.index].order].index = record.index;
    }
    entries.pop_back();
    if (entries.empty())
        refreshFilingBits(record.cell);
}

std::int64_t CombatScanIndex::columnGap(std::int64_t x, std::int64_t column) const
{
    // The edge cells also hold everything beyond the grid.
    constexpr std::int64_t kFar = std::numeric_limits<std::int64_t>::max() / 4;
    const std::int64_t x0 = column == 0 ? -kFar : originX_ + column * cellWidth_;
    const std::int64_t x1 = column == columns_ - 1 ? kFar : originX_ + (column + 1) * cellWidth_ - 1;
    return gapTo(x, x0, x1);
}

std::int64_t CombatScanIndex::rowGap(std::int64_t y, std::int64_t row) const
{
    constexpr std::int64_t kFar = std::numeric_limits<std::int64_t>::max() / 4;
    const std::int64_t y0 = row == 0 ? -kFar : originY_ + row * cellHeight_;
    const std::int64_t y1 = row == rows_ - 1 ? kFar : originY_ + (row + 1) * cellHeight_ - 1;
    return gapTo(y, y0, y1);
}

void CombatScanIndex::refreshFilingBits(std::uint32_t cell)
{
    std::uint64_t bits = 0;
    for (const Bucket& bucket : cells_[cell])
        if (!bucket.entries.empty())
            bits |= filingBit(bucket.filing);
    cellFilingBits_[cell] = bits;
}

void CombatScanIndex::reachableCells(TileCoord from, std::int32_t radius)
{
    const auto size = static_cast<std::size_t>(radius) + 1;
    if (byBound_.size() < size)
        byBound_.resize(size);
    for (std::size_t bound = 0; bound < size; ++bound)
        byBound_[bound].clear();
    // Within `radius` steps lie at most `radius` columns and 2 * radius + 1
    // rows either way.
    const std::int64_t column0 = cellColumn(std::int64_t{from.x} - radius);
    const std::int64_t column1 = cellColumn(std::int64_t{from.x} + radius);
    const std::int64_t row0 = cellRow(std::int64_t{from.y} - 2 * std::int64_t{radius} - 1);
    const std::int64_t row1 = cellRow(std::int64_t{from.y} + 2 * std::int64_t{radius} + 1);
    columnGaps_.clear();
    for (std::int64_t column = column0; column <= column1; ++column)
        columnGaps_.push_back(columnGap(from.x, column));
    for (std::int64_t row = row0; row <= row1; ++row) {
        // A step changes the column by at most one or the row by at most
        // two, so no walk is shorter than the column gap plus half the row gap.
        const std::int64_t rowPart = rowGap(from.y, row) / 2;
        if (rowPart > radius)
            continue;
        // Most cells of a crowd hold only filings the seeker passes over:
        // their bits come first, from one row of the array.
        const std::uint64_t* bits = cellFilingBits_.data() + row * columns_;
        for (std::int64_t column = column0; column <= column1; ++column) {
            if ((bits[column] & wantedBits_) == 0)
                continue;
            const std::int64_t bound = rowPart + columnGaps_[static_cast<std::size_t>(column - column0)];
            if (bound <= radius)
                byBound_[static_cast<std::size_t>(bound)].push_back(static_cast<std::uint32_t>(row * columns_ + column));
        }
    }
}

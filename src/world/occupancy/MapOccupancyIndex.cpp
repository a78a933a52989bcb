#include "world/occupancy/MapOccupancyIndex.h"

#include <algorithm>

namespace {

constexpr std::size_t kSpareCells = 2;

// Ownership identity: the same control block. Unlike the address, it still
// tells a destroyed element's references apart from a new element that
// happens to live at the same address.
template <class T>
bool sameOwner(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

template <class T>
void removeOwner(std::vector<std::weak_ptr<T>>& list, const std::weak_ptr<T>& ref)
{
    std::erase_if(list, [&ref](const std::weak_ptr<T>& held) { return sameOwner(held, ref); });
}

// Room for one more reference, made before a move removes anything, so that
// running out of memory cannot leave an element half moved.
template <class T>
void makeRoomForOne(std::vector<T>& list)
{
    if (list.size() == list.capacity())
        list.reserve(std::max<std::size_t>(1, list.capacity() * 2));
}

template <class T>
std::int32_t countLiving(const std::vector<std::weak_ptr<T>>& list)
{
    return static_cast<std::int32_t>(
        std::count_if(list.begin(), list.end(), [](const std::weak_ptr<T>& held) { return !held.expired(); }));
}

}  // namespace

MapOccupancyIndex::MapOccupancyIndex()
{
    initialize();
}

void MapOccupancyIndex::initialize()
{
    width_ = 0;
    height_ = 0;
    cellNumbers_.clear();
    cells_.clear();
    cells_.emplace_back();
    freeCells_.clear();
    npcs_.clear();
    objects_.clear();
    npcs_.max_load_factor(1.0f);
    objects_.max_load_factor(1.0f);
    reservedNpcs_ = 0;
    reservedObjects_ = 0;
}

void MapOccupancyIndex::reset()
{
    // Assignment from a fresh index frees the old storage, which clearing
    // alone would keep.
    *this = MapOccupancyIndex();
}

void MapOccupancyIndex::resize(std::int32_t width, std::int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (cells_.empty())
        cells_.emplace_back();
    // A map's load resizes the index to the size it has (the parse sized
    // it, the commit registers the player, the list load rebuilds it):
    // then only the tiles the entries hold are cleared, not a large map's
    // whole table.
    const bool sameSize = width == width_ && height == height_;
    width_ = width;
    height_ = height;
    if (!sameSize || !clearEntryTiles())
        cellNumbers_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    releaseAllCells();
    npcs_.clear();
    objects_.clear();
}

bool MapOccupancyIndex::clearEntryTiles()
{
    // Each cell handed out lies on exactly one tile, so when as many tiles
    // were cleared as cells are handed out, no tile holds a number any more.
    const std::size_t handedOut = cells_.size() - 1 - freeCells_.size();
    std::size_t cleared = 0;
    const auto clear = [&](TileCoord tile, bool counted) {
        if (!counted || !isInside(tile))
            return;
        std::uint32_t& number = cellNumbers_[slotOf(tile)];
        if (number != 0) {
            number = 0;
            ++cleared;
        }
    };
    for (const auto& [address, entry] : npcs_) {
        clear(entry.current, entry.currentCounted);
        clear(entry.next, entry.nextCounted);
    }
    for (const auto& [address, entry] : objects_)
        clear(entry.tile, entry.counted);
    return cleared == handedOut;
}

void MapOccupancyIndex::clearCells()
{
    std::fill(cellNumbers_.begin(), cellNumbers_.end(), 0u);
    releaseAllCells();
}

void MapOccupancyIndex::releaseAllCells()
{
    for (std::size_t number = 1; number < cells_.size(); ++number) {
        cells_[number].standing.clear();
        cells_[number].stepping.clear();
        cells_[number].objects.clear();
    }
    freeCells_.clear();
    freeCells_.reserve(cells_.capacity());
    for (std::size_t number = 1; number < cells_.size(); ++number)
        freeCells_.push_back(static_cast<std::uint32_t>(number));
    for (auto& [address, entry] : npcs_) {
        entry.current = {};
        entry.currentCounted = false;
        entry.next = {};
        entry.nextCounted = false;
    }
    for (auto& [address, entry] : objects_)
        entry.counted = false;
}

void MapOccupancyIndex::reserveNpcs(std::size_t count)
{
    reservedNpcs_ = count;
    npcs_.reserve(count);
    reserveCells();
}

void MapOccupancyIndex::reserveObjects(std::size_t count)
{
    reservedObjects_ = count;
    objects_.reserve(count);
    reserveCells();
}

void MapOccupancyIndex::reserveCells()
{
    // The worst case: each character on two tiles (current and next), each
    // object on one, none sharing, plus cell 0; and two spare cells, since a
    // move takes its new cells before it gives its old ones back.
    const std::size_t characters = std::max(reservedNpcs_, npcs_.size());
    const std::size_t objects = std::max(reservedObjects_, objects_.size());
    cells_.reserve(std::max(objects + 2 * characters + 1 + kSpareCells, cells_.size()));
    freeCells_.reserve(cells_.capacity());
}

void MapOccupancyIndex::registerNpc(const std::shared_ptr<NPC>& npc)
{
    if (!npc)
        return;
    const auto found = npcs_.find(npc.get());
    if (found != npcs_.end()) {
        if (!found->second.ref.expired())
            return;
        // A new character at a destroyed one's address.
        updateNpcEntry(found->second, {});
        npcs_.erase(found);
    }
    npcs_.emplace(npc.get(), NpcEntry{npc});
}

void MapOccupancyIndex::registerObject(const std::shared_ptr<Object>& object)
{
    if (!object)
        return;
    const auto found = objects_.find(object.get());
    if (found != objects_.end()) {
        if (!found->second.ref.expired())
            return;
        updateObjectEntry(found->second, {}, false);
        objects_.erase(found);
    }
    objects_.emplace(object.get(), ObjectEntry{object});
}

void MapOccupancyIndex::moveNpc(const NPC* npc, const NpcFootprint& footprint)
{
    const auto found = npcs_.find(npc);
    if (found != npcs_.end())
        updateNpcEntry(found->second, footprint);
}

void MapOccupancyIndex::moveObject(const Object* object, TileCoord tile)
{
    const auto found = objects_.find(object);
    if (found != objects_.end())
        updateObjectEntry(found->second, tile, isInside(tile));
}

void MapOccupancyIndex::removeNpc(const NPC* npc)
{
    const auto found = npcs_.find(npc);
    if (found == npcs_.end())
        return;
    updateNpcEntry(found->second, {});
    npcs_.erase(found);
}

void MapOccupancyIndex::removeObject(const Object* object)
{
    const auto found = objects_.find(object);
    if (found == objects_.end())
        return;
    updateObjectEntry(found->second, {}, false);
    objects_.erase(found);
}

std::int32_t MapOccupancyIndex::countNpcsAt(TileCoord tile, bool stepping) const
{
    const Cell* cell = findCell(tile);
    if (!cell)
        return 0;
    return countLiving(stepping ? cell->stepping : cell->standing);
}

std::int32_t MapOccupancyIndex::countObjectsAt(TileCoord tile) const
{
    const Cell* cell = findCell(tile);
    return cell ? countLiving(cell->objects) : 0;
}

bool MapOccupancyIndex::isNpcNextTile(const NPC* npc, TileCoord tile) const
{
    const auto found = npcs_.find(npc);
    return found != npcs_.end() && found->second.nextCounted && found->second.next == tile;
}

void MapOccupancyIndex::clampRect(TileRect& rect) const
{
    rect.x0 = std::max(rect.x0, 0);
    rect.y0 = std::max(rect.y0, 0);
    rect.x1 = std::min(rect.x1, width_ - 1);
    rect.y1 = std::min(rect.y1, height_ - 1);
}

MapOccupancyIndex::Cell* MapOccupancyIndex::cellOf(TileCoord tile)
{
    const std::uint32_t number = cellNumberAt(tile);
    return number == 0 ? nullptr : &cells_[number];
}

std::uint32_t MapOccupancyIndex::acquireCell(TileCoord tile)
{
    std::uint32_t& number = cellNumbers_[slotOf(tile)];
    if (number != 0)
        return number;
    if (!freeCells_.empty()) {
        number = freeCells_.back();
        freeCells_.pop_back();
        return number;
    }
    cells_.emplace_back();
    // Releasing pushes onto the free stack, which must never allocate.
    freeCells_.reserve(cells_.capacity());
    number = static_cast<std::uint32_t>(cells_.size() - 1);
    return number;
}

void MapOccupancyIndex::releaseCellIfEmpty(TileCoord tile, bool wasCounted)
{
    if (!wasCounted || !isInside(tile))
        return;
    std::uint32_t& number = cellNumbers_[slotOf(tile)];
    if (number == 0 || !cells_[number].isEmpty())
        return;
    freeCells_.push_back(number);
    number = 0;
}

void MapOccupancyIndex::updateNpcEntry(NpcEntry& entry, const NpcFootprint& footprint)
{
    const bool currentCounts = footprint.occupies && isInside(footprint.current);
    const bool nextCounts = footprint.hasNext && isInside(footprint.next);
    const bool currentChanged =
        currentCounts != entry.currentCounted || (currentCounts && footprint.current != entry.current);
    const bool nextChanged = nextCounts != entry.nextCounted || (nextCounts && footprint.next != entry.next);
    if (!currentChanged && !nextChanged)
        return;

    // Acquire the receiving cells and make room in their lists before anything
    // is removed; cells are reached by number afterwards since acquiring may
    // grow the pool.
    const std::uint32_t newCurrent = currentChanged && currentCounts ? acquireCell(footprint.current) : 0;
    const std::uint32_t newNext = nextChanged && nextCounts ? acquireCell(footprint.next) : 0;
    if (newCurrent != 0)
        makeRoomForOne(cells_[newCurrent].standing);
    if (newNext != 0)
        makeRoomForOne(cells_[newNext].stepping);

    const TileCoord oldCurrent = entry.current;
    const TileCoord oldNext = entry.next;
    const bool oldCurrentCounted = entry.currentCounted;
    const bool oldNextCounted = entry.nextCounted;
    if (currentChanged) {
        if (Cell* cell = oldCurrentCounted ? cellOf(oldCurrent) : nullptr)
            removeOwner(cell->standing, entry.ref);
        if (newCurrent != 0)
            cells_[newCurrent].standing.push_back(entry.ref);
    }
    if (nextChanged) {
        if (Cell* cell = oldNextCounted ? cellOf(oldNext) : nullptr)
            removeOwner(cell->stepping, entry.ref);
        if (newNext != 0)
            cells_[newNext].stepping.push_back(entry.ref);
    }
    entry.current = footprint.current;
    entry.currentCounted = currentCounts;
    entry.next = footprint.next;
    entry.nextCounted = nextCounts;
    releaseCellIfEmpty(oldCurrent, oldCurrentCounted);
    releaseCellIfEmpty(oldNext, oldNextCounted);
}

void MapOccupancyIndex::updateObjectEntry(ObjectEntry& entry, TileCoord tile, bool counts)
{
    if (counts == entry.counted && (!counts || tile == entry.tile))
        return;
    const std::uint32_t newCell = counts ? acquireCell(tile) : 0;
    if (newCell != 0)
        makeRoomForOne(cells_[newCell].objects);
    const TileCoord oldTile = entry.tile;
    const bool oldCounted = entry.counted;
    if (Cell* cell = oldCounted ? cellOf(oldTile) : nullptr)
        removeOwner(cell->objects, entry.ref);
    if (newCell != 0)
        cells_[newCell].objects.push_back(entry.ref);
    entry.tile = tile;
    entry.counted = counts;
    releaseCellIfEmpty(oldTile, oldCounted);
}

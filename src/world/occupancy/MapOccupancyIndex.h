#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The index refers to characters and objects only by weak reference and by
// address; it never calls them, so it builds below the character layers.
class NPC;
class Object;

// What a character hands in when it moves. The current tile counts only with
// `occupies` set and the next tile only with `hasNext` set, each only when it
// lies inside the index.
struct NpcFootprint {
    TileCoord current;
    bool occupies = false;
    TileCoord next;
    bool hasNext = false;
};

// A tile rectangle with inclusive corners.
struct TileRect {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;

    bool operator==(const TileRect&) const = default;
};

// Tells, for any tile of the map, which characters stand on it, which are
// stepping into it and which objects lie on it, without scanning the
// character and object lists. Characters and objects keep it current as they
// move; the map rebuilds it after a map change.
//
// Tiles hold cell numbers into a pool of cells, 0 meaning none; a tile gets a
// cell when the first registration lands on it and gives it back to a free
// stack when a move or removal leaves the cell empty, so a large map costs
// four bytes per tile plus one cell per occupied tile. With the pool reserved
// for the world (two cells per character, one per object), moves during play
// allocate only when one tile's list outgrows its capacity.
//
// Elements are held by weak reference, so the index never keeps one alive and
// tolerates elements destroyed without being removed: the counts skip them,
// and their references go when their entry is next moved or removed (found by
// ownership identity, which still works after the element is gone), when
// another element registers at the same address, or when the index is rebuilt.
//
// Errors are never reported: unknown addresses, null pointers and tiles
// outside the index are ignored. Main thread only for the live map; a map
// prepared on the loading worker carries its own index until the commit.
class MapOccupancyIndex {
public:
    struct Cell {
        std::vector<std::weak_ptr<NPC>> standing;  // characters whose current tile this is
        std::vector<std::weak_ptr<NPC>> stepping;  // characters whose reserved next tile this is
        std::vector<std::weak_ptr<Object>> objects;

        bool isEmpty() const { return standing.empty() && stepping.empty() && objects.empty(); }
    };

    MapOccupancyIndex();

    // Size 0 x 0, the pool holding only cell 0 (never handed out), nothing registered.
    void initialize();
    // A freshly initialised index, the old cells, lists and entries freed.
    void reset();
    // Negative sizes become 0. Every cell is emptied and every entry dropped.
    void resize(std::int32_t width, std::int32_t height);
    // Empties every cell and puts all of them back on the free stack, lowest
    // number at the bottom; entries stay registered but on no tile.
    void clearCells();
    // Sizes the character map and the cell pool for `count` characters, so
    // that registering and moving them later does not grow the pool.
    void reserveNpcs(std::size_t count);
    void reserveObjects(std::size_t count);

    // Adds an entry on no tile; an entry left at the address by a destroyed
    // element is first taken off the grid. A live entry stays as it is.
    void registerNpc(const std::shared_ptr<NPC>& npc);
    void registerObject(const std::shared_ptr<Object>& object);
    void moveNpc(const NPC* npc, const NpcFootprint& footprint);
    // Off the grid when the tile lies outside the index.
    void moveObject(const Object* object, TileCoord tile);
    void removeNpc(const NPC* npc);
    void removeObject(const Object* object);

    // Living characters stepping into (true) or standing on (false) the tile.
    std::int32_t countNpcsAt(TileCoord tile, bool stepping) const;
    std::int32_t countObjectsAt(TileCoord tile) const;
    bool isNpcNextTile(const NPC* npc, TileCoord tile) const;
    // Limits the rectangle to the index's tiles, in place.
    void clampRect(TileRect& rect) const;
    // The tile's cell, or null outside the index or without one. Readers that
    // lock its references must skip those whose element is gone. Inline: the
    // collision, walk and draw passes ask it for every tile they look at.
    const Cell* findCell(TileCoord tile) const
    {
        const std::uint32_t number = cellNumberAt(tile);
        return number == 0 ? nullptr : &cells_[number];
    }

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool isInside(TileCoord tile) const
    {
        return tile.x >= 0 && tile.y >= 0 && tile.x < width_ && tile.y < height_;
    }

    // ---- Bookkeeping, read by tests and benchmarks ----

    std::uint32_t cellNumberAt(TileCoord tile) const { return isInside(tile) ? cellNumbers_[slotOf(tile)] : 0; }
    // Where a tile's cell number lies, for a reader that fetches it ahead;
    // null outside the index.
    const std::uint32_t* cellNumberAddress(TileCoord tile) const
    {
        return isInside(tile) ? &cellNumbers_[slotOf(tile)] : nullptr;
    }
    std::size_t cellPoolSize() const { return cells_.size(); }
    std::size_t cellPoolCapacity() const { return cells_.capacity(); }
    const std::vector<std::uint32_t>& freeCells() const { return freeCells_; }
    std::size_t freeListCapacity() const { return freeCells_.capacity(); }
    std::size_t npcEntryCount() const { return npcs_.size(); }
    std::size_t objectEntryCount() const { return objects_.size(); }

private:
    struct NpcEntry {
        std::weak_ptr<NPC> ref;
        TileCoord current;
        bool currentCounted = false;
        TileCoord next;
        bool nextCounted = false;
    };
    struct ObjectEntry {
        std::weak_ptr<Object> ref;
        TileCoord tile;
        bool counted = false;
    };

    std::size_t slotOf(TileCoord tile) const
    {
        return static_cast<std::size_t>(tile.y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(tile.x);
    }
    Cell* cellOf(TileCoord tile);
    std::uint32_t acquireCell(TileCoord tile);
    void releaseCellIfEmpty(TileCoord tile, bool wasCounted);
    void updateNpcEntry(NpcEntry& entry, const NpcFootprint& footprint);
    void updateObjectEntry(ObjectEntry& entry, TileCoord tile, bool counts);
    // Pool capacity for the world reserved so far, and the free stack to cover it.
    void reserveCells();
    // clearCells for a tile table already all zero.
    void releaseAllCells();
    // Zeroes the tiles the entries are counted on; true when that leaves
    // the whole table zero.
    bool clearEntryTiles();

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint32_t> cellNumbers_;  // row-major, 0 = no cell
    std::vector<Cell> cells_;
    std::vector<std::uint32_t> freeCells_;  // a stack: the last pushed is handed out first
    std::unordered_map<const NPC*, NpcEntry> npcs_;
    std::unordered_map<const Object*, ObjectEntry> objects_;
    // The last reservations, so that reserving characters and objects before
    // registering either still sizes the pool for both.
    std::size_t reservedNpcs_ = 0;
    std::size_t reservedObjects_ = 0;
};

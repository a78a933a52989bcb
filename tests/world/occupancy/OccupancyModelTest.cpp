// A seeded random sequence of registrations, moves, removals, destructions
// and clears, checked after every step against a plain model of which
// references lie on which tile.
#include "world/occupancy/MapOccupancyIndex.h"

#include "StandInOwners.h"
#include "WorldPrinters.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace {

using OccupancyTest::addressAt;
using OccupancyTest::standInAt;

// The grid is kept small, 30 tiles for six characters and four objects, so that references often
// share a tile and cells are often emptied and taken again.
constexpr std::int32_t kWidth = 6;
constexpr std::int32_t kHeight = 5;
constexpr std::size_t kNpcSlots = 6;
constexpr std::size_t kObjectSlots = 4;

// What the index should hold for one address: the entry (possibly stale,
// its element gone) and the tiles it counts on.
struct ModelNpc {
    // The model holds the element only through this pointer, so resetting it is what makes
    // `entryRef` expire.
    std::shared_ptr<NPC> owner;  // null once destroyed
    bool registered = false;
    // Set when the entry is made and left alone by removal, so it means something only while
    // `registered` is true.
    std::weak_ptr<NPC> entryRef;
    // Empty when the entry counts on no tile this way, because it was never moved, was moved
    // outside or was cleared.
    std::optional<TileCoord> current;
    std::optional<TileCoord> next;
};

struct ModelObject {
    std::shared_ptr<Object> owner;
    bool registered = false;
    std::weak_ptr<Object> entryRef;
    std::optional<TileCoord> tile;
};

bool inside(TileCoord tile)
{
    return tile.x >= 0 && tile.y >= 0 && tile.x < kWidth && tile.y < kHeight;
}

// Each step applies one random operation to the index and the same change, worked out
// independently, to the model arrays. `check` then compares the two through the index's queries. A
// slot stands for one fixed address, so a new element in a slot reuses the address of the
// destroyed one.
class OccupancyModel {
public:
    explicit OccupancyModel(std::uint32_t seed) : random_(seed) { index_.resize(kWidth, kHeight); }

    // Of ten kinds, six go to characters and three to objects. The tenth clears only one time in
    // twenty, about 15 times in 3000 steps, and otherwise does nothing, leaving `last` at the
    // previous operation.
    void step()
    {
        const int kind = pick(0, 9);
        if (kind < 6)
            stepNpc(kind);
        else if (kind < 9)
            stepObject(kind - 6);
        else if (pick(0, 19) == 0)
            clearCells();
    }

    void check() const
    {
        std::size_t tilesWithCells = 0;
        std::set<std::uint32_t> numbers;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const TileCoord tile{x, y};
                checkTile(tile);
                // Number 0 means that the tile has no cell.
                if (const std::uint32_t number = index_.cellNumberAt(tile)) {
                    ++tilesWithCells;
                    numbers.insert(number);
                }
            }
        }
        // The set drops repeats, so two tiles with the same number make it smaller than the tile
        // count.
        ASSERT_EQ(numbers.size(), tilesWithCells) << "a cell is shared by two tiles";
        std::set<std::uint32_t> free(index_.freeCells().begin(), index_.freeCells().end());
        ASSERT_EQ(free.size(), index_.freeCells().size()) << "a cell is free twice";
        for (std::uint32_t number : free) {
            ASSERT_GT(number, 0u);
            ASSERT_EQ(numbers.count(number), 0u) << "cell " << number << " is free and in use";
        }
        // Every cell is either free or on one tile, and the extra one is the unused number 0. With
        // three tiles in use and two cells free the pool must hold six; a lost cell would break
        // the sum.
        ASSERT_EQ(free.size() + tilesWithCells + 1, index_.cellPoolSize());

        std::size_t npcEntries = 0;
        for (std::size_t slot = 0; slot < kNpcSlots; ++slot) {
            const ModelNpc& npc = npcs_[slot];
            // A destroyed element still counts here, since its entry stays until it is removed or
            // replaced.
            npcEntries += npc.registered ? 1 : 0;
            for (std::int32_t y = 0; y < kHeight; ++y) {
                for (std::int32_t x = 0; x < kWidth; ++x) {
                    const TileCoord tile{x, y};
                    // An empty `next` equals no tile, so characters without a next tile must
                    // answer false everywhere.
                    ASSERT_EQ(index_.isNpcNextTile(addressAt<NPC>(slot), tile), npc.next == tile) << "slot " << slot;
                }
            }
        }
        std::size_t objectEntries = 0;
        for (const ModelObject& object : objects_)
            objectEntries += object.registered ? 1 : 0;
        ASSERT_EQ(index_.npcEntryCount(), npcEntries);
        ASSERT_EQ(index_.objectEntryCount(), objectEntries);
    }

    std::string last;

private:
    // Both ends are included, so `pick(-1, kWidth)` can fall outside on either side.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Mostly inside, sometimes just outside the index.
    TileCoord anyTile() { return {pick(-1, kWidth), pick(-1, kHeight)}; }

    void stepNpc(int kind)
    {
        const auto slot = static_cast<std::size_t>(pick(0, static_cast<int>(kNpcSlots) - 1));
        ModelNpc& npc = npcs_[slot];
        const NPC* address = addressAt<NPC>(slot);
        last = "npc " + std::to_string(slot) + " op " + std::to_string(kind);
        switch (kind) {
        case 0:  // spawn (a new element only where none lives) and register
            if (!npc.owner)
                npc.owner = standInAt<NPC>(slot);
            // The index is called first, while `entryRef` still refers to the earlier element,
            // because the next test needs to know whether that one has died.
            index_.registerNpc(npc.owner);
            // A new element at a dead one's address must not inherit its tiles. If the registered
            // element still lives, registering it again changes nothing.
            if (npc.registered && npc.entryRef.expired()) {
                npc.current.reset();
                npc.next.reset();
                npc.registered = false;
            }
            if (!npc.registered) {
                npc.registered = true;
                npc.entryRef = npc.owner;
            }
            break;
        case 1:
        case 2:
        case 3: {
            // Braced initialisers are evaluated left to right, so the random draws come in a fixed
            // order and a seed replays the same sequence.
            const NpcFootprint footprint{anyTile(), pick(0, 3) != 0, anyTile(), pick(0, 1) != 0};
            index_.moveNpc(address, footprint);
            // Moving an unregistered address has no effect, but a stale entry still moves, as only
            // `registered` is asked.
            if (npc.registered) {
                // Both tiles are replaced on each move and judged separately: with `current` at
                // {2, 3} and `next` at {6, 3}, the first is kept and the second becomes empty.
                npc.current = footprint.occupies && inside(footprint.current) ? std::optional(footprint.current)
                                                                             : std::nullopt;
                npc.next = footprint.hasNext && inside(footprint.next) ? std::optional(footprint.next) : std::nullopt;
            }
            break;
        }
        case 4:
            index_.removeNpc(address);
            // The owner is kept, so a later registration can bring back the same living element.
            npc.registered = false;
            npc.current.reset();
            npc.next.reset();
            break;
        default:  // destroyed without removal
            // `registered` and the tiles stay as they are: the entry turns stale but still takes
            // its place in the cells.
            npc.owner.reset();
            break;
        }
    }

    void stepObject(int kind)
    {
        const auto slot = static_cast<std::size_t>(pick(0, static_cast<int>(kObjectSlots) - 1));
        ModelObject& object = objects_[slot];
        const Object* address = addressAt<Object>(slot);
        last = "object " + std::to_string(slot) + " op " + std::to_string(kind);
        if (kind == 0) {
            // Destruction shares this kind with registration and takes one draw in three.
            if (pick(0, 2) == 0) {
                object.owner.reset();
                return;
            }
            if (!object.owner)
                object.owner = standInAt<Object>(slot);
            index_.registerObject(object.owner);
            if (object.registered && object.entryRef.expired()) {
                object.tile.reset();
                object.registered = false;
            }
            if (!object.registered) {
                object.registered = true;
                object.entryRef = object.owner;
            }
        } else if (kind == 1) {
            const TileCoord tile = anyTile();
            index_.moveObject(address, tile);
            // A tile outside takes the object off the map but leaves it registered.
            if (object.registered)
                object.tile = inside(tile) ? std::optional(tile) : std::nullopt;
        } else {
            index_.removeObject(address);
            object.registered = false;
            object.tile.reset();
        }
    }

    // Clearing empties the tiles but keeps the entries, so `registered` is untouched and later
    // moves work without registering again.
    void clearCells()
    {
        last = "clear";
        index_.clearCells();
        for (ModelNpc& npc : npcs_) {
            npc.current.reset();
            npc.next.reset();
        }
        for (ModelObject& object : objects_)
            object.tile.reset();
    }

    void checkTile(TileCoord tile) const
    {
        std::size_t standing = 0, stepping = 0, objects = 0;
        std::int32_t livingStanding = 0, livingStepping = 0, livingObjects = 0;
        for (const ModelNpc& npc : npcs_) {
            const bool alive = !npc.entryRef.expired();
            if (npc.registered && npc.current == tile) {
                // Two tallies are kept because the cell lists include stale references while the
                // counting queries do not. One living and one destroyed character on a tile give a
                // list of two and a count of one.
                ++standing;
                livingStanding += alive ? 1 : 0;
            }
            if (npc.registered && npc.next == tile) {
                ++stepping;
                livingStepping += alive ? 1 : 0;
            }
        }
        for (const ModelObject& object : objects_) {
            if (object.registered && object.tile == tile) {
                ++objects;
                livingObjects += object.entryRef.expired() ? 0 : 1;
            }
        }
        const MapOccupancyIndex::Cell* cell = index_.findCell(tile);
        const std::string where = "tile " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        // A cell must exist exactly while some reference, even a stale one, lies on the tile, so
        // an emptied cell has to be given back.
        ASSERT_EQ(cell != nullptr, standing + stepping + objects > 0) << where;
        if (cell) {
            ASSERT_EQ(cell->standing.size(), standing) << where;
            ASSERT_EQ(cell->stepping.size(), stepping) << where;
            ASSERT_EQ(cell->objects.size(), objects) << where;
        }
        ASSERT_EQ(index_.countNpcsAt(tile, false), livingStanding) << where;
        ASSERT_EQ(index_.countNpcsAt(tile, true), livingStepping) << where;
        ASSERT_EQ(index_.countObjectsAt(tile), livingObjects) << where;
    }

    std::mt19937 random_;
    MapOccupancyIndex index_;
    std::array<ModelNpc, kNpcSlots> npcs_;
    std::array<ModelObject, kObjectSlots> objects_;
};

TEST(OccupancyModelTest, RandomSequencesMatchTheModel)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 20240611u}) {
        OccupancyModel model(seed);
        for (int step = 0; step < 3000; ++step) {
            model.step();
            // A failed assertion inside `check` or `checkTile` only leaves that function, so this
            // wrapper is what stops the test at the first bad step.
            ASSERT_NO_FATAL_FAILURE(model.check()) << "seed " << seed << " step " << step << ": " << model.last;
        }
    }
}

}  // namespace

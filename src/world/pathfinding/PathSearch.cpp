// The two heap searches. A search keeps one record of eight bytes per tile
// of the map: the tile's node (its cost so far, U, how it was reached) and
// what the ground said of the tile, so that a neighbour's test reads one
// place in memory, a node is found from its tile without a second table,
// and each tile's ground is asked once per search. The table is scratch
// memory of the thread, kept between searches and stamped with a search
// number instead of cleared (only when the numbers run out), so a short
// search on the largest map touches only the tiles it reaches. Heap entries
// name their node by its tile's slot.
#include "world/pathfinding/PathSearch.h"

#include "world/geometry/MapGeometry.h"
#include "world/passability/MapPassability.h"
#include "world/passability/WalkTester.h"
#include "world/pathfinding/PathRules.h"
#include "world/pathfinding/SearchHeap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace PathFinding {

namespace {

constexpr float kStraightCost = 1.0f;  // odd directions: across a tile edge
constexpr float kBetweenCost = 1.414f;  // even directions: between two tiles

// neighborTile for a tile inside a map, where nothing can saturate.
TileCoord stepInside(TileCoord tile, int direction)
{
    static constexpr std::int32_t kColumnStep[8] = {0, -1, -1, -1, 0, 0, 1, 0};
    static constexpr std::int32_t kParityShift[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    static constexpr std::int32_t kRowStep[8] = {2, 1, 0, -1, -2, -1, 0, 1};
    return {tile.x + kColumnStep[direction] + (kParityShift[direction] & tile.y), tile.y + kRowStep[direction]};
}

// Always inlined: a helper of prefetches alone would be taken for a
// function without effects, and its calls dropped.
#if defined(__GNUC__) || defined(__clang__)
[[gnu::always_inline]] inline void prefetchLine(const void* address)
{
    __builtin_prefetch(address);
}
#else
inline void prefetchLine(const void*) {}
#endif

// A tile's record: the cost so far of its node and a word of bits. The low
// bits stamp the search that wrote the record, and nothing else in it
// counts unless they name the current one. The key is not kept: it is the
// cost, the step distance and U summed as they were when it was set.
struct TileRecord {
    float g = 0.0f;
    std::uint32_t bits = 0;
};
static_assert(sizeof(TileRecord) == 8, "eight records to a cache line");

constexpr std::uint32_t kStampMask = (1u << 13) - 1;
constexpr std::uint32_t kHasNode = 1u << 13;
constexpr std::uint32_t kClosed = 1u << 14;
constexpr std::uint32_t kHasParent = 1u << 15;
constexpr int kStepShift = 16;       // 3 bits: the direction of the step from the parent
constexpr int kFirstStepShift = 19;  // 3 bits: the first step of the node's branch
constexpr int kGroundShift = 22;  // what the ground said: known, walkable, passable
constexpr std::uint32_t kGroundKnown = 1u << kGroundShift;
constexpr std::uint32_t kWalkable = 1u << (kGroundShift + 1);
constexpr std::uint32_t kPassable = 1u << (kGroundShift + 2);
constexpr int kTurnShift = 26;  // 6 bits: U, a whole number up to 36 (8 x 4 + 4)
// What a new parent rewrites.
constexpr std::uint32_t kNodeFields = kHasNode | kHasParent | (7u << kStepShift) | (7u << kFirstStepShift) |
                                      (63u << kTurnShift);

int stepOf(const TileRecord& r)
{
    return static_cast<int>((r.bits >> kStepShift) & 7);
}
int firstStepOf(const TileRecord& r)
{
    return static_cast<int>((r.bits >> kFirstStepShift) & 7);
}
int turnOf(const TileRecord& r)
{
    return static_cast<int>(r.bits >> kTurnShift);
}
std::uint32_t nodeBits(bool hasParent, int step, int firstStep, int turn)
{
    return kHasNode | (hasParent ? kHasParent : 0) | (static_cast<std::uint32_t>(step) << kStepShift) |
           (static_cast<std::uint32_t>(firstStep) << kFirstStepShift) |
           (static_cast<std::uint32_t>(turn) << kTurnShift);
}
float keyOf(float g, float h, int turn)
{
    return g + h + 0.001f * static_cast<float>(turn);
}

// A heap entry keeps the ordering values the node had when it was pushed,
// so a node improved later does not disturb its older entry's place. The
// order is key, then U, then h, then g, ascending. The key, U and h share
// one word that compares as the three would in turn: the key and g are
// never negative, so their bits order as unsigned numbers; U is a whole
// number below 64; h a whole number, kept exact below 2^26 (a map would
// need millions of rows for more), the field full above it.
struct Entry {
    std::uint64_t order;
    float g;
    std::uint32_t slot;
};
static_assert(sizeof(Entry) == 16, "four entries to a cache line");

constexpr int kTurnBits = 6;
constexpr int kStepBits = 26;
constexpr std::uint32_t kStepField = (1u << kStepBits) - 1;

std::uint64_t orderOf(float key, int turn, float h)
{
    const auto steps = static_cast<std::uint32_t>(std::min(h, static_cast<float>(kStepField)));
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(key)) << (kTurnBits + kStepBits)) |
           (static_cast<std::uint64_t>(turn) << kStepBits) | steps;
}

class Scratch {
public:
    // A new search over a width x height map.
    void begin(std::int32_t width, std::int32_t height)
    {
        const std::size_t tiles = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (width != width_ || height != height_) {
            width_ = width;
            height_ = height;
            reciprocal_ = width > 1 ? ~std::uint64_t{0} / static_cast<std::uint64_t>(width) + 1 : 0;
            for (int d = 0; d < 8; ++d) {
                for (const std::int32_t parity : {0, 1}) {
                    const TileCoord step = stepInside({0, parity}, d);
                    steps_[parity][d] = static_cast<std::uint32_t>((step.y - parity) * width + step.x);
                }
            }
            records_.assign(tiles, TileRecord{});
            search_ = 0;
            firstWritten_ = kNoSlot;
            lastWritten_ = 0;
        }
        if (++search_ > kStampMask) {
            // Only the stretch the searches since the last clearing wrote:
            // tiny searches on a large map do not pay for all of it.
            if (firstWritten_ <= lastWritten_)
                std::fill(records_.begin() + firstWritten_, records_.begin() + lastWritten_ + 1, TileRecord{});
            firstWritten_ = kNoSlot;
            lastWritten_ = 0;
            search_ = 1;
        }
        // It keeps its capacity from earlier searches.
        heap.clear();
    }

    std::uint32_t slotOf(TileCoord t) const
    {
        return static_cast<std::uint32_t>(t.y) * static_cast<std::uint32_t>(width_) + static_cast<std::uint32_t>(t.x);
    }
    TileCoord tileOf(std::uint32_t slot) const
    {
        const auto width = static_cast<std::uint32_t>(width_);
#if defined(__SIZEOF_INT128__)
        // The row by one multiplication instead of a division, which takes
        // several times as long: exact for every 32-bit slot with the
        // multiplier 2^64 / width rounded up (width 1 has none).
        const auto row = width > 1 ? static_cast<std::uint32_t>((static_cast<unsigned __int128>(reciprocal_) * slot) >> 64)
                                   : slot;
#else
        const std::uint32_t row = slot / width;
#endif
        return {static_cast<std::int32_t>(slot - row * width), static_cast<std::int32_t>(row)};
    }

    // The record of a tile in this search, fresh when the search has not
    // written it yet.
    TileRecord& at(std::uint32_t slot)
    {
        TileRecord& r = records_[slot];
        if ((r.bits & kStampMask) != search_) {
            r = {0.0f, search_};
            firstWritten_ = std::min(firstWritten_, slot);
            lastWritten_ = std::max(lastWritten_, slot);
        }
        return r;
    }
    const TileRecord* address(std::uint32_t slot) const { return &records_[slot]; }
    // From a slot to its neighbours' slots (modulo 2^32), by the parity of its row.
    const std::uint32_t* stepsFrom(TileCoord tile) const { return steps_[tile.y & 1]; }
    // Only for a slot whose record this search wrote.
    TileRecord& written(std::uint32_t slot) { return records_[slot]; }

    std::vector<Entry> heap;

private:
    std::int32_t width_ = -1;
    std::int32_t height_ = -1;
    std::uint64_t reciprocal_ = 0;
    std::uint32_t steps_[2][8] = {};
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    std::vector<TileRecord> records_;
    std::uint32_t search_ = 0;
    // The slots written since the table was last cleared lie between these.
    std::uint32_t firstWritten_ = kNoSlot;
    std::uint32_t lastWritten_ = 0;
};

// Greater-than for the heap. The heap picks children by it without a
// jump, so the common answer is worked out without one too; only two full
// step fields (never on a map of a sane size) leave h to be worked out
// again from the tiles.
struct ComesAfter {
    const Scratch* scratch;
    TileCoord to;

    bool operator()(const Entry& a, const Entry& b) const
    {
        const bool tie = a.order == b.order;
        if (tie && (a.order & kStepField) == kStepField) [[unlikely]]
            return stepsComeAfter(a, b);
        return (a.order > b.order) | (tie & (a.g > b.g));
    }

    bool stepsComeAfter(const Entry& a, const Entry& b) const
    {
        const float ha = static_cast<float>(tileStepDistance(scratch->tileOf(a.slot), to));
        const float hb = static_cast<float>(tileStepDistance(scratch->tileOf(b.slot), to));
        if (ha != hb)
            return ha > hb;
        return a.g > b.g;
    }
};

Scratch& scratch()
{
    thread_local Scratch s;
    return s;
}

int angleDifference(int a, int b)
{
    const int d = std::abs(wrapDirection(a) - wrapDirection(b));
    return std::min(d, 8 - d);
}

enum class Mode { AStar, Greedy };

class Search {
public:
    Search(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t k, Mode mode, StaleEntries stale)
        : map_(map), ground_(map), to_(to), mode_(mode), stale_(stale), s_(scratch()),
          straight_(wrapDirection(directionBetweenTiles(from, to)))
    {
        for (int d = 0; d < 8; ++d)
            allowed_ |= isDirectionAllowed(k, d) ? 1u << d : 0u;
    }

    TilePath run(TileCoord from, std::int32_t limit, SearchStats* stats)
    {
        s_.begin(map_.width(), map_.height());
        target_ = s_.slotOf(to_);
        const std::uint32_t start = s_.slotOf(from);
        TileRecord& r = s_.at(start);
        const float h = heuristic(from);
        r.g = 0.0f;
        r.bits |= nodeBits(false, 0, 0, 0);
        s_.heap.push_back({orderOf(keyOf(0.0f, h, 0), 0, h), 0.0f, start});
        std::int64_t taken = 0;
        while (!s_.heap.empty()) {
            if (limit >= 0 && taken > limit)
                break;
            const std::uint32_t current = popEntry(s_.heap, ComesAfter{&s_, to_}).slot;
            // The next node is most likely the heap's new top: the records,
            // ground bytes and occupancy cell numbers around it start on
            // their way from memory while this one expands. (In place: a
            // function of prefetches alone would be taken for one without
            // effects, and its call dropped.)
            if (!s_.heap.empty()) {
                const TileCoord next = s_.tileOf(s_.heap.front().slot);
                const std::int32_t lastRow = std::min(next.y + 2, map_.height() - 1);
                for (std::int32_t row = std::max(next.y - 2, 0); row <= lastRow; ++row) {
                    const TileCoord left{std::max(next.x - 1, 0), row};
                    const TileRecord* records = s_.address(s_.slotOf(left));
                    prefetchLine(records);
                    prefetchLine(records + 2);
                    const auto* ground = static_cast<const char*>(ground_.groundAddress(left));
                    prefetchLine(ground);
                    prefetchLine(ground + 2 * sizeof(MapTile));
                    if (const void* cells = ground_.occupancyAddress(left))
                        prefetchLine(cells);
                }
            }
            ++taken;
            const bool stale = (s_.written(current).bits & kClosed) != 0;
            if (stats) {
                ++stats->expansions;
                stats->staleExpansions += stale ? 1 : 0;
            }
            if (mode_ == Mode::AStar && current == target_)
                return pathTo(current);
            const TileCoord tile = s_.tileOf(current);
            if (stale && stale_ == StaleEntries::SkipUnchanged && !reexpansionChangesAnything(current, tile))
                continue;
            if (stats && stale)
                ++stats->staleReexpanded;
            s_.written(current).bits |= kClosed;
            if (mode_ == Mode::Greedy && current == target_)
                return pathTo(current);
            expand(current, tile);
        }
        return {};
    }

private:
    float heuristic(TileCoord tile) const { return static_cast<float>(tileStepDistance(tile, to_)); }

    void push(std::uint32_t slot, const TileRecord& r, float h)
    {
        const int turn = turnOf(r);
        pushEntry(s_.heap, Entry{orderOf(keyOf(r.g, h, turn), turn, h), r.g, slot}, ComesAfter{&s_, to_});
    }

    // Bit d set for each direction d whose neighbour lies inside the map.
    unsigned insideMask(TileCoord tile) const
    {
        if (tile.x >= 1 && tile.y >= 2 && tile.x + 1 < map_.width() && tile.y + 2 < map_.height())
            return 0xFFu;
        unsigned inside = 0;
        for (int d = 0; d < 8; ++d)
            inside |= map_.isInside(stepInside(tile, d)) ? 1u << d : 0u;
        return inside;
    }

    // The neighbours a step from the node may enter, bit d for direction d
    // (acceptsNeighbor): allowed by the filter, not closed, walkable or the
    // target (which may be entered whatever stands there), and for a step
    // between two tiles both tiles beside it passable. The tiles beside a
    // step are neighbours too, so all eight are looked at once, and the
    // ground asked once per tile and search.
    unsigned enterable(std::uint32_t current, TileCoord tile, std::uint32_t (&slots)[8])
    {
        const unsigned inside = insideMask(tile);
        const std::uint32_t* steps = s_.stepsFrom(tile);
        unsigned closed = 0;
        unsigned walkable = 0;
        unsigned passable = 0;
        for (int d = 0; d < 8; ++d) {
            if ((inside & (1u << d)) == 0)
                continue;
            const std::uint32_t slot = current + steps[d];
            slots[d] = slot;
            TileRecord& r = s_.at(slot);
            if ((r.bits & kGroundKnown) == 0) {
                const WalkTester::Answers ground = ground_.walkAndPass(stepInside(tile, d));
                r.bits |= kGroundKnown | (ground.walkable ? kWalkable : 0) | (ground.passable ? kPassable : 0);
            }
            closed |= ((r.bits & kClosed) != 0 ? 1u : 0u) << d;
            walkable |= ((r.bits & kWalkable) != 0 || slot == target_ ? 1u : 0u) << d;
            passable |= ((r.bits & kPassable) != 0 ? 1u : 0u) << d;
        }
        // Bit d of each: the tile beside the step in d turning one way and the other.
        const unsigned before = ((passable << 1) | (passable >> 7)) & 0xFFu;
        const unsigned after = ((passable >> 1) | (passable << 7)) & 0xFFu;
        constexpr unsigned kAcrossAnEdge = 0xAAu;  // the odd directions
        return allowed_ & inside & ~closed & walkable & (kAcrossAnEdge | (before & after));
    }

    void expand(std::uint32_t current, TileCoord tile)
    {
        std::uint32_t slots[8];
        const unsigned enter = enterable(current, tile, slots);
        if (enter == 0)
            return;
        const int toward = wrapDirection(directionBetweenTiles(tile, to_));
        // I, I + 1, I - 1, I + 2, I - 2, I + 3, I - 3, I + 4
        static constexpr int kOrder[8] = {0, 1, -1, 2, -2, 3, -3, 4};
        for (const int offset : kOrder) {
            const int d = wrapDirection(toward + offset);
            if ((enter & (1u << d)) == 0)
                continue;
            if (mode_ == Mode::Greedy)
                discover(d, slots[d], stepInside(tile, d));
            else
                relax(current, d, toward, slots[d], stepInside(tile, d));
        }
    }

    void discover(int d, std::uint32_t slot, TileCoord next)
    {
        TileRecord& r = s_.written(slot);
        if ((r.bits & kHasNode) != 0)
            return;
        r.g = 0.0f;
        r.bits = (r.bits & ~kNodeFields) | nodeBits(true, d, 0, 0);
        push(slot, r, heuristic(next));
    }

    // What a step from `parent` in direction `d` offers the neighbour.
    struct Offer {
        float g;
        int firstStep;
        int turn;
    };
    Offer offer(std::uint32_t parent, int d, int toward)
    {
        const TileRecord& from = s_.written(parent);
        const int firstStep = (from.bits & kHasParent) != 0 ? firstStepOf(from) : d;
        return {from.g + (d % 2 == 1 ? kStraightCost : kBetweenCost), firstStep,
                8 * angleDifference(firstStep, straight_) + angleDifference(d, toward)};
    }

    // Shorter, or as short within the tolerance with a smaller key.
    static bool wins(const Offer& o, const TileRecord& m, float h)
    {
        return o.g < m.g || (std::fabs(o.g - m.g) < 0.0001f && keyOf(o.g, h, o.turn) < keyOf(m.g, h, turnOf(m)));
    }

    // Whether expanding the closed node `current` again would change a
    // neighbour. Its values have not changed since its first expansion, so
    // a neighbour without a node was not accepted then and is not now, and
    // one that has a node changes only when the same offer wins now (the
    // tie tolerance lets an offer that lost win after a later change).
    bool reexpansionChangesAnything(std::uint32_t current, TileCoord tile)
    {
        const unsigned around = insideMask(tile) & allowed_;
        const std::uint32_t* steps = s_.stepsFrom(tile);
        unsigned open = 0;
        std::uint32_t slots[8];
        for (int d = 0; d < 8; ++d) {
            if ((around & (1u << d)) == 0)
                continue;
            slots[d] = current + steps[d];
            const TileRecord& m = s_.at(slots[d]);
            open |= ((m.bits & (kHasNode | kClosed)) == kHasNode ? 1u : 0u) << d;
        }
        if (open == 0)
            return false;
        const int toward = wrapDirection(directionBetweenTiles(tile, to_));
        for (int d = 0; d < 8; ++d) {
            if ((open & (1u << d)) != 0 &&
                wins(offer(current, d, toward), s_.written(slots[d]), heuristic(stepInside(tile, d))))
                return true;
        }
        return false;
    }

    void relax(std::uint32_t parent, int d, int toward, std::uint32_t slot, TileCoord next)
    {
        const Offer o = offer(parent, d, toward);
        TileRecord& m = s_.written(slot);
        const float h = heuristic(next);
        if ((m.bits & kHasNode) != 0 && !wins(o, m, h))
            return;
        m.g = o.g;
        m.bits = (m.bits & ~kNodeFields) | nodeBits(true, d, o.firstStep, o.turn);
        push(slot, m, h);
    }

    TilePath pathTo(std::uint32_t slot) const
    {
        TilePath path;
        for (TileCoord at = s_.tileOf(slot);;) {
            const TileRecord& r = s_.written(s_.slotOf(at));
            if ((r.bits & kHasParent) == 0)
                break;
            path.push_front(at);
            at = stepInside(at, (stepOf(r) + 4) & 7);
        }
        return path;
    }

    const MapPassability& map_;
    WalkTester ground_;
    TileCoord to_;
    std::uint32_t target_ = 0;
    Mode mode_;
    StaleEntries stale_;
    Scratch& s_;
    int straight_;  // I0
    unsigned allowed_ = 0;  // bit d: the filter allows direction d
};

bool searchable(const MapPassability& map, TileCoord from, TileCoord to)
{
    return from != to && map.width() > 0 && map.height() > 0 && map.isInside(from) && map.isInside(to);
}

}  // namespace

TilePath findPath(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t k, std::int32_t limit,
                  SearchStats* stats, StaleEntries stale)
{
    if (!searchable(map, from, to))
        return {};
    return Search(map, from, to, k, Mode::AStar, stale).run(from, limit, stats);
}

TilePath findGreedyPath(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t k,
                        std::int32_t limit, SearchStats* stats)
{
    if (!searchable(map, from, to))
        return {};
    return Search(map, from, to, k, Mode::Greedy, StaleEntries::Reexpand).run(from, limit, stats);
}

}  // namespace PathFinding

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
constexpr std::uint32_t kWalkKnown = 1u << 22;
constexpr std::uint32_t kWalkable = 1u << 23;
constexpr std::uint32_t kPassKnown = 1u << 24;
constexpr std::uint32_t kPassable = 1u << 25;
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
        return {static_cast<std::int32_t>(slot % width), static_cast<std::int32_t>(slot / width)};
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
    // Only for a slot whose record this search wrote.
    TileRecord& written(std::uint32_t slot) { return records_[slot]; }

    std::vector<Entry> heap;

private:
    std::int32_t width_ = -1;
    std::int32_t height_ = -1;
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
        : map_(map), ground_(map), to_(to), k_(k), mode_(mode), stale_(stale), s_(scratch()),
          straight_(wrapDirection(directionBetweenTiles(from, to)))
    {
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

    // The ground's answers, asked once per tile and search.
    bool walkable(TileCoord tile)
    {
        if (!map_.isInside(tile))
            return false;
        TileRecord& r = s_.at(s_.slotOf(tile));
        if ((r.bits & kWalkKnown) == 0)
            r.bits |= kWalkKnown | (ground_.isWalkable(tile) ? kWalkable : 0);
        return (r.bits & kWalkable) != 0;
    }
    bool passable(TileCoord tile)
    {
        if (!map_.isInside(tile))
            return false;
        TileRecord& r = s_.at(s_.slotOf(tile));
        if ((r.bits & (kWalkKnown | kWalkable)) == (kWalkKnown | kWalkable))
            return true;
        if ((r.bits & kPassKnown) == 0)
            r.bits |= kPassKnown | (ground_.isPassable(tile) ? kPassable : 0);
        return (r.bits & kPassable) != 0;
    }

    // acceptsNeighbor: the target may be entered whatever stands there,
    // another tile must be walkable, and a step between two tiles needs
    // both tiles beside it passable.
    bool accepts(TileCoord tile, int d, TileCoord next)
    {
        if (next != to_ && !walkable(next))
            return false;
        return d % 2 == 1 || (passable(stepInside(tile, (d + 7) & 7)) && passable(stepInside(tile, (d + 1) & 7)));
    }

    void expand(std::uint32_t current, TileCoord tile)
    {
        const int toward = wrapDirection(directionBetweenTiles(tile, to_));
        // I, I + 1, I - 1, I + 2, I - 2, I + 3, I - 3, I + 4
        static constexpr int kOrder[8] = {0, 1, -1, 2, -2, 3, -3, 4};
        for (const int offset : kOrder) {
            const int d = wrapDirection(toward + offset);
            if (!isDirectionAllowed(k_, d))
                continue;
            const TileCoord next = stepInside(tile, d);
            if (!map_.isInside(next))
                continue;
            const std::uint32_t slot = s_.slotOf(next);
            if ((s_.at(slot).bits & kClosed) != 0)
                continue;
            if (!accepts(tile, d, next))
                continue;
            if (mode_ == Mode::Greedy)
                discover(d, slot, next);
            else
                relax(current, d, toward, slot, next);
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
        const int toward = wrapDirection(directionBetweenTiles(tile, to_));
        for (int d = 0; d < 8; ++d) {
            if (!isDirectionAllowed(k_, d))
                continue;
            const TileCoord next = stepInside(tile, d);
            if (!map_.isInside(next))
                continue;
            const TileRecord& m = s_.at(s_.slotOf(next));
            if ((m.bits & kHasNode) == 0 || (m.bits & kClosed) != 0)
                continue;
            if (wins(offer(current, d, toward), m, heuristic(next)))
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
    std::int32_t k_;
    Mode mode_;
    StaleEntries stale_;
    Scratch& s_;
    int straight_;  // I0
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

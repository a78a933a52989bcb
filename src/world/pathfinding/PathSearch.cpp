// The two heap searches. Nodes live in a vector and refer to each other by
// index, so a node's reference stays valid however the store grows. The
// tile-to-node table is scratch memory of the thread, kept between searches
// and stamped with a search number instead of cleared, so a short search on
// the largest map touches only the tiles it reaches. A tile's stamp, its
// node and whether that node is closed lie side by side, so the test of a
// neighbour reads one place in memory.
#include "world/pathfinding/PathSearch.h"

#include "world/geometry/MapGeometry.h"
#include "world/passability/MapPassability.h"
#include "world/pathfinding/PathRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace PathFinding {

namespace {

constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;
constexpr float kStraightCost = 1.0f;  // odd directions: across a tile edge
constexpr float kBetweenCost = 1.414f;  // even directions: between two tiles

struct Node {
    TileCoord tile;
    float g = 0.0f;
    float h = 0.0f;
    float f = 0.0f;
    float key = 0.0f;
    float turn = 0.0f;     // U
    std::int32_t firstStep = -1;  // direction of the branch's first step; -1 for the start
    std::uint32_t parent = kNoNode;
};

// A heap entry keeps the ordering values the node had when it was pushed,
// so a node improved later does not disturb its older entry's place.
struct Entry {
    float key;
    float turn;
    float h;
    float g;
    std::uint32_t node;
};

// Greater-than for a min-heap: key, then U, then h, then g, ascending. A
// function object, so that the heap steps compile it in place.
struct ComesAfter {
    bool operator()(const Entry& a, const Entry& b) const
    {
        if (a.key != b.key)
            return a.key > b.key;
        if (a.turn != b.turn)
            return a.turn > b.turn;
        if (a.h != b.h)
            return a.h > b.h;
        return a.g > b.g;
    }
};

class Scratch {
public:
    // A new search over a width x height map.
    void begin(std::int32_t width, std::int32_t height)
    {
        const std::size_t tiles = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (width != width_ || height != height_) {
            width_ = width;
            height_ = height;
            tiles_.assign(tiles, TileRecord{});
            search_ = 0;
        }
        if (++search_ == 0) {
            std::fill(tiles_.begin(), tiles_.end(), TileRecord{});
            search_ = 1;
        }
        // Both keep their capacity from earlier searches.
        nodes.clear();
        heap.clear();
    }

    // The node of a tile in this search, or kNoNode.
    struct Found {
        std::uint32_t node;
        bool closed;
    };
    Found nodeAt(TileCoord t) const
    {
        const TileRecord& record = tiles_[slotOf(t)];
        if (record.stamp != search_)
            return {kNoNode, false};
        return {record.node & ~kClosedBit, (record.node & kClosedBit) != 0};
    }
    void setNode(TileCoord t, std::uint32_t node) { tiles_[slotOf(t)] = {search_, node}; }
    // Only for a tile that has a node in this search.
    bool isClosed(TileCoord t) const { return (tiles_[slotOf(t)].node & kClosedBit) != 0; }
    void close(TileCoord t) { tiles_[slotOf(t)].node |= kClosedBit; }

    std::vector<Node> nodes;
    std::vector<Entry> heap;

private:
    std::size_t slotOf(TileCoord t) const
    {
        return static_cast<std::size_t>(t.y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(t.x);
    }

    std::int32_t width_ = -1;
    std::int32_t height_ = -1;
    // The top bit of a tile's node marks it closed; no search makes 2^31
    // nodes.
    static constexpr std::uint32_t kClosedBit = 0x80000000u;
    // The node of a tile, valid only when stamped with the current search.
    struct TileRecord {
        std::uint32_t stamp = 0;
        std::uint32_t node = kNoNode;
    };
    std::vector<TileRecord> tiles_;
    std::uint32_t search_ = 0;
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
        : map_(map), to_(to), k_(k), mode_(mode), stale_(stale), s_(scratch()),
          straight_(wrapDirection(directionBetweenTiles(from, to)))
    {
    }

    TilePath run(TileCoord from, std::int32_t limit, SearchStats* stats)
    {
        s_.begin(map_.width(), map_.height());
        Node start;
        start.tile = from;
        start.h = static_cast<float>(tileStepDistance(from, to_));
        start.f = start.h;
        start.key = start.h;
        addNode(start);
        std::int64_t taken = 0;
        while (!s_.heap.empty()) {
            if (limit >= 0 && taken > limit)
                break;
            std::pop_heap(s_.heap.begin(), s_.heap.end(), ComesAfter{});
            const std::uint32_t current = s_.heap.back().node;
            s_.heap.pop_back();
            ++taken;
            const bool stale = s_.isClosed(s_.nodes[current].tile);
            if (stats) {
                ++stats->expansions;
                stats->staleExpansions += stale ? 1 : 0;
            }
            if (mode_ == Mode::AStar && s_.nodes[current].tile == to_)
                return pathTo(current);
            if (stale && stale_ == StaleEntries::SkipUnchanged && !reexpansionChangesAnything(current))
                continue;
            if (stats && stale)
                ++stats->staleReexpanded;
            s_.close(s_.nodes[current].tile);
            if (mode_ == Mode::Greedy && s_.nodes[current].tile == to_)
                return pathTo(current);
            expand(current);
        }
        return {};
    }

private:
    void addNode(const Node& node)
    {
        const auto index = static_cast<std::uint32_t>(s_.nodes.size());
        s_.nodes.push_back(node);
        s_.setNode(node.tile, index);
        push(index);
    }

    void push(std::uint32_t index)
    {
        const Node& n = s_.nodes[index];
        s_.heap.push_back({n.key, n.turn, n.h, n.g, index});
        std::push_heap(s_.heap.begin(), s_.heap.end(), ComesAfter{});
    }

    void expand(std::uint32_t current)
    {
        const TileCoord tile = s_.nodes[current].tile;
        const int toward = wrapDirection(directionBetweenTiles(tile, to_));
        // I, I + 1, I - 1, I + 2, I - 2, I + 3, I - 3, I + 4
        static constexpr int kOrder[8] = {0, 1, -1, 2, -2, 3, -3, 4};
        for (const int offset : kOrder) {
            const int d = wrapDirection(toward + offset);
            if (!isDirectionAllowed(k_, d))
                continue;
            const TileCoord next = neighborTile(tile, d);
            if (!map_.isInside(next))
                continue;
            const Scratch::Found found = s_.nodeAt(next);
            if (found.closed)
                continue;
            const std::uint32_t existing = found.node;
            if (!acceptsNeighbor(map_, tile, d, next, to_))
                continue;
            if (mode_ == Mode::Greedy)
                discover(current, next, existing);
            else
                relax(current, d, toward, next, existing);
        }
    }

    void discover(std::uint32_t parent, TileCoord next, std::uint32_t existing)
    {
        if (existing != kNoNode)
            return;
        Node node;
        node.tile = next;
        node.h = static_cast<float>(tileStepDistance(next, to_));
        node.f = node.h;
        node.key = node.h;
        node.parent = parent;
        addNode(node);
    }

    // What a step from `parent` in direction `d` offers the neighbour.
    struct Offer {
        float g;
        std::int32_t firstStep;
        float turn;
    };
    Offer offer(std::uint32_t parent, int d, int toward) const
    {
        const Node& from = s_.nodes[parent];
        const std::int32_t firstStep = from.parent == kNoNode ? d : from.firstStep;
        return {from.g + (d % 2 == 1 ? kStraightCost : kBetweenCost), firstStep,
                static_cast<float>(8 * angleDifference(firstStep, straight_) + angleDifference(d, toward))};
    }

    // Shorter, or as short within the tolerance with a smaller key.
    static bool wins(const Offer& o, const Node& m)
    {
        const float key = o.g + m.h + 0.001f * o.turn;
        return o.g < m.g || (std::fabs(o.g - m.g) < 0.0001f && key < m.key);
    }

    // Whether expanding the closed node `current` again would change a
    // neighbour. Its values have not changed since its first expansion, so
    // a neighbour without a node was not accepted then and is not now, and
    // one that has a node changes only when the same offer wins now (the
    // tie tolerance lets an offer that lost win after a later change).
    bool reexpansionChangesAnything(std::uint32_t current) const
    {
        const TileCoord tile = s_.nodes[current].tile;
        const int toward = wrapDirection(directionBetweenTiles(tile, to_));
        for (int d = 0; d < 8; ++d) {
            if (!isDirectionAllowed(k_, d))
                continue;
            const TileCoord next = neighborTile(tile, d);
            if (!map_.isInside(next))
                continue;
            const Scratch::Found found = s_.nodeAt(next);
            if (found.node == kNoNode || found.closed)
                continue;
            if (wins(offer(current, d, toward), s_.nodes[found.node]))
                return true;
        }
        return false;
    }

    void relax(std::uint32_t parent, int d, int toward, TileCoord next, std::uint32_t existing)
    {
        const Offer o = offer(parent, d, toward);
        if (existing == kNoNode) {
            Node node;
            node.tile = next;
            node.g = o.g;
            node.h = static_cast<float>(tileStepDistance(next, to_));
            node.f = o.g + node.h;
            node.key = o.g + node.h + 0.001f * o.turn;
            node.turn = o.turn;
            node.firstStep = o.firstStep;
            node.parent = parent;
            addNode(node);
            return;
        }
        Node& m = s_.nodes[existing];
        if (wins(o, m)) {
            m.parent = parent;
            m.g = o.g;
            m.firstStep = o.firstStep;
            m.turn = o.turn;
            m.f = o.g + m.h;
            m.key = o.g + m.h + 0.001f * o.turn;
            push(existing);
        }
    }

    TilePath pathTo(std::uint32_t node) const
    {
        TilePath path;
        for (std::uint32_t at = node; s_.nodes[at].parent != kNoNode; at = s_.nodes[at].parent)
            path.push_front(s_.nodes[at].tile);
        return path;
    }

    const MapPassability& map_;
    TileCoord to_;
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

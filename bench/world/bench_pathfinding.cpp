// The path finders on a seeded 512 x 2048 map with about 25 % walls: a
// search to a neighbour (beside the same on a 64 x 64 map: it should cost
// about the same), a long path across the rows, an unreachable target (the
// 16384 expansions run out), the stop-short fallback toward a walled-in
// target with stopShort 3, and greedy with limit 100. Each prints the
// nodes expanded (per search and per second), apart from them the stale
// heap entries taken (older entries of nodes that a shorter way reached
// and that were expanded already) and of those the ones expanded again,
// and the path's cost. Beside them, a plain breadth-first search over the
// same grid from the same start prints tiles visited per second and its
// path length.

#include "BenchMaps.h"
#include "BenchRatios.h"

#include "world/geometry/MapGeometry.h"
#include "world/occupancy/MapOccupancyIndex.h"
#include "world/passability/MapPassability.h"
#include "world/passability/TerrainRules.h"
#include "world/pathfinding/PathFinders.h"
#include "world/pathfinding/PathSearch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace {

using PathFinding::SearchStats;
using PathFinding::TilePath;

struct Grid {
    std::shared_ptr<MapData> data;
    MapOccupancyIndex index;

    Grid(std::int32_t width, std::int32_t height) : data(BenchMaps::openGround(width, height))
    {
        index.resize(width, height);
        std::mt19937 random(25);
        std::bernoulli_distribution wall(0.25);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                if (wall(random))
                    BenchMaps::setBarrier(*data, x, y, 0x80);
    }
    MapPassability view() const { return MapPassability(data.get(), &index); }
    void open(TileCoord t, std::uint8_t barrier = 0)
    {
        BenchMaps::setBarrier(*data, t.x, t.y, barrier);
        for (int d = 0; d < 8; ++d) {
            const TileCoord n = neighborTile(t, d);
            BenchMaps::setBarrier(*data, n.x, n.y, 0);
        }
    }
};

constexpr TileCoord kStart{256, 8};
constexpr TileCoord kFar{300, 2040};
constexpr TileCoord kWalledIn{100, 1000};
constexpr TileCoord kMidStart{100, 900};

Grid& bigGrid()
{
    static Grid grid = [] {
        Grid g(512, 2048);
        g.open(kStart);
        g.open(kFar);
        g.open(kMidStart);
        // A target whose neighbours are all walls.
        for (int d = 0; d < 8; ++d) {
            const TileCoord n = neighborTile(kWalledIn, d);
            BenchMaps::setBarrier(*g.data, n.x, n.y, 0x80);
        }
        BenchMaps::setBarrier(*g.data, kWalledIn.x, kWalledIn.y, 0);
        return g;
    }();
    return grid;
}

Grid& smallGrid()
{
    static Grid grid = [] {
        Grid g(64, 64);
        g.open({32, 32});
        return g;
    }();
    return grid;
}

double pathCost(TileCoord from, const TilePath& path)
{
    double cost = 0.0;
    TileCoord at = from;
    for (const TileCoord next : path) {
        cost += directionBetweenTiles(at, next) % 2 == 1 ? 1.0 : 1.414;
        at = next;
    }
    return cost;
}

template <typename Finder>
void runSearch(benchmark::State& state, TileCoord from, Finder&& finder)
{
    SearchStats total;
    TilePath path;
    for (auto _ : state) {
        SearchStats stats;
        path = finder(stats);
        benchmark::DoNotOptimize(path);
        total.expansions += stats.expansions;
        total.staleExpansions += stats.staleExpansions;
        total.staleReexpanded += stats.staleReexpanded;
    }
    const auto iterations = static_cast<double>(state.iterations());
    // The counts include the stale entries among the nodes taken; the
    // expanded nodes are the others and those of them expanded again.
    const auto expanded = static_cast<double>(total.expansions - total.staleExpansions + total.staleReexpanded);
    state.counters["expanded/s"] = benchmark::Counter(expanded, benchmark::Counter::kIsRate);
    state.counters["expanded"] = expanded / iterations;
    state.counters["stale"] = static_cast<double>(total.staleExpansions) / iterations;
    state.counters["reexpanded"] = static_cast<double>(total.staleReexpanded) / iterations;
    state.counters["tiles"] = static_cast<double>(path.size());
    state.counters["cost"] = pathCost(from, path);
}

void BM_AStarNeighbour(benchmark::State& state)
{
    const MapPassability view = bigGrid().view();
    runSearch(state, kStart, [&](SearchStats& s) {
        return PathFinding::findPath(view, kStart, neighborTile(kStart, 7), 8, PathFinding::kSearchLimit, &s);
    });
}

void BM_AStarNeighbourSmallMap(benchmark::State& state)
{
    const MapPassability view = smallGrid().view();
    const TileCoord from{32, 32};
    runSearch(state, from, [&](SearchStats& s) {
        return PathFinding::findPath(view, from, neighborTile(from, 7), 8, PathFinding::kSearchLimit, &s);
    });
}

// range(0): 1 skips the stale entries that cannot change anything, 0
// expands every one again.
void BM_AStarLongPath(benchmark::State& state)
{
    const MapPassability view = bigGrid().view();
    const PathFinding::StaleEntries stale =
        state.range(0) != 0 ? PathFinding::StaleEntries::SkipUnchanged : PathFinding::StaleEntries::Reexpand;
    runSearch(state, kStart,
              [&](SearchStats& s) { return PathFinding::findPath(view, kStart, kFar, 8, -1, &s, stale); });
}

void BM_AStarUnreachable(benchmark::State& state)
{
    const MapPassability view = bigGrid().view();
    runSearch(state, kMidStart, [&](SearchStats& s) {
        // The walled-in target is accepted itself, but none of its neighbours can be entered.
        return PathFinding::findPath(view, kMidStart, kWalledIn, 8, PathFinding::kSearchLimit, &s);
    });
}

void BM_StopShortFallback(benchmark::State& state)
{
    const MapPassability view = bigGrid().view();
    TilePath path;
    for (auto _ : state) {
        path = PathFinding::findPathLimited(view, kMidStart, kWalledIn, 3, 8);
        benchmark::DoNotOptimize(path);
    }
    state.counters["tiles"] = static_cast<double>(path.size());
    state.counters["cost"] = pathCost(kMidStart, path);
}

void BM_GreedyLimit100(benchmark::State& state)
{
    const MapPassability view = bigGrid().view();
    const TileCoord target{kStart.x + 6, kStart.y + 40};
    runSearch(state, kStart,
              [&](SearchStats& s) { return PathFinding::findGreedyPath(view, kStart, target, 8, 100, &s); });
}

// Breadth-first over the barrier bytes alone: eight neighbours, no corner
// rule, a parent per tile; what a plain search of the same grid costs.
void BM_PlainBfsBaseline(benchmark::State& state)
{
    const Grid& grid = bigGrid();
    const std::int32_t w = 512;
    const std::int32_t h = 2048;
    std::vector<std::int32_t> parent(static_cast<std::size_t>(w * h));
    std::int64_t visitedTotal = 0;
    std::int64_t length = 0;
    for (auto _ : state) {
        std::fill(parent.begin(), parent.end(), -1);
        std::deque<TileCoord> queue{kStart};
        parent[static_cast<std::size_t>(kStart.y * w + kStart.x)] = kStart.y * w + kStart.x;
        std::int64_t visited = 0;
        while (!queue.empty()) {
            const TileCoord t = queue.front();
            queue.pop_front();
            ++visited;
            if (t == kFar)
                break;
            for (int d = 0; d < 8; ++d) {
                const TileCoord n = neighborTile(t, d);
                if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h)
                    continue;
                const auto slot = static_cast<std::size_t>(n.y * w + n.x);
                const MapTile& tile = grid.data->tiles[static_cast<std::size_t>(n.y)][static_cast<std::size_t>(n.x)];
                if (parent[slot] >= 0 || !TerrainRules::terrainLetsWalk(tile.barrier))
                    continue;
                parent[slot] = t.y * w + t.x;
                queue.push_back(n);
            }
        }
        length = 0;
        for (std::int32_t at = kFar.y * w + kFar.x; parent[static_cast<std::size_t>(at)] != at && parent[static_cast<std::size_t>(at)] >= 0;
             at = parent[static_cast<std::size_t>(at)])
            ++length;
        visitedTotal += visited;
    }
    state.counters["visited/s"] = benchmark::Counter(static_cast<double>(visitedTotal), benchmark::Counter::kIsRate);
    state.counters["tiles"] = static_cast<double>(length);
}

}  // namespace

BENCHMARK(BM_AStarNeighbourSmallMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AStarNeighbour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AStarLongPath)->ArgName("skip")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBfsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarUnreachable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopShortFallback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreedyLimit100)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"A* to a neighbour, 512 x 2048 / 64 x 64 map", "BM_AStarNeighbour", "BM_AStarNeighbourSmallMap", 2.0},
        {"A* long path / plain BFS to the same tile", "BM_AStarLongPath/skip:1", "BM_PlainBfsBaseline", 2.0},
        {"A* long path, stale entries skipped / all expanded again", "BM_AStarLongPath/skip:1",
         "BM_AStarLongPath/skip:0", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}

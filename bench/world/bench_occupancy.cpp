// The tile occupancy index under a crowded map: 4096 characters each moving
// to a neighbour tile every iteration on a 512 x 2048 index, beside the same
// number of address lookups in a plain std::unordered_map (the hash lookup
// every move starts with); and a whole rebuild as after a map change.

#include "BenchRatios.h"

#include "world/geometry/MapGeometry.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::int32_t kWidth = 512;
constexpr std::int32_t kHeight = 2048;
constexpr std::size_t kCount = 4096;

// The index only keys on addresses and holds weak references, so stand-ins
// serve: each owns a small body (its own control block) and points into an
// arena at an address of its own.
struct Body {
    int tag = 0;
};

template <class T>
std::vector<std::shared_ptr<T>> makeStandIns(std::vector<char>& arena)
{
    arena.assign(kCount * 16, 0);
    std::vector<std::shared_ptr<T>> standIns;
    standIns.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i)
        standIns.emplace_back(std::make_shared<Body>(), reinterpret_cast<T*>(arena.data() + 16 * i));
    return standIns;
}

// Spread over the map: one tile in 256, rows of both parities.
TileCoord homeTile(std::size_t i)
{
    return {static_cast<std::int32_t>((i % 64) * 8), static_cast<std::int32_t>((i / 64) * 32 + 2 + (i % 2))};
}

void BM_OccupancyNeighbourMoves(benchmark::State& state)
{
    std::vector<char> arena;
    const auto npcs = makeStandIns<NPC>(arena);
    MapOccupancyIndex index;
    index.resize(kWidth, kHeight);
    index.reserveNpcs(kCount);
    std::vector<TileCoord> home(kCount);
    std::vector<TileCoord> away(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        home[i] = homeTile(i);
        away[i] = neighborTile(home[i], static_cast<int>(i));
        index.registerNpc(npcs[i]);
        index.moveNpc(npcs[i].get(), {home[i], true, away[i], true});
    }
    bool out = true;
    for (auto _ : state) {
        // Each character steps onto its reserved tile and reserves the other.
        for (std::size_t i = 0; i < kCount; ++i) {
            const TileCoord from = out ? away[i] : home[i];
            const TileCoord to = out ? home[i] : away[i];
            index.moveNpc(npcs[i].get(), {from, true, to, true});
        }
        out = !out;
    }
    benchmark::DoNotOptimize(index.countNpcsAt(home[0], false));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

void BM_UnorderedMapLookupBaseline(benchmark::State& state)
{
    std::vector<char> arena;
    const auto npcs = makeStandIns<NPC>(arena);
    std::unordered_map<const NPC*, std::size_t> byAddress;
    byAddress.max_load_factor(1.0f);
    byAddress.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i)
        byAddress.emplace(npcs[i].get(), i);
    for (auto _ : state) {
        std::size_t sum = 0;
        for (std::size_t i = 0; i < kCount; ++i)
            sum += byAddress.find(npcs[i].get())->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

void BM_OccupancyRebuild(benchmark::State& state)
{
    std::vector<char> npcArena;
    std::vector<char> objectArena;
    const auto npcs = makeStandIns<NPC>(npcArena);
    const auto objects = makeStandIns<Object>(objectArena);
    MapOccupancyIndex index;
    for (auto _ : state) {
        index.resize(kWidth, kHeight);
        index.reserveNpcs(kCount);
        index.reserveObjects(kCount);
        for (std::size_t i = 0; i < kCount; ++i) {
            index.registerNpc(npcs[i]);
            const TileCoord tile = homeTile(i);
            index.moveNpc(npcs[i].get(), {tile, true, neighborTile(tile, 0), true});
        }
        for (std::size_t i = 0; i < kCount; ++i) {
            index.registerObject(objects[i]);
            index.moveObject(objects[i].get(), neighborTile(homeTile(i), 6));
        }
        benchmark::DoNotOptimize(index.cellPoolSize());
    }
}

}  // namespace

BENCHMARK(BM_UnorderedMapLookupBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OccupancyNeighbourMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OccupancyRebuild)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchRatios::runAll(argc, argv);
}

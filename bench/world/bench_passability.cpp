// The map's ground queries on a 512 x 2048 map. The walk test on tiles that
// each carry 8 character registrations (4 standing, 4 stepping in, all of
// Kind 7 so that every one is locked and tested), beside the same test on
// empty tiles and a plain read of the same tiles' barrier bytes; and the
// nearest walkable tile when only the far corner is walkable, beside a
// plain scan of the map's barrier bytes for the first walkable one.

#include "BenchMaps.h"
#include "BenchRatios.h"

#include "npc/core/NPC.h"
#include "world/occupancy/MapOccupancyIndex.h"
#include "world/passability/MapPassability.h"
#include "world/passability/TerrainRules.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Both fixtures below take their map and index size from these two, and an index has to be sized
// before characters are registered or moved in it.
constexpr std::int32_t kWidth = 512;
constexpr std::int32_t kHeight = 2048;
// Bounded by the map height: crowdedTile puts tile i on row 4i or 4i + 1, so 512 tiles use up the
// 2048 rows. A larger count needs a taller map or a smaller row step.
constexpr std::size_t kCrowdedTiles = 512;
constexpr std::size_t kPerTile = 8;

// Spread over the map, rows of both parities.
TileCoord crowdedTile(std::size_t i)
{
    // 37 and 512 share no factor, so the 512 tiles all differ in column as well as in row. Tile 3
    // is (111, 13) and tile 511 is (475, 2045).
    return {static_cast<std::int32_t>((i * 37) % kWidth), static_cast<std::int32_t>((i * 4) + (i % 2))};
}

struct CrowdedMap {
    std::shared_ptr<MapData> data = BenchMaps::openGround(kWidth, kHeight);
    MapOccupancyIndex index;
    // Owns the characters: the index holds them weakly, so they must stay here for as long as the
    // walk test is to find them.
    std::vector<std::shared_ptr<NPC>> npcs;

    CrowdedMap()
    {
        index.resize(kWidth, kHeight);
        index.reserveNpcs(kCrowdedTiles * kPerTile);
        for (std::size_t i = 0; i < kCrowdedTiles; ++i) {
            const TileCoord tile = crowdedTile(i);
            for (std::size_t k = 0; k < kPerTile; ++k) {
                auto npc = std::make_shared<NPC>();
                npc->Kind = 7;
                index.registerNpc(npc);
                // Those stepping in are placed two rows down, which is never a crowded tile:
                // crowded rows leave 0 or 1 when divided by 4, these leave 2 or 3. For tile 3 on
                // row 13 they stand on row 15.
                const bool standing = k < kPerTile / 2;
                // Those stepping in stand elsewhere, on a tile of no interest.
                const TileCoord from = standing ? tile : TileCoord{tile.x, (tile.y + 2) % kHeight};
                // A standing character passes its tile twice with the second flag off, so it
                // counts there once; one stepping in occupies `from` and reserves the tile.
                index.moveNpc(npc.get(), {from, true, tile, !standing});
                npcs.push_back(npc);
            }
        }
    }
};

// Built on first use, which comes after main has started the engine; a namespace-scope object
// would create its characters before that.
CrowdedMap& crowded()
{
    static CrowdedMap map;
    return map;
}

void BM_IsWalkableForCrowdedTiles(benchmark::State& state)
{
    const CrowdedMap& map = crowded();
    // The view is given bare pointers into the fixture, which is static and so outlives it.
    const MapPassability view(map.data.get(), &map.index);
    for (auto _ : state) {
        std::size_t walkable = 0;
        for (std::size_t i = 0; i < kCrowdedTiles; ++i)
            walkable += view.isWalkableFor(crowdedTile(i), nullptr) ? 1 : 0;
        benchmark::DoNotOptimize(walkable);
    }
    // An item is one tile tested, not one registration, so the rates of the three tile benchmarks
    // compare directly.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCrowdedTiles));
}

void BM_IsWalkableForEmptyTiles(benchmark::State& state)
{
    const CrowdedMap& map = crowded();
    const MapPassability view(map.data.get(), &map.index);
    for (auto _ : state) {
        std::size_t walkable = 0;
        for (std::size_t i = 0; i < kCrowdedTiles; ++i) {
            const TileCoord t = crowdedTile(i);
            // Half a map width aside, wrapping round: (37, 5) becomes (293, 5) and (370, 40)
            // becomes (114, 40).
            walkable += view.isWalkableFor({(t.x + kWidth / 2) % kWidth, t.y}, nullptr) ? 1 : 0;  // alone on its row
        }
        benchmark::DoNotOptimize(walkable);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCrowdedTiles));
}

void BM_BarrierByteReadBaseline(benchmark::State& state)
{
    const CrowdedMap& map = crowded();
    for (auto _ : state) {
        std::size_t walkable = 0;
        for (std::size_t i = 0; i < kCrowdedTiles; ++i) {
            const TileCoord t = crowdedTile(i);
            const MapTile& tile = map.data->tiles[static_cast<std::size_t>(t.y)][static_cast<std::size_t>(t.x)];
            walkable += TerrainRules::terrainLetsWalk(tile.barrier) ? 1 : 0;
        }
        benchmark::DoNotOptimize(walkable);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCrowdedTiles));
}

// Walls everywhere but the far corner.
struct WalledMap {
    std::shared_ptr<MapData> data = BenchMaps::openGround(kWidth, kHeight);
    // Sized but left without registrations, so the barriers alone decide what is walkable.
    MapOccupancyIndex index;

    WalledMap()
    {
        index.resize(kWidth, kHeight);
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x)
                BenchMaps::setBarrier(*data, x, y, 0x80);
        // Has to follow the fill, which walls this corner too.
        BenchMaps::setBarrier(*data, kWidth - 1, kHeight - 1, 0);
    }
};

WalledMap& walled()
{
    static WalledMap map;
    return map;
}

void BM_NearestWalkableFarCorner(benchmark::State& state)
{
    const WalledMap& map = walled();
    const MapPassability view(map.data.get(), &map.index);
    for (auto _ : state) {
        const TileCoord found = view.findNearestWalkableTile({0, 0});
        benchmark::DoNotOptimize(found);
    }
}

void BM_BarrierScanBaseline(benchmark::State& state)
{
    const WalledMap& map = walled();
    for (auto _ : state) {
        // Would also be the answer if nothing were walkable; the open corner rules that out.
        TileCoord found{0, 0};
        for (std::int32_t y = 0; y < kHeight; ++y) {
            const auto row = map.data->tiles[static_cast<std::size_t>(y)];
            for (std::int32_t x = 0; x < kWidth; ++x)
                if (TerrainRules::terrainLetsWalk(row[static_cast<std::size_t>(x)].barrier)) {
                    // The hit is the very last of the 1,048,576 tiles, so each iteration scans the
                    // whole map.
                    found = {x, y};
                    goto done;
                }
        }
    done:
        benchmark::DoNotOptimize(found);
    }
}

}  // namespace

BENCHMARK(BM_BarrierByteReadBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsWalkableForEmptyTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsWalkableForCrowdedTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarrierScanBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestWalkableFarCorner)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!BenchMaps::startHeadlessEngine("passability benchmark")) {
        std::fputs("the engine did not start\n", stderr);
        return 1;
    }
    // The benchmarks are named by string, so renaming one means changing it here too; the compiler
    // will not notice a mismatch.
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"walk test, 8 registrations / barrier byte read", "BM_IsWalkableForCrowdedTiles",
         "BM_BarrierByteReadBaseline", 0.0},
        {"walk test, 8 registrations / walk test, empty tile", "BM_IsWalkableForCrowdedTiles",
         "BM_IsWalkableForEmptyTiles", 0.0},
        {"nearest walkable (far corner) / plain barrier scan", "BM_NearestWalkableFarCorner",
         "BM_BarrierScanBaseline", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    // The fixture is static and would otherwise release its characters after main returns, with
    // the engine already shut down. If a filter skipped its benchmarks, this call builds it first.
    crowded().npcs.clear();
    Engine::getInstance().shutdown();
    return result;
}

// The sweep of a carried group over a busy scene.
//
// A carrying effect (CarryUser 4) of the player's holds the player and a
// group of 64 enemies in an 8 x 8 block, among 500 characters on a 256 x
// 512 map of open ground: the group, 36 friends of the player's side in a
// ring round it (looked at, never swept), and the rest spread at random.
// Nobody is swept, so every frame sees the same scene. One frame of the
// sweep reads the nine occupancy cells round each of the 65 carried
// characters, then looks through the character list and the player; beside
// it, in the same run, the same 585 cell reads alone, each cell's standing
// and stepping entries locked.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "WorldFixture.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kMapWidth = 256;
constexpr std::int32_t kMapHeight = 512;
constexpr int kCharacters = 500;
constexpr int kGroupSide = 8;
constexpr TileCoord kGroupCorner{100, 200};

struct SweepScene {
    TestSupport::GameWorld world{kMapWidth, kMapHeight};
    std::shared_ptr<Effect> carrier;
    std::vector<std::shared_ptr<NPC>> characters;

    SweepScene()
    {
        world.player->tileX = kGroupCorner.x - 1;
        world.player->tileY = kGroupCorner.y;
        world.player->refreshOccupancy();
        auto magic = std::make_shared<Magic>();
        magic->fileName = "bench/carry.ini";
        magic->loaded = true;
        magic->CarryUser = 4;
        for (MagicLevelData& level : magic->levels)
            level.MoveKind = 1;
        carrier = std::make_shared<Effect>();
        carrier->Level = 1;
        carrier->setMagic(magic, nullptr);
        carrier->User = world.player;
        carrier->Launcher = 0;
        carrier->tileX = world.player->tileX;
        carrier->tileY = world.player->tileY;
        carrier->startFlight();
        carrier->CarryUserActive = true;
        carrier->CarriedUser = world.player;

        for (int i = 0; i < kGroupSide * kGroupSide; ++i) {
            auto member = add({kGroupCorner.x + i % kGroupSide, kGroupCorner.y + i / kGroupSide}, NPCRelation::Enemy);
            carrier->attachCharacter(member, true, true);
        }
        // The ring: on the block's border rows and columns, one tile out.
        for (int i = 0; i < kGroupSide + 1; ++i) {
            add({kGroupCorner.x + i, kGroupCorner.y - 1}, NPCRelation::Friend);
            add({kGroupCorner.x + kGroupSide, kGroupCorner.y + i}, NPCRelation::Friend);
            add({kGroupCorner.x - 1 + i, kGroupCorner.y + kGroupSide}, NPCRelation::Friend);
            add({kGroupCorner.x - 2, kGroupCorner.y - 1 + i}, NPCRelation::Friend);
        }
        std::mt19937 random(7121);
        std::uniform_int_distribution<std::int32_t> column(2, kMapWidth - 3);
        std::uniform_int_distribution<std::int32_t> row(4, kMapHeight - 5);
        while (static_cast<int>(characters.size()) < kCharacters)
            add({column(random), row(random)}, NPCRelation::Enemy);
    }

    std::shared_ptr<NPC> add(TileCoord tile, std::int32_t relation)
    {
        auto npc = std::make_shared<NPC>();
        npc->Kind = NPCKind::Fighter;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        world.npcs->add(npc);
        characters.push_back(npc);
        return npc;
    }

    // The carried user and the group, as the sweep reads round them.
    std::vector<TileCoord> carriedTiles() const
    {
        std::vector<TileCoord> tiles = {world.player->tile()};
        for (const AttachedCharacter& entry : carrier->AttachedNPC)
            if (const std::shared_ptr<NPC> member = entry.character.lock())
                tiles.push_back(member->tile());
        return tiles;
    }
};

std::optional<SweepScene>& sweepSceneSlot()
{
    static std::optional<SweepScene> made;
    return made;
}

SweepScene& sweepScene()
{
    if (!sweepSceneSlot())
        sweepSceneSlot().emplace();
    return *sweepSceneSlot();
}

void BM_SweepAroundCarried(benchmark::State& state)
{
    SweepScene& s = sweepScene();
    for (auto _ : state)
        s.carrier->sweepAroundCarried();
    state.counters["group"] = static_cast<double>(s.carrier->AttachedNPC.size());
}

void BM_OccupancyCellReads(benchmark::State& state)
{
    SweepScene& s = sweepScene();
    const std::vector<TileCoord> tiles = s.carriedTiles();
    const MapOccupancyIndex& index = s.world.index();
    std::int64_t cells = 0;
    for (auto _ : state) {
        int found = 0;
        for (const TileCoord centre : tiles) {
            for (std::int32_t y = centre.y - 1; y <= centre.y + 1; ++y) {
                for (std::int32_t x = centre.x - 1; x <= centre.x + 1; ++x) {
                    const MapOccupancyIndex::Cell* cell = index.findCell({x, y});
                    if (!cell)
                        continue;
                    for (const std::weak_ptr<NPC>& entry : cell->standing)
                        found += entry.lock() ? 1 : 0;
                    for (const std::weak_ptr<NPC>& entry : cell->stepping)
                        found += entry.lock() ? 1 : 0;
                }
            }
        }
        benchmark::DoNotOptimize(found);
        cells += static_cast<std::int64_t>(tiles.size()) * 9;
    }
    state.counters["cells_per_frame"] = static_cast<double>(tiles.size()) * 9.0;
    (void)cells;
}

}  // namespace

BENCHMARK(BM_SweepAroundCarried)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OccupancyCellReads)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("carried sweep benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"sweep of a 64-group / its 585 cell reads", "BM_SweepAroundCarried", "BM_OccupancyCellReads"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    sweepSceneSlot().reset();
    engine.shutdown();
    return result;
}

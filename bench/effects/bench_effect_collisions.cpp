// The effect collision pass over a busy scene.
//
// 1,000 flying effects of the player's among 500 hostile characters on a
// 256 x 512 map of open ground; each effect flies half a tile from its own
// home point every frame. The pass finds characters through the occupancy
// index over a box around each effect's path; beside it, in the same run, a
// brute-force sweep tests every effect against every character with the
// same rules. Run twice: with characters standing still, and with one
// character crossing 40 rows every frame, whose movement would widen every
// effect's search were it not tested on its own. Each run of the pass
// prints the tiles of the search box and the occupancy cells visited per
// effect.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "WorldFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/collision/CharacterSearch.h"
#include "effects/collision/CollisionGeometry.h"
#include "effects/collision/EffectTargets.h"
#include "effects/manager/EffectCollisions.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"
#include "world/element/GameElement.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kMapWidth = 256;
constexpr std::int32_t kMapHeight = 512;
constexpr int kMovers = 1000;
constexpr int kCharacters = 500;

// An effect that flies the same half tile from its home every frame, so
// every frame of the benchmark sees the same scene.
class SteppingEffect : public Effect {
public:
    void update() override
    {
        frameStartTile = home;
        frameStartOffset = {};
        frameStartValid = true;
        passedTiles.clear();
        TileCoord tile;
        PointF offset;
        GameElement::normalizePosition(step, home, &tile, &offset);
        tileX = tile.x;
        tileY = tile.y;
        offsetX = offset.x;
        offsetY = offset.y;
        Doing = 0;
    }

    TileCoord home;
    PointF step;
};

// A character that only counts the hits it takes.
class CountingNpc : public NPC {
public:
    void onEffectHitFollowUp(const std::shared_ptr<Effect>&, std::int32_t) override { ++hits; }
    int hits = 0;
};

struct Scene {
    TestSupport::GameWorld world{kMapWidth, kMapHeight};
    std::shared_ptr<EffectManager> manager;
    std::vector<std::shared_ptr<SteppingEffect>> movers;
    std::vector<std::shared_ptr<CountingNpc>> characters;
    std::shared_ptr<CountingNpc> runner;
    bool runnerMoves = false;
    bool runnerDown = false;

    Scene()
    {
        manager = world.manager->effectManager();
        std::mt19937 random(7110);
        std::uniform_int_distribution<std::int32_t> column(2, kMapWidth - 3);
        std::uniform_int_distribution<std::int32_t> row(4, kMapHeight - 5);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        for (int i = 0; i < kCharacters; ++i) {
            auto npc = std::make_shared<CountingNpc>();
            npc->Kind = NPCKind::Fighter;
            npc->Relation = NPCRelation::Enemy;
            npc->tileX = column(random);
            npc->tileY = row(random);
            world.npcs->add(npc);
            characters.push_back(npc);
        }
        runner = characters.front();
        auto magic = std::make_shared<Magic>();
        magic->fileName = "bench/collide.ini";
        magic->loaded = true;
        for (MagicLevelData& level : magic->levels)
            level.MoveKind = 1;
        for (int i = 0; i < kMovers; ++i) {
            auto effect = std::make_shared<SteppingEffect>();
            effect->Level = 1;
            effect->setMagic(magic, nullptr);
            effect->User = world.player;
            effect->Launcher = 0;
            effect->home = {column(random), row(random)};
            const float a = angle(random);
            effect->step = {32.0f * std::cos(a), 16.0f * std::sin(a)};
            effect->tileX = effect->home.x;
            effect->tileY = effect->home.y;
            effect->startFlight();
            manager->addEffect(effect);
            movers.push_back(effect);
        }
    }

    // The frame up to the pass: frame-start records, the runner's dash,
    // the effects' flight.
    void prepareFrame()
    {
        manager->afterTimeUpdate();
        if (runnerMoves) {
            runnerDown = !runnerDown;
            runner->tileY = runnerDown ? 60 : 20;
            runner->refreshOccupancy();
        }
        for (const auto& effect : movers)
            effect->update();
    }

    // Every effect against every character, with the pass's own rules.
    int bruteForceHits() const
    {
        int hits = 0;
        const std::uint64_t serial = manager->frameSerial();
        for (const auto& effect : movers) {
            std::optional<float> best;
            for (const auto& npc : characters) {
                // The cheap geometry first: the rules only for characters touched.
                float time = 1.0f;
                if (!sweptCharacterHit(npc, *effect, serial, time) || (best && time >= *best))
                    continue;
                if (isCharacterHittable(npc, *effect) && isValidEffectTarget(npc, *effect))
                    best = time;
            }
            hits += best ? 1 : 0;
        }
        return hits;
    }

    // The hits the pass delivers in one frame: the same count as the
    // brute-force sweep's.
    int passHitsOfOneFrame()
    {
        int before = 0;
        for (const auto& npc : characters)
            before += npc->hits;
        prepareFrame();
        resolveEffectCollisions(*manager);
        int after = 0;
        for (const auto& npc : characters)
            after += npc->hits;
        return after - before;
    }

    // Per effect of one frame: the tiles of its search box, and the
    // occupancy cells among them that were looked into.
    void countVisits(benchmark::State& state)
    {
        prepareFrame();
        const std::uint64_t serial = manager->frameSerial();
        CharacterSearch search(world.index(), characterSearchMargins(serial), serial);
        double tiles = 0.0;
        for (const auto& effect : movers) {
            const TileRect box = search.searchBox(*effect);
            tiles += static_cast<double>(box.x1 - box.x0 + 1) * static_cast<double>(box.y1 - box.y0 + 1);
            benchmark::DoNotOptimize(search.findFirstHit(*effect));
        }
        state.counters["tiles_per_effect"] = tiles / kMovers;
        state.counters["cells_per_effect"] = static_cast<double>(search.cellsVisited()) / kMovers;
    }
};

// Made on first use, after the engine stands; let go before it stops.
std::optional<Scene>& sceneSlot()
{
    static std::optional<Scene> made;
    return made;
}

Scene& scene()
{
    if (!sceneSlot())
        sceneSlot().emplace();
    return *sceneSlot();
}

void runPass(benchmark::State& state, bool runnerMoves)
{
    Scene& s = scene();
    s.runnerMoves = runnerMoves;
    for (auto _ : state) {
        s.prepareFrame();
        resolveEffectCollisions(*s.manager);
    }
    s.countVisits(state);
    state.counters["hits"] = s.passHitsOfOneFrame();
}

void runBruteForce(benchmark::State& state, bool runnerMoves)
{
    Scene& s = scene();
    s.runnerMoves = runnerMoves;
    int hits = 0;
    for (auto _ : state) {
        s.prepareFrame();
        hits = s.bruteForceHits();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}

void BM_PassStanding(benchmark::State& state)
{
    runPass(state, false);
}

void BM_BruteForceStanding(benchmark::State& state)
{
    runBruteForce(state, false);
}

void BM_PassFastCharacter(benchmark::State& state)
{
    runPass(state, true);
}

void BM_BruteForceFastCharacter(benchmark::State& state)
{
    runBruteForce(state, true);
}

}  // namespace

BENCHMARK(BM_PassStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassFastCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceFastCharacter)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("effect collision benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"pass / brute force, characters standing", "BM_PassStanding", "BM_BruteForceStanding"},
        {"pass / brute force, one fast character", "BM_PassFastCharacter", "BM_BruteForceFastCharacter"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    sceneSlot().reset();
    engine.shutdown();
    return result;
}

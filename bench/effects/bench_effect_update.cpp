// The effects' own frame update in a world of 500 characters.
//
// One frame's passes over the effects (time pass, the manager's start of
// frame, every effect's update) with 100, 1,000 and 4,000 live effects, a
// quarter each flying straight, tracing the nearest enemy among the 500
// characters, circling their user and moving round it, beside the same
// frame of the same scene with no effect. The figures read as what the
// effects add to a frame; 4,000 against 1,000 shows whether the update
// stays linear.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "EffectSceneBuilder.h"
#include "WorldFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "npc/core/NPCKinds.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kColumns = 256;
constexpr std::int32_t kRows = 512;
constexpr int kCharacters = 500;

// A flight that never ends by its life in a benchmark run.
std::shared_ptr<Magic> endlessMagic(const char* name, const std::function<void(Magic&)>& adjust)
{
    std::shared_ptr<Magic> magic = TestSupport::generatedMagic(name, 2);
    for (MagicLevelData& level : magic->levels)
        level.LifeFrame = 100000000;
    adjust(*magic);
    return magic;
}

struct Scene {
    std::optional<TestSupport::GameWorld> world;
    std::shared_ptr<EffectManager> effects;
    std::vector<std::shared_ptr<Magic>> magics;

    Scene()
    {
        world.emplace(kColumns, kRows);
        effects = world->manager->effectManager();
        std::mt19937 random(67);
        std::uniform_int_distribution<std::int32_t> column(0, kColumns - 1);
        std::uniform_int_distribution<std::int32_t> row(0, kRows - 1);
        for (int i = 0; i < kCharacters; ++i) {
            auto npc = world->addNpc({column(random), row(random)}, 1);
            npc->Relation = NPCRelation::Enemy;
        }
        world->player->tileX = kColumns / 2;
        world->player->tileY = kRows / 2;
        magics.push_back(endlessMagic("bench/straight.ini", [](Magic&) {}));
        magics.push_back(endlessMagic("bench/trace.ini", [](Magic& m) { m.TraceEnemy = 1; }));
        magics.push_back(endlessMagic("bench/circle.ini", [](Magic& m) { m.CircleMoveClockwise = 1; }));
        magics.push_back(endlessMagic("bench/round.ini", [](Magic& m) {
            m.RoundMoveClockwise = 1;
            m.RoundMoveCount = 8;
            m.RoundRadius = 64;
            m.RoundMoveDegreeSpeed = 200;
        }));
    }

    // `count` effects of the four kinds in turn around the player.
    void fill(int count)
    {
        effects->freeResource();
        std::mt19937 random(99);
        std::uniform_int_distribution<std::int32_t> spread(-20, 20);
        std::uniform_int_distribution<std::int32_t> heading(-1000, 1000);
        for (int i = 0; i < count; ++i) {
            auto effect = std::make_shared<Effect>();
            effect->User = world->player;
            effect->Level = 1;
            effect->Launcher = 2;
            effect->setMagic(magics[static_cast<std::size_t>(i) % magics.size()], nullptr);
            effect->tileX = kColumns / 2 + spread(random);
            effect->tileY = kRows / 2 + spread(random);
            effect->directionVectorX = heading(random);
            effect->directionVectorY = heading(random);
            effect->SrcX = effect->tileX;
            effect->SrcY = effect->tileY;
            effects->addEffect(effect);
            effect->startFlight();
            if (i % 4 == 3)
                effect->beginRoundMove(i);
        }
    }
};

Scene& scene()
{
    static Scene made;
    return made;
}

// The time pass, the start of the frame and the update pass of the effects.
void effectFrame(EffectManager& manager)
{
    manager.childDelta = 16;
    const auto timed = manager.children;
    for (const auto& child : timed)
        child->updateTime();
    manager.afterTimeUpdate();
    const auto updated = manager.children;
    for (const auto& child : updated)
        child->update();
}

void BM_EffectUpdateFrame(benchmark::State& state)
{
    Scene& world = scene();
    world.fill(static_cast<int>(state.range(0)));
    for (auto _ : state)
        effectFrame(*world.effects);
    state.counters["effects"] = static_cast<double>(world.effects->effects().size());
    world.effects->freeResource();
}

}  // namespace

BENCHMARK(BM_EffectUpdateFrame)->Arg(0)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("effect update benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"frame with 100 effects / empty frame", "BM_EffectUpdateFrame/100", "BM_EffectUpdateFrame/0"},
        {"frame with 1,000 effects / empty frame", "BM_EffectUpdateFrame/1000", "BM_EffectUpdateFrame/0"},
        {"frame with 4,000 effects / empty frame", "BM_EffectUpdateFrame/4000", "BM_EffectUpdateFrame/0"},
        {"frame 4,000 / 1,000 effects", "BM_EffectUpdateFrame/4000", "BM_EffectUpdateFrame/1000"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    scene().effects.reset();
    scene().world.reset();
    engine.shutdown();
    return result;
}

// One range pulse over 300 characters: a damage pulse, which makes a
// one-hit effect with its own copy of the magic for every character it
// harms, beside a support-only pulse over the same characters, which makes
// none. The ratio is what the per-hit effect and magic copy cost.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "EffectSceneBuilder.h"
#include "WorldFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "npc/core/NPCKinds.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kColumns = 128;
constexpr std::int32_t kRows = 256;
constexpr int kCharacters = 300;

// Both pulses act on characters of this one world, so it has to be filled first and is let go
// last. It sits in an optional so that main can destroy it at a chosen moment, although the scene
// itself is static.
struct PulseScene {
    std::optional<TestSupport::GameWorld> world;
    std::shared_ptr<Effect> damagePulse;
    std::shared_ptr<Effect> supportPulse;

    PulseScene()
    {
        world.emplace(kColumns, kRows);
        // The fixed seed gives every run the same layout. Tiles are drawn independently, so two
        // characters may land on the same one.
        std::mt19937 random(76);
        std::uniform_int_distribution<std::int32_t> column(0, kColumns - 1);
        std::uniform_int_distribution<std::int32_t> row(0, kRows - 1);
        std::vector<std::shared_ptr<NPC>> characters;
        for (int i = 0; i < kCharacters; ++i) {
            auto npc = world->addNpc({column(random), row(random)}, NPCKind::Fighter);
            npc->Relation = NPCRelation::Enemy;
            characters.push_back(npc);
        }
        world->player->tileX = kColumns / 2;
        world->player->tileY = kRows / 2;
        // The player's pulse harms all 300; one of them supports its side.
        damagePulse = pulse(world->player, 0, [](MagicLevelData& level) { level.RangeDamage = 10; });
        supportPulse = pulse(characters.front(), 1, [](MagicLevelData& level) { level.RangeAddMana = 1; });
    }

    // Needs the world in place, since the finished effect is handed to its manager. The level
    // values come through a plain function pointer, so a lambda passed here cannot capture
    // anything.
    std::shared_ptr<Effect> pulse(const std::shared_ptr<NPC>& user, std::int32_t launcher,
                                  void (*levelValues)(MagicLevelData&))
    {
        std::shared_ptr<Magic> magic = TestSupport::generatedMagic("bench/range.ini", 2);
        magic->RangeEffect = 1;
        magic->RangeRadius = -1;
        magic->RangeTimeInterval = 0;
        // Every level gets the same values, so the result does not hinge on which one the effect
        // reads. The two zeros go in first, leaving the pulse's own range value as the only one
        // that differs between the two magics' levels.
        for (MagicLevelData& level : magic->levels) {
            level.Effect = 0;
            level.Effect2 = 0;
            levelValues(level);
        }
        auto effect = std::make_shared<Effect>();
        effect->User = user;
        effect->Launcher = launcher;
        effect->Level = 1;
        // The effect keeps its own copy of the magic, so all values must be set before this call.
        effect->setMagic(magic, nullptr);
        effect->tileX = user->tileX;
        effect->tileY = user->tileY;
        effect->startFlight();
        world->manager->effectManager()->addEffect(effect);
        return effect;
    }
};

PulseScene& scene()
{
    // Built on the first call, which must come after the engine has started.
    static PulseScene made;
    return made;
}

void BM_RangeDamagePulse(benchmark::State& state)
{
    // Fetched outside the timed loop, so building the scene is not measured.
    Effect& effect = *scene().damagePulse;
    for (auto _ : state)
        effect.applyRangeEffect(16);
}

void BM_RangeSupportPulse(benchmark::State& state)
{
    Effect& effect = *scene().supportPulse;
    for (auto _ : state)
        effect.applyRangeEffect(16);
}

}  // namespace

// The comparison in main finds the results by these function names, so a rename must be made in
// both places.
BENCHMARK(BM_RangeDamagePulse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RangeSupportPulse)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("range pulse benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"damage pulse / support pulse over 300 characters", "BM_RangeDamagePulse", "BM_RangeSupportPulse"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    // The static scene would otherwise outlive main and be destroyed after the engine's shutdown.
    // The effects are released while their world still exists.
    scene().damagePulse.reset();
    scene().supportPulse.reset();
    scene().world.reset();
    engine.shutdown();
    return result;
}

// The touch-control layout at 1920 x 1080, as the game runs it on every
// resize and the layout editor on every drag: forty HUD obstacles crowding
// the right half, where the attack, skill, sit, jump and medicine buttons
// stand, so that they search ring after ring for a free place (the ring
// search's worst case), beside the same layout with no obstacles, where
// every control stays at its default.

#include "BenchRatios.h"

#include "menus/hud/touch/TouchLayout.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr Rect kArea{0, 0, 1920, 1080};

// Panel defaults for a 1080 high screen: the joystick bottom left, the
// attack button with five skill positions, jump and sit bottom right, the
// minimap top right and four fast-interaction buttons top left.
TouchLayoutInput openInput()
{
    TouchLayoutInput input;
    input.area = kArea;
    input.defaultRects[0] = {86, 648, 346, 346};
    input.defaultRects[1] = {1680, 864, 194, 194};
    input.defaultRects[2] = {1421, 886, 151, 151};
    input.defaultRects[3] = {1205, 886, 151, 151};
    input.defaultRects[4] = {989, 886, 151, 151};
    input.defaultRects[5] = {1076, 670, 151, 151};
    input.defaultRects[6] = {1248, 497, 151, 151};
    input.defaultRects[7] = {773, 907, 130, 130};
    input.defaultRects[8] = {795, 734, 130, 130};
    input.defaultRects[12] = {1747, 43, 130, 130};
    for (int n = 0; n < 4; ++n)
        input.fastButtonRects[static_cast<std::size_t>(n)] = {43, 43 + n * 108, 259, 86};
    return input;
}

// Eight columns by five rows of 90 x 90 elements, 24 apart, over the right
// half: too close together for any button between them.
TouchLayoutInput crowdedInput()
{
    TouchLayoutInput input = openInput();
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 8; ++column)
            input.obstacles.push_back({980 + column * 114, 500 + row * 114, 90, 90});
    }
    return input;
}

TouchLayoutSettings gameSettings()
{
    TouchLayoutSettings settings;
    settings.medicineCount = 3;
    return settings;
}

void runLayout(benchmark::State& state, const TouchLayoutInput& input)
{
    const TouchLayoutSettings settings = gameSettings();
    bool valid = false;
    for (auto _ : state) {
        const TouchLayoutResult result = computeTouchLayoutWithFallback(input, settings);
        valid = result.valid;
        benchmark::DoNotOptimize(result);
    }
    state.counters["valid"] = valid ? 1.0 : 0.0;
}

void BM_TouchLayoutCrowded(benchmark::State& state)
{
    runLayout(state, crowdedInput());
}

void BM_TouchLayoutOpen(benchmark::State& state)
{
    runLayout(state, openInput());
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"touch layout at 1920 x 1080, 40 obstacles / none", "BM_TouchLayoutCrowded", "BM_TouchLayoutOpen", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_TouchLayoutCrowded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TouchLayoutOpen)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
}

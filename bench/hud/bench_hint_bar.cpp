// The controller hint bar, which every surface lays out anew each frame
// while a gamepad drives the game: fitting the in-game worst case (ten
// items in the standard 14/12 band at 1280 x 720, too long to fit at any
// font size or gap, so the search runs through every candidate down to the
// cut rows of the smallest font) beside drawing the same rows from a warm
// text cache (the fit again, the band fill and one texture copy per item),
// in the same run. The ratio is the share of the bar's frame cost that the
// layout takes. Runs on the offscreen video driver with the sample font.

#include "BenchEngine.h"
#include "BenchRatios.h"

#include "engine/Engine.h"
#include "menus/control/hints/ControllerHintBar.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Ten hints of the game view, long enough that five rows of the smallest
// font would be needed where the band holds three.
std::vector<std::string> worstCaseItems()
{
    const char* const texts[] = {
        "[A] \xE4\xBA\xA4\xE8\xB0\x88/\xE4\xBA\x92\xE5\x8A\xA8 talk and interact",
        "[B] \xE8\xBF\x94\xE5\x9B\x9E back to the game view",
        "[X] \xE6\x94\xBB\xE5\x87\xBB attack the selected target",
        "[Y] \xE8\xB7\xB3\xE8\xB7\x83 jump over the obstacle",
        "[LB/RB] \xE5\x88\x87\xE6\x8D\xA2\xE7\x9B\xAE\xE6\xA0\x87 switch target",
        "[LT] \xE5\xBF\xAB\xE6\x8D\xB7\xE6\xA0\x8F quick bar slots one to three",
        "[RT] \xE9\xAD\x94\xE6\xB3\x95 cast the magic of the slot",
        "[Start] \xE7\xB3\xBB\xE7\xBB\x9F\xE8\x8F\x9C\xE5\x8D\x95 system menu",
        "[Back] \xE5\xB8\xAE\xE5\x8A\xA9 controller help overlay",
        "[RB+LT] \xE5\x9C\xB0\xE5\x9B\xBE map thumbnail on and off",
    };
    std::vector<std::string> items;
    for (const char* text : texts)
        items.push_back(std::string(text) + " (press again to repeat)");
    return items;
}

void BM_HintBarFitWorstCase(benchmark::State& state)
{
    const std::vector<std::string> items = worstCaseItems();
    const ControllerHintBarLayout layout = controllerHintBarLayout(&Engine::getInstance());
    ControllerHintRows rows;
    for (auto _ : state) {
        rows = fitControllerHintRows(items, layout);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows.rows.size());
    state.counters["font"] = rows.fontSize;
    state.counters["truncated"] = rows.truncated ? 1.0 : 0.0;
}

void BM_HintBarDrawWarmCache(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    const std::vector<std::string> items = worstCaseItems();
    const ControllerHintBarLayout layout = controllerHintBarLayout(&engine);
    std::vector<CachedText> cache;
    if (!engine.prepareFrame()) {
        state.SkipWithError("no frame to draw into");
        return;
    }
    drawControllerHintItems(&engine, items, layout, cache);  // warms the cache
    SDL_Renderer* renderer = benchRenderer();
    for (auto _ : state) {
        drawControllerHintItems(&engine, items, layout, cache);
        // The software renderer draws what was queued here, inside the timing.
        SDL_FlushRenderer(renderer);
    }
    state.counters["items"] = static_cast<double>(cache.size());
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"hint bar worst-case fit / drawing from a warm cache", "BM_HintBarFitWorstCase", "BM_HintBarDrawWarmCache",
         0.0},
    };
}

}  // namespace

BENCHMARK(BM_HintBarFitWorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HintBarDrawWarmCache)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("hint bar benchmark", 1280, 720))
        return 1;
    Engine::getInstance().setFontFile(VESKARA_SAMPLE_FONT);
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    Engine::getInstance().shutdown();
    return result;
}

// Translucent fills on the software renderer: the life bars of a crowded
// frame (330 fighters, three fills each: the back, the trail of life just
// lost and the life left) and one fill over the whole screen, each drawn by
// the engine and by the renderer's own blended fill, the way the engine drew
// them before, as the baseline. Each iteration ends with the renderer's
// queue flushed, so the pixels are really drawn.
#include "BenchEngine.h"
#include "BenchRatios.h"

#include "engine/Engine.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFighters = 330;

// The fills of each call: a bar, or the screen.
using FillCalls = std::vector<std::vector<FilledRect>>;

// Bars spread over the screen, each with its own amount of life and trail.
FillCalls lifeBars()
{
    FillCalls calls;
    for (int i = 0; i < kFighters; ++i) {
        std::vector<FilledRect>& fills = calls.emplace_back();
        const int x = 20 + (i * 97) % (kWidth - 80);
        const int y = 20 + (i * 53) % (kHeight - 40);
        const int filled = (i * 7) % 41;
        const int trailEnd = filled + (i % 3 == 0 ? 6 : 0);
        fills.push_back({{x, y, 40, 4}, 0, 0, 0, 160});
        if (trailEnd > filled)
            fills.push_back({{x + filled, y, trailEnd - filled, 4}, 255, 120, 140, 180});
        if (filled > 0)
            fills.push_back({{x, y, filled, 4}, 180, 20, 20, 220});
    }
    return calls;
}

FillCalls screenFill()
{
    return {{{{0, 0, kWidth, kHeight}, 0, 0, 32, 96}}};
}

void drawByEngine(const FillCalls& calls)
{
    Engine& engine = Engine::getInstance();
    for (const std::vector<FilledRect>& fills : calls)
        engine.fillRects(fills.data(), fills.size());
}

void drawByRenderer(const FillCalls& calls)
{
    SDL_Renderer* target = benchRenderer();
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    for (const std::vector<FilledRect>& fills : calls) {
        for (const FilledRect& fill : fills) {
            SDL_SetRenderDrawColor(target, fill.red, fill.green, fill.blue, fill.alpha);
            const SDL_FRect area{float(fill.area.x), float(fill.area.y), float(fill.area.w), float(fill.area.h)};
            SDL_RenderFillRect(target, &area);
        }
    }
}

template <void (*Draw)(const FillCalls&)>
void runFills(benchmark::State& state, const FillCalls& calls)
{
    Engine::getInstance().prepareFrame();
    for (auto _ : state) {
        Draw(calls);
        SDL_FlushRenderer(benchRenderer());
    }
    std::size_t fills = 0;
    for (const std::vector<FilledRect>& call : calls)
        fills += call.size();
    state.counters["fills"] = static_cast<double>(fills);
}

void BM_LifeBarsByEngine(benchmark::State& state)
{
    runFills<drawByEngine>(state, lifeBars());
}

void BM_LifeBarsByRendererFill(benchmark::State& state)
{
    runFills<drawByRenderer>(state, lifeBars());
}

void BM_ScreenFillByEngine(benchmark::State& state)
{
    runFills<drawByEngine>(state, screenFill());
}

void BM_ScreenFillByRendererFill(benchmark::State& state)
{
    runFills<drawByRenderer>(state, screenFill());
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"life bars of 330 fighters, engine / renderer's fill", "BM_LifeBarsByEngine", "BM_LifeBarsByRendererFill",
         0.0},
        {"translucent fill of the screen, engine / renderer's fill", "BM_ScreenFillByEngine",
         "BM_ScreenFillByRendererFill", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_LifeBarsByEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LifeBarsByRendererFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenFillByEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenFillByRendererFill)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("fill bench", kWidth, kHeight))
        return 1;
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    Engine::getInstance().shutdown();
    return result;
}

#pragma once

#include "BenchEngine.h"

#include "engine/Engine.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

// Times whole frames of a scene: one frame first, untimed, warms its
// pictures and texts; then each iteration runs `frame` and flushes the
// renderer's queued draws inside the timed region.
template <typename Frame>
void timeBenchFrames(benchmark::State& state, Frame&& frame)
{
    Engine::getInstance().prepareFrame();
    frame();
    for (auto _ : state) {
        frame();
        SDL_FlushRenderer(benchRenderer());
    }
}

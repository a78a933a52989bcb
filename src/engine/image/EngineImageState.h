#pragma once

#include "FillBlockCache.h"
#include "GreyCopyCache.h"
#include "ImageHandle.h"

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_thread.h>

#include <vector>

// What an offscreen drawing redirects into. The numbers are shared with the
// callers (talk drawing uses 1, the screen capture 2).
enum class OffscreenKind : int {
    None = 0,
    DrawOnImage = 1,    // drawing into an image
    ScreenCapture = 2,  // drawing a frame into a target of the logical size
};

// The one offscreen drawing the engine may have at a time. Only the thread
// that began it may end it.
struct OffscreenDrawing {
    OffscreenKind kind = OffscreenKind::None;
    SDL_ThreadID owner = 0;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* previousTarget = nullptr;  // null: the window
    Image image;
};

// A texture the renderer could not be moved off. It is kept alive here, so
// the renderer never targets a destroyed texture, until the engine's teardown.
struct ParkedTarget {
    SDL_Renderer* renderer = nullptr;
    Image image;
};

// The engine's image and drawing state, held by EngineBase.
struct EngineImageState {
    OffscreenDrawing offscreen;        // under the render mutex
    std::vector<ParkedTarget> parked;  // under the render mutex
    GreyCopyCache greyCopies;
    FillBlockCache fillBlocks;
    bool fillsByBlocks = false;  // the renderer is the software one: translucent fills copy blocks
    SurfaceHandle screenFill;  // 1 x 1: its pixel and alpha modulation are the full-screen fill colour
    Image logo;                // empty until loaded
};

#pragma once

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <cstdint>
#include <vector>

namespace EngineTest {

// The one window the engine under test opened (null when none is open).
inline SDL_Window* engineWindow()
{
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Window* window = (windows && count > 0) ? windows[0] : nullptr;
    SDL_free(windows);
    return window;
}

inline SDL_Renderer* engineRenderer()
{
    SDL_Window* window = engineWindow();
    return window ? SDL_GetRenderer(window) : nullptr;
}

// Size of the renderer's current target (the logical screen inside a frame).
inline bool currentTargetSize(int& width, int& height)
{
    SDL_Renderer* renderer = engineRenderer();
    SDL_Texture* target = renderer ? SDL_GetRenderTarget(renderer) : nullptr;
    float w = 0;
    float h = 0;
    if (!target || !SDL_GetTextureSize(target, &w, &h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// One pixel of the renderer's current target as 0xAARRGGBB (0 when unreadable).
inline std::uint32_t readPixel(int x, int y)
{
    SDL_Renderer* renderer = engineRenderer();
    if (!renderer)
        return 0;
    const SDL_Rect area{x, y, 1, 1};
    SDL_Surface* read = SDL_RenderReadPixels(renderer, &area);
    if (!read)
        return 0;
    SDL_Surface* argb = SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888);
    SDL_DestroySurface(read);
    if (!argb)
        return 0;
    const std::uint32_t pixel = *static_cast<const std::uint32_t*>(argb->pixels);
    SDL_DestroySurface(argb);
    return pixel;
}

// The pixels of the current target inside `area`, row by row, as 0xAARRGGBB
// (empty when unreadable).
inline std::vector<std::uint32_t> readArea(const SDL_Rect& area)
{
    SDL_Renderer* renderer = engineRenderer();
    SDL_Surface* read = renderer ? SDL_RenderReadPixels(renderer, &area) : nullptr;
    SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    SDL_DestroySurface(read);
    std::vector<std::uint32_t> pixels;
    if (!argb)
        return pixels;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::size_t>(y) * argb->pitch);
        pixels.insert(pixels.end(), row, row + argb->w);
    }
    SDL_DestroySurface(argb);
    return pixels;
}

}  // namespace EngineTest

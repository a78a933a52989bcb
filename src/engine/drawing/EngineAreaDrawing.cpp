// Operations on one area of the current render target: limiting later draws
// to it and filling it unblended. A picture composed in an image of its own
// uses them to skip the work on pixels it will not show.
#include "engine/core/EngineBase.h"

bool EngineBase::setClipRect(const Rect* area)
{
    SDL_Renderer* renderer = renderer_.load();
    if (!renderer || !canRender())
        return false;
    if (!area)
        return SDL_SetRenderClipRect(renderer, nullptr);
    const SDL_Rect clip{area->x, area->y, area->w, area->h};
    return SDL_SetRenderClipRect(renderer, &clip);
}

bool EngineBase::fillRectOpaque(const Rect& area, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                std::uint8_t alpha)
{
    SDL_Renderer* renderer = renderer_.load();
    if (!renderer || !canRender())
        return false;
    SDL_BlendMode savedMode = SDL_BLENDMODE_BLEND;
    Uint8 saved[4] = {0, 0, 0, 0};
    if (!SDL_GetRenderDrawBlendMode(renderer, &savedMode)
        || !SDL_GetRenderDrawColor(renderer, &saved[0], &saved[1], &saved[2], &saved[3]))
        return false;
    const SDL_FRect rect{float(area.x), float(area.y), float(area.w), float(area.h)};
    const bool filled = SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE)
                        && SDL_SetRenderDrawColor(renderer, red, green, blue, alpha)
                        && SDL_RenderFillRect(renderer, &rect);
    SDL_SetRenderDrawBlendMode(renderer, savedMode);
    SDL_SetRenderDrawColor(renderer, saved[0], saved[1], saved[2], saved[3]);
    return filled;
}

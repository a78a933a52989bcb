#pragma once

// Where the game's hint bar is on screen: one frame cleared to white, the
// installed after-draw hook run on it, and a column of the result read back.
// The band is black at alpha 150, so its rows read dark on the white.
#include "engine/Engine.h"
#include "menus/control/hints/ControllerHintBarLayout.h"
#include "menus/control/hints/ControllerHintRows.h"
#include "ui/element/ElementState.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace HintBandProbe {

// The first and last screen row of a band, -1 for none.
struct Rows {
    int first = -1;
    int last = -1;
    bool operator==(const Rows&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rows& rows)
{
    return out << "rows " << rows.first << " to " << rows.last;
}

// The rows the band of `items` takes with the standard layout moved to `top`.
inline Rows expectedRows(Engine& engine, const std::vector<std::string>& items, int top)
{
    ControllerHintBarLayout layout = controllerHintBarLayout(&engine);
    layout.y = top;
    const ControllerHintRows rows = fitControllerHintRows(items, layout);
    const int content = rows.totalHeight + 2 * std::max(layout.insetY, 0);
    if (content >= layout.height)
        return {layout.y, layout.y + layout.height - 1};
    const int first = layout.y + (layout.height - content) / 2;
    return {first, first + content - 1};
}

// Clears the frame's screen to white and runs the installed after-draw hook
// on it; the frame must be prepared.
inline void drawOnWhite(Engine& engine)
{
    engine.renderClear(255, 255, 255, 255);
    if (const auto hook = ElementState::globals().hooks.afterDraw)
        hook(&engine);
}

// The dark rows of the current frame in the column just inside the band's
// left edge, where no text reaches.
inline Rows darkRows(Engine& engine)
{
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    const int column = controllerHintBarLayout(&engine).x + 1;
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Renderer* renderer = (windows && count > 0) ? SDL_GetRenderer(windows[0]) : nullptr;
    SDL_free(windows);
    const SDL_Rect area{column, 0, 1, height};
    SDL_Surface* read = renderer ? SDL_RenderReadPixels(renderer, &area) : nullptr;
    SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    SDL_DestroySurface(read);
    Rows rows;
    if (!argb) {
        ADD_FAILURE() << "the frame could not be read back: " << SDL_GetError();
        return rows;
    }
    for (int row = 0; row < argb->h; ++row) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel,
                    static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(row) * argb->pitch,
                    sizeof pixel);
        if ((pixel & 0xFFu) >= 200)
            continue;
        if (rows.first < 0)
            rows.first = row;
        rows.last = row;
    }
    SDL_DestroySurface(argb);
    return rows;
}

}  // namespace HintBandProbe

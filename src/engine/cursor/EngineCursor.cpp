// The pack's mouse pointer: installing cursor frames, switching between
// system colour cursors and the engine-drawn cursor, hiding and showing, and
// the animation advanced once per presented frame.
#include "engine/core/EngineBase.h"

#include "engine/image/ImageBudget.h"
#include "platform/log/Log.h"

#include <SDL3/SDL_init.h>

#include <array>

namespace {

bool setSystemCursor(const CursorHandle& cursor)
{
    return cursor && SDL_SetCursor(cursor.get());
}

}  // namespace

void EngineBase::setCursorFrames(const CursorFrameSet* set)
{
    // The current cursor must not be destroyed while it is still set.
    if (cursor_.enabled && !cursor_.hidden)
        SDL_SetCursor(SDL_GetDefaultCursor());
    clearCursorFrames();
    if (!set)
        return;
    cursor_.nativeCursor = set->nativeCursor;
    cursor_.frames = set->frames;
    cursor_.interval = set->interval;
    if (cursor_.frames.empty())
        return;
    if (cursor_.enabled && !cursor_.hidden && !activateNativeAnimatedCursor())
        cursor_.currentIndex = setSystemCursor(cursor_.frames.front().cursor) ? 0 : -1;
}

void EngineBase::clearCursorFrames()
{
    cursor_.nativeCursor.reset();
    cursor_.frames.clear();
    cursor_.interval = 0;
    cursor_.currentIndex = -1;
}

bool EngineBase::activateNativeAnimatedCursor()
{
    if (!cursor_.nativeCursor)
        return false;
    if (SDL_SetCursor(cursor_.nativeCursor.get()))
        return true;
    logMessage("Engine: failed to activate native animated cursor: %s\n", SDL_GetError());
    cursor_.nativeCursor.reset();
    return false;
}

void EngineBase::setCursorEnabled(bool enabled)
{
    cursor_.enabled = enabled;
    if (!enabled || cursor_.hidden) {
        SDL_HideCursor();
        return;
    }
    cursor_.currentIndex = -1;
    if (!activateNativeAnimatedCursor() && !cursor_.frames.empty() && cursor_.frames.front().cursor)
        cursor_.currentIndex = setSystemCursor(cursor_.frames.front().cursor) ? 0 : -1;
    SDL_ShowCursor();
}

void EngineBase::showCursor()
{
    cursor_.hidden = false;
    // Disabled, the engine keeps drawing its own cursor over a hidden one.
    if (!cursor_.enabled)
        return;
    if (!activateNativeAnimatedCursor()) {
        if (cursor_.frames.empty()) {
            SDL_ShowCursor();
            return;
        }
        int index = cursor_.currentIndex;
        if (index < 0 || index >= static_cast<int>(cursor_.frames.size()))
            index = 0;
        const CursorHandle& frameCursor = cursor_.frames[std::size_t(index)].cursor;
        if (frameCursor)
            cursor_.currentIndex = setSystemCursor(frameCursor) ? index : -1;
    }
    SDL_ShowCursor();
}

void EngineBase::hideCursor()
{
    if (!cursor_.blankCursor) {
        // 8 x 8 of clear data and mask bits: a cursor that shows nothing.
        const std::array<Uint8, 8> bits{};
        cursor_.blankCursor = makeCursorHandle(SDL_CreateCursor(bits.data(), bits.data(), 8, 8, 0, 0));
    }
    if (cursor_.blankCursor)
        SDL_SetCursor(cursor_.blankCursor.get());
    SDL_HideCursor();
    cursor_.hidden = true;
    cursor_.currentIndex = -1;
}

void EngineBase::updateCursor()
{
    if (cursor_.hidden || (cursor_.enabled && cursor_.nativeCursor))
        return;
    const int index = selectCursorFrame(getTicks(), cursor_.interval, cursor_.frames.size());
    if (cursor_.enabled && index == cursor_.currentIndex)
        return;
    if (index < 0 || index >= static_cast<int>(cursor_.frames.size()))
        return;
    const CursorFrame& frame = cursor_.frames[std::size_t(index)];
    if (cursor_.enabled) {
        cursor_.currentIndex = setSystemCursor(frame.cursor) ? index : -1;
        return;
    }
    // In window pixels: the drawn cursor keeps its size whatever the scaling.
    renderCopy(frame.image, rawMouseX_ - frame.hotSpotX, rawMouseY_ - frame.hotSpotY);
    cursor_.currentIndex = index;
}

CursorHandle EngineBase::createNativeAnimatedCursor(const std::vector<SurfaceHandle>&, int, int, int)
{
    // This platform has no cursor that animates itself; updateCursor
    // switches the colour cursors instead.
    return {};
}

CursorHandle EngineBase::createCursorImageFromSurface(SDL_Surface* surface, int hotSpotX, int hotSpotY)
{
    if (!surface || hotSpotX < 0 || hotSpotX >= surface->w || hotSpotY < 0 || hotSpotY >= surface->h)
        return {};
    return makeCursorHandle(SDL_CreateColorCursor(surface, hotSpotX, hotSpotY));
}

SurfaceHandle EngineBase::createCursorSurfaceFromPixelData(const std::uint32_t* pixels, int width, int height)
{
    if (!pixels || !isPixelCountWithinBudget(width, height))
        return {};
    // A view over the caller's pixels, copied so the caller may free them.
    SurfaceHandle view = makeSurfaceHandle(SDL_CreateSurfaceFrom(
        width, height, SDL_PIXELFORMAT_ARGB8888, const_cast<std::uint32_t*>(pixels), width * 4));
    if (!view)
        return {};
    return makeSurfaceHandle(SDL_DuplicateSurface(view.get()));
}

CursorHandle EngineBase::createCursorFromPixelData(const std::uint32_t* pixels, int width, int height, int hotSpotX,
                                                   int hotSpotY)
{
    SurfaceHandle surface = createCursorSurfaceFromPixelData(pixels, width, height);
    return createCursorImageFromSurface(surface.get(), hotSpotX, hotSpotY);
}

CursorHandle EngineBase::createCursorFromMem(const void* data, int length, int hotSpotX, int hotSpotY)
{
    SurfaceHandle surface = loadSurfaceFromMem(data, length);
    return createCursorImageFromSurface(surface.get(), hotSpotX, hotSpotY);
}

void EngineBase::releaseCursors()
{
    // Before SDL goes: SDL frees its cursors itself when it quits.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetCursor(SDL_GetDefaultCursor());
    clearCursorFrames();
    cursor_.blankCursor.reset();
}

// The facade's cursor operations, and the one that builds the pack's
// animated cursor from a sprite.
#include "engine/Engine.h"

#include "engine/image/ImageBudget.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace {

// The frame's picture as a surface: its encoded picture, else its raw
// pixels; empty when it holds neither or they do not decode. The sprite is
// only read: other users may share it.
SurfaceHandle frameSurface(EngineBase& engine, const IMPFrame& frame)
{
    if (frame.encodedSize > 0 && !frame.encodedBytes.empty()) {
        const std::size_t length = std::min(std::size_t(frame.encodedSize), frame.encodedBytes.size());
        return engine.loadSurfaceFromMem(frame.encodedBytes.data(), static_cast<int>(length));
    }
    if (frame.width >= 1 && frame.height >= 1 && isPixelCountWithinBudget(frame.width, frame.height) &&
        frame.pixels.size() >= std::size_t(frame.width) * std::size_t(frame.height)) {
        return engine.createCursorSurfaceFromPixelData(frame.pixels.data(), frame.width, frame.height);
    }
    return {};
}

}  // namespace

void Engine::setCursorAnimation(const IMPImagePtr& sprite)
{
    if (!isOnMainThread()) {
        logMessage("Engine: mouse cursor images must be created on the SDL main thread\n");
        return;
    }
    if (!sprite) {
        EngineLock lock;
        EngineBase::setCursorFrames(nullptr);
        return;
    }
    CursorFrameSet set;
    set.interval = sprite->interval;
    std::vector<SurfaceHandle> surfaces;
    for (const IMPFrame& frame : sprite->frames) {
        EngineLock lock;
        SurfaceHandle surface = frameSurface(*this, frame);
        CursorFrame cursorFrame;
        if (surface) {
            cursorFrame.cursor = EngineBase::createCursorImageFromSurface(surface.get(), 0, 0);
            cursorFrame.image = EngineBase::createImageFromSurface(surface.get());
        }
        set.frames.push_back(std::move(cursorFrame));
        surfaces.push_back(std::move(surface));
    }
    EngineLock lock;
    const int hotSpotX = set.frames.empty() ? 0 : set.frames.front().hotSpotX;
    const int hotSpotY = set.frames.empty() ? 0 : set.frames.front().hotSpotY;
    set.nativeCursor = EngineBase::createNativeAnimatedCursor(surfaces, set.interval, hotSpotX, hotSpotY);
    EngineBase::setCursorFrames(&set);
}

void Engine::setCursorEnabled(bool enabled)
{
    EngineLock lock;
    EngineBase::setCursorEnabled(enabled);
}

bool Engine::isCursorEnabled()
{
    EngineLock lock;
    return EngineBase::isCursorEnabled();
}

void Engine::showCursor()
{
    EngineLock lock;
    EngineBase::showCursor();
}

void Engine::hideCursor()
{
    EngineLock lock;
    EngineBase::hideCursor();
}

bool Engine::isCursorShown()
{
    EngineLock lock;
    return EngineBase::isCursorShown();
}

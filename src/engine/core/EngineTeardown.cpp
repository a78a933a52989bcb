#include "EngineBase.h"

#include "engine/image/TextureKeepAlive.h"
#include "platform/log/Log.h"
#include "platform/process/TerminateSignals.h"

#include <SDL3/SDL_init.h>
#include <SDL3_ttf/SDL_ttf.h>

// The engine goes down in a fixed order. Each step tolerates having been
// done: teardown runs at the game's end (Engine::shutdown) and again when the
// engine object is destroyed at exit, and no step stops the ones after it.
void EngineBase::teardown()
{
    // 1. The compression work memory.
    lzo_.releaseWorkMemory();
    // 2. The videos: every open video is closed (their sound voices go
    //    before the mixer does).
    destroyVideoSystem();
    // 3. The sound system: tracks, sound cache and mixer, under the sound mutex.
    sounds_.destroySoundSystem();
    // 4. The event filter: it points at this engine, which may not outlive
    //    SDL's event state.
    SDL_EventFilter filter = nullptr;
    void* filterEngine = nullptr;
    if (SDL_GetEventFilter(&filter, &filterEngine) && filter == &EngineBase::eventFilter && filterEngine == this)
        SDL_SetEventFilter(nullptr, nullptr);
    destroySdl();
}

void EngineBase::destroySdl()
{
    framePrepared_.store(false);
    logMessage("Begin destroy SDL\n");
    // The gamepads, and their subsystem when start-up opened it.
    controllerInput_.disableGamepads();
    if (gamepadSubsystemUp_) {
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        gamepadSubsystemUp_ = false;
    }

    // Every texture dies while its renderer lives, and none while bound as
    // its target: first the offscreen drawing and the parked targets, then
    // the window becomes the target again.
    releaseRenderTargets();
    SDL_Renderer* renderer = renderer_.load();
    if (renderer && !SDL_SetRenderTarget(renderer, nullptr))
        logMessage("SDL_SetRenderTarget Error(renderer shutdown): %s", SDL_GetError());

    // The grey-copy cache, the cursor frames and blank cursor, the logo and
    // the screen fill; then the logical screen.
    releaseImageState();
    realScreen_.reset();
    // Textures that other threads released and that still wait for this one.
    drainPendingTextures();
    // The fonts (a log line when this is not the main thread), the fallback
    // source, the primary font buffer and its stream.
    releaseFonts();

    logMessage("Begin destroy SDL Renderer \n");
    if (renderer) {
        renderer_.store(nullptr);
        SDL_DestroyRenderer(renderer);
    }
    logMessage("Begin destroy SDL Window \n");
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // The font library goes down with SDL, its fonts closed above.
    if (TTF_WasInit() > 0)
        TTF_Quit();
    SDL_Quit();
    TerminateSignals::uninstall();
    logMessage("Destroy SDL done!\n");
}

void EngineBase::releaseRenderTargets()
{
    std::lock_guard lock(renderMutex_);
    OffscreenDrawing& drawing = images_.offscreen;
    if (drawing.kind != OffscreenKind::None && drawing.renderer && !SDL_SetRenderTarget(drawing.renderer, nullptr)) {
        logMessage("SDL_SetRenderTarget Error(render session shutdown): %s", SDL_GetError());
        keepTextureAlive(drawing.image);
    }
    drawing = {};
    for (ParkedTarget& parked : images_.parked) {
        if (parked.renderer && parked.image && SDL_GetRenderTarget(parked.renderer) == parked.image.get() &&
            !SDL_SetRenderTarget(parked.renderer, nullptr))
            keepTextureAlive(parked.image);
    }
    images_.parked.clear();
}

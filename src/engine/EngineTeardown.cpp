#include "engine/EngineBase.h"

#include "platform/Log.h"

#include <SDL3/SDL_init.h>

void EngineBase::teardown()
{
    // Each step tolerates having been done: teardown runs at the game's end
    // and again when the engine object is destroyed at exit.
    lzo_.releaseWorkMemory();
    framePrepared_.store(false);
    logMessage("Begin destroy SDL\n");

    SDL_Renderer* renderer = renderer_.load();
    if (renderer && !SDL_SetRenderTarget(renderer, nullptr))
        logMessage("SDL_SetRenderTarget Error(renderer shutdown): %s", SDL_GetError());

    releaseImageState();
    // The logical screen goes before its renderer.
    realScreen_.reset();
    drainPendingTextures();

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
    SDL_Quit();
    logMessage("Destroy SDL done!\n");
}

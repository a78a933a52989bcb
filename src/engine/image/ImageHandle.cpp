/*
 * Wraps SDL textures and surfaces in handles that free them, and moves texture destruction to the
 * main thread. A texture released there is destroyed at once; one released on another thread joins
 * a mutex-guarded queue, and a drain is scheduled. The drain takes the whole queue, so one run can
 * serve several releases.
 */
#include "ImageHandle.h"

#include "engine/core/MainThread.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_log.h>

#include <mutex>
#include <new>
#include <vector>

namespace {

struct PendingTextures {
    std::mutex mutex;
    std::vector<SDL_Texture*> textures;
};

// Created on first use and never destroyed: images held by other static
// objects may still be released while the program exits.
PendingTextures& pendingTextures()
{
    static PendingTextures* pending = new PendingTextures;
    return *pending;
}

void SDLCALL drainOnMainThread(void*)
{
    drainPendingTextures();
}

}  // namespace

Image makeImage(SDL_Texture* texture)
{
    if (!texture)
        return {};
    return Image(texture, destroyTexture);
}

SurfaceHandle makeSurfaceHandle(SDL_Surface* surface)
{
    if (!surface)
        return {};
    return SurfaceHandle(surface, SDL_DestroySurface);
}

void destroyTexture(SDL_Texture* texture)
{
    if (!texture)
        return;
    if (isOnMainThread()) {
        SDL_DestroyTexture(texture);
        return;
    }
    {
        PendingTextures& pending = pendingTextures();
        std::lock_guard lock(pending.mutex);
        try {
            pending.textures.push_back(texture);
        } catch (const std::bad_alloc&) {
            SDL_Log("Unable to queue texture destruction on the SDL main thread");
            return;
        }
    }
    // false means do not wait, so the releasing thread is not blocked. If scheduling fails, the
    // texture stays queued for a later drain.
    if (!SDL_RunOnMainThread(drainOnMainThread, nullptr, false))
        SDL_Log("Unable to schedule texture destruction on the SDL main thread: %s", SDL_GetError());
}

void drainPendingTextures()
{
    std::vector<SDL_Texture*> taken;
    {
        PendingTextures& pending = pendingTextures();
        std::lock_guard lock(pending.mutex);
        // Swapping under the lock lets destruction run without it, so releasing threads are not
        // held up.
        taken.swap(pending.textures);
    }
    for (SDL_Texture* texture : taken)
        SDL_DestroyTexture(texture);
}

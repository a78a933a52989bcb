#include "Headless.h"

#include <SDL3/SDL.h>

#include <cstdlib>

namespace TestSupport {

void selectHeadlessDrivers()
{
    // SDL copies the environment on its first use, which may already have
    // happened in a static initialiser (the engine's root timer reads the
    // tick count); hints are read when the subsystems start, so set both.
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // Without this the offscreen window's framebuffer goes through an
    // accelerated renderer, which loads EGL and Mesa: half a second per window.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
}

HeadlessSdl::HeadlessSdl()
{
    ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
}

HeadlessSdl::~HeadlessSdl()
{
    if (ok_)
        SDL_Quit();
}

std::filesystem::path sampleAssetsRoot()
{
    return VESKARA_SAMPLE_ASSETS_DIR;
}

}  // namespace TestSupport

/*
 * Forces SDL onto its offscreen, dummy and software drivers through the environment, set before
 * SDL first reads it, and pairs a successful SDL_Init with SDL_Quit.
 */
#include "Headless.h"

#include <SDL3/SDL.h>

#include <cstdlib>

namespace TestSupport {

void selectHeadlessDrivers()
{
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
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

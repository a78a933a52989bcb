#pragma once

#include <SDL3/SDL.h>

// Helpers for tests that play through a real SDL audio device (the dummy
// driver, which consumes audio in real time on its own thread).
namespace TestSupport {

// Only SDL's audio subsystem, on the dummy driver. The driver is also set as
// a hint because SDL reads the environment once, on its first use, which
// may come before the test main has set the variable.
class AudioSubsystem {
public:
    AudioSubsystem()
    {
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    ~AudioSubsystem()
    {
        if (ok_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// Waits, on the real clock, while the device's audio thread consumes audio.
// False when `condition` still fails after `timeoutMs`.
bool waitUntil(const auto& condition, Uint64 timeoutMs)
{
    const Uint64 end = SDL_GetTicks() + timeoutMs;
    while (!condition()) {
        if (SDL_GetTicks() > end)
            return false;
        SDL_Delay(5);
    }
    return true;
}

}  // namespace TestSupport

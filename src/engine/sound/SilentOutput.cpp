/*
 * Renders the mixer into a discarded buffer by the milliseconds since the last call; open sets the
 * starting tick, so it comes first.
 */
#include "engine/sound/SilentOutput.h"

#include "engine/audio/Mixer.h"
#include "engine/core/TickSource.h"

#include <algorithm>

std::unique_ptr<Mixer> SilentOutput::open()
{
    lastTick_ = platformTicks();
    return Mixer::createMemoryRenderer(kRate);
}

void SilentOutput::advance(Mixer& mixer)
{
    const std::uint64_t now = platformTicks();
    // A clock that stepped back counts as 0 ms instead of wrapping to a huge gap; 16 ms gives 128
    // frames.
    const std::uint64_t elapsed = std::min(now - std::min(now, lastTick_), kMaxStepMs);
    lastTick_ = now;
    const int frames = static_cast<int>(elapsed * kRate / 1000);
    if (frames <= 0)
        return;
    discarded_.resize(static_cast<std::size_t>(frames) * 2);
    mixer.renderFrames(discarded_.data(), frames);
}

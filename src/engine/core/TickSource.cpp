#include "TickSource.h"

#include <SDL3/SDL_timer.h>

#include <atomic>

namespace {

constinit std::atomic<TickFunction> gTickSource{nullptr};

}  // namespace

std::uint64_t platformTicks()
{
    const TickFunction source = gTickSource.load(std::memory_order_acquire);
    return source ? source() : SDL_GetTicks();
}

TickFunction setTickSource(TickFunction source)
{
    return gTickSource.exchange(source, std::memory_order_acq_rel);
}

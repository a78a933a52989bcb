/*
 * Routes the clock and the sleep through two atomic function pointers, using SDL while a pointer
 * is null. They are swapped independently, so replacing the clock alone leaves platformSleep
 * really waiting.
 */
#include "TickSource.h"

#include <SDL3/SDL_timer.h>

#include <atomic>

namespace {

constinit std::atomic<TickFunction> gTickSource{nullptr};
constinit std::atomic<SleepFunction> gSleepFunction{nullptr};

}  // namespace

std::uint64_t platformTicks()
{
    // Loaded once, so a swap between test and call cannot make it null.
    const TickFunction source = gTickSource.load(std::memory_order_acquire);
    return source ? source() : SDL_GetTicks();
}

TickFunction setTickSource(TickFunction source)
{
    return gTickSource.exchange(source, std::memory_order_acq_rel);
}

void platformSleep(std::uint32_t milliseconds)
{
    if (const SleepFunction sleep = gSleepFunction.load(std::memory_order_acquire))
        sleep(milliseconds);
    else
        SDL_Delay(milliseconds);
}

SleepFunction setSleepFunction(SleepFunction sleep)
{
    return gSleepFunction.exchange(sleep, std::memory_order_acq_rel);
}

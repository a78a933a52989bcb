/*
 * Holds the replaceable generator in one atomic pointer, released on install and acquired on read;
 * it draws nothing itself.
 */
#include "RandomSource.h"

#include <atomic>

namespace {

constinit std::atomic<RandomIntFunction> gRandomSource{nullptr};

}  // namespace

RandomIntFunction setRandomIntSource(RandomIntFunction source)
{
    return gRandomSource.exchange(source, std::memory_order_acq_rel);
}

RandomIntFunction randomIntSource()
{
    return gRandomSource.load(std::memory_order_acquire);
}

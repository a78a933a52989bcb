/*
 * Tallies frames against the engine clock and publishes each closed window's count atomically; the
 * other two fields are unsynchronised.
 */
#include "FrameRateCounter.h"

#include "TickSource.h"

void FrameRateCounter::countFrame()
{
    const std::uint64_t now = platformTicks();
    if (now - windowStart_ > 1000) {
        fps_.store(frameCount_, std::memory_order_relaxed);
        frameCount_ = 0;
        windowStart_ = platformTicks();
    } else {
        ++frameCount_;
    }
}

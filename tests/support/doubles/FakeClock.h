#pragma once

#include "engine/core/TickSource.h"

#include <atomic>
#include <cstdint>

namespace EngineTest {

// Replaces the platform tick count for the lifetime of the object, so that
// timers and the frame-rate count can be driven without sleeping.
class FakeClock {
public:
    explicit FakeClock(std::uint64_t start = 100000) : previous_(setTickSource(&read)) { now_.store(start); }
    ~FakeClock() { setTickSource(previous_); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void advance(std::uint64_t milliseconds) { now_.fetch_add(milliseconds); }
    std::uint64_t now() const { return now_.load(); }

private:
    static std::uint64_t read() { return now_.load(); }

    static inline std::atomic<std::uint64_t> now_{0};
    TickFunction previous_;
};

}  // namespace EngineTest

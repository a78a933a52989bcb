#pragma once

#include <atomic>
#include <cstdint>

// Counts presented frames in windows of a little over one second. The frame
// that closes a window is not counted, so a steady 60 frames a second reads
// 59 or 60; the rate is 0 until the first window closes.
class FrameRateCounter {
public:
    // Called once per presented frame.
    void countFrame();
    // Frames counted in the last closed window; readable from any thread.
    int getFPS() const { return fps_.load(std::memory_order_relaxed); }

private:
    std::atomic<int> fps_{0};
    std::uint64_t windowStart_ = 0;
    int frameCount_ = 0;
};

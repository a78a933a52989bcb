#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>

// How the cost of some work grows with its input, for the tests that guard
// against a quadratic path. They compare two sizes in one run on this
// thread's processor time, never against a fixed duration: another process
// keeping the machine busy does not count, and a slow machine is slow for
// both sizes alike.
namespace TestSupport {

// The processor time this thread spends in `work`, the least of `runs` runs.
inline std::chrono::nanoseconds threadCpuTime(const std::function<void()>& work, int runs = 3)
{
    auto best = std::chrono::nanoseconds::max();
    for (int run = 0; run < runs; ++run) {
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        work();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        const auto spent = std::chrono::seconds(end.tv_sec - start.tv_sec) +
                           std::chrono::nanoseconds(end.tv_nsec - start.tv_nsec);
        best = std::min(best, std::chrono::duration_cast<std::chrono::nanoseconds>(spent));
    }
    return best;
}

// How many times the processor time of `work` on the larger input is that
// on the smaller one. Linear work grows about as the sizes do; quadratic
// work as their square.
inline double cpuTimeGrowth(const std::function<void(std::size_t)>& work, std::size_t smallSize,
                            std::size_t largeSize)
{
    const auto small = threadCpuTime([&] { work(smallSize); });
    const auto large = threadCpuTime([&] { work(largeSize); });
    // A clock tick of the small run stands in for a run too short to measure.
    const double smallNs = std::max<double>(static_cast<double>(small.count()), 1000.0);
    return static_cast<double>(large.count()) / smallNs;
}

}  // namespace TestSupport

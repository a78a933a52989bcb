// A thousand runners, a hundred of them working at any time: their tasks are
// let go in a random order and end at random moments while the main thread
// keeps starting new runners, polling all of them, sending requests and now
// and then abandoning one mid-way. Meant above all for the ThreadSanitizer
// build of these tests, which reports any access the runner leaves unordered
// between the two threads.

#include "LoadingTestTasks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ExclusiveLoadingRunnerStressTest {

using GameLoading::ExclusiveLoadingCompletion;
using GameLoading::ExclusiveLoadingRunner;
using GameLoading::LoadingCancellationToken;
using GameLoading::LoadingTaskResult;

// What the main thread knows of one runner.
struct Tracked {
    std::unique_ptr<ExclusiveLoadingRunner> runner;
    int completions = 0;
    ExclusiveLoadingCompletion received;
    bool cancelled = false;
    bool closed = false;
    bool terminated = false;
    bool abandoned = false;
};

// Does `work` steps of busy work, so that tasks let go together still end at
// unrelated moments, then answers by its index: a failure, an exception or a
// cancellation (also when it sees its token cancelled).
ExclusiveLoadingRunner::Task stressTask(int index, unsigned work)
{
    return [index, work](const LoadingCancellationToken& token) -> LoadingTaskResult {
        volatile std::uint64_t sum = 0;
        for (unsigned step = 0; step < work; ++step) {
            sum = sum * 31 + step;
        }
        std::string name = "task " + std::to_string(index);
        if (token.isCancellationRequested()) {
            return LoadingTaskResult::cancelled(std::move(name));
        }
        switch (index % 3) {
        case 0:
            return LoadingTaskResult::failure(std::move(name));
        case 1:
            throw std::runtime_error(name);
        default:
            return LoadingTaskResult::cancelled(std::move(name));
        }
    };
}

TEST(ExclusiveLoadingRunnerStressTest, ThousandRunnersPolledWhileTasksFinishAtRandomMoments)
{
    constexpr std::size_t total = 1000;
    // Runners working at once: enough to keep many workers finishing while
    // others are polled, few enough that ThreadSanitizer's memory per thread
    // stays small.
    constexpr std::size_t live = 100;
    std::mt19937 random(162);
    std::vector<Tracked> tracked(total);
    // Destroyed before `tracked`, so every gate is open when a runner waits.
    std::vector<LoadingTestSupport::TaskGate> gates(total);

    std::size_t started = 0;
    std::size_t running = 0;
    std::size_t finished = 0;
    std::vector<std::size_t> closedGates;
    while (finished < total) {
        for (; started < total && running < live; ++started, ++running) {
            tracked[started].runner = std::make_unique<ExclusiveLoadingRunner>(
                gates[started].taskRunning(stressTask(static_cast<int>(started), random() % 20000)));
            closedGates.push_back(started);
        }
        // Let a few tasks go, picked at random.
        for (unsigned n = random() % 8; n > 0 && !closedGates.empty(); --n) {
            const std::size_t pick = random() % closedGates.size();
            const std::size_t index = closedGates[pick];
            closedGates[pick] = closedGates.back();
            closedGates.pop_back();
            gates[index].open();
            // Now and then an owner gives up on a task that may still work.
            if (random() % 40 == 0) {
                tracked[index].runner.reset();
                tracked[index].abandoned = true;
                --running;
                ++finished;
            }
        }
        for (std::size_t index = 0; index < started; ++index) {
            Tracked& one = tracked[index];
            if (!one.runner || one.runner->isCompleted()) {
                continue;
            }
            const unsigned request = random() % 64;
            if (request == 0) {
                one.runner->requestCancellation();
                one.cancelled = true;
            } else if (request == 1) {
                one.runner->requestClose();
                one.closed = true;
            } else if (request == 2) {
                one.runner->requestTermination();
                one.terminated = true;
            }
            const bool ready = random() % 2 == 0;
            if (one.runner->poll({},
                                 [&one](const ExclusiveLoadingCompletion& completion) {
                                     ++one.completions;
                                     one.received = completion;
                                 },
                                 [ready] { return ready; })) {
                --running;
                ++finished;
            }
        }
    }

    std::size_t handedOver = 0;
    for (std::size_t index = 0; index < total; ++index) {
        const Tracked& one = tracked[index];
        if (one.abandoned) {
            continue;
        }
        SCOPED_TRACE(index);
        ++handedOver;
        ASSERT_EQ(one.completions, 1);
        const LoadingTaskResult& result = one.received.result;
        EXPECT_EQ(result.message, "task " + std::to_string(index));
        const int expectedCode = index % 3 == 2 ? 2 : 1;
        // A cancellation may come before or after the task looked.
        EXPECT_TRUE(result.code == expectedCode || (one.cancelled && result.code == 2)) << result.code;
        if (index % 3 == 1 && result.code == 1) {
            EXPECT_THROW(std::rethrow_exception(result.exception), std::runtime_error);
        }
        EXPECT_EQ(one.received.closeRequested, one.closed);
        EXPECT_EQ(one.received.terminationRequested, one.terminated);
    }
    // The odd abandoned runner aside, all went through a hand-over.
    EXPECT_GT(handedOver, total * 9 / 10);
}

}  // namespace ExclusiveLoadingRunnerStressTest

/*
 * Exercises helpers that spread waiting work over threads: many indexed calls at once, one call
 * beside its caller, and a set of storage flushes. Overlap is proven by making calls wait for each
 * other under a mutex, not by measuring time. The results are read after the helper has returned
 * or been waited for.
 */
#include "platform/files/writing/ConcurrentWaits.h"
#include "platform/files/writing/DurableSteps.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(ConcurrentWaitsTest, EveryCallRunsOnceWhateverTheCount)
{
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, kMaxConcurrentWaits,
                                    kMaxConcurrentWaits * 3 + 1}) {
        SCOPED_TRACE(count);
        // Atomic counters let a call that is wrongly made twice, perhaps on two threads, show up
        // as 2 without a data race.
        std::vector<std::atomic<int>> calls(count);
        runConcurrently(count, [&calls](std::size_t i) { ++calls[i]; });
        for (const std::atomic<int>& made : calls)
            EXPECT_EQ(made.load(), 1);
    }
}

// Whether `count` calls that wait for each other all met.
bool callsMeet(std::size_t count)
{
    std::mutex mutex;
    std::condition_variable arrivals;
    std::size_t arrived = 0;
    std::atomic<std::size_t> metAll{0};
    // Waiting releases the mutex, so the other calls can arrive. Run one after another, the first
    // of six would see arrived at 1 until the time limit, and metAll would fall short of count.
    runConcurrently(count, [&](std::size_t) {
        std::unique_lock lock(mutex);
        ++arrived;
        arrivals.notify_all();
        // Bounded only so that a fault fails instead of hanging.
        if (arrivals.wait_for(lock, std::chrono::seconds(60), [&] { return arrived == count; }))
            ++metAll;
    });
    return metAll == count;
}

TEST(ConcurrentWaitsTest, TheCallsRunAtTheSameTimeAlsoInAForkedChild)
{
    // Runs in the parent first, so that any helper threads it keeps exist before the fork.
    EXPECT_TRUE(callsMeet(6));
    // The child has none of the parent's helper threads.
    const pid_t child = ::fork();
    // The alarm outlasts the 60 second wait and ends a child that hangs. _exit keeps the child
    // from running the parent's test reporting and exit handlers.
    if (child == 0) {
        ::alarm(120);
        ::_exit(callsMeet(6) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST(ConcurrentWaitsTest, ABackgroundCallGoesOnWhileTheCallerWorks)
{
    std::mutex mutex;
    std::condition_variable signal;
    bool callerWorked = false;
    bool sawCallerWork = false;
    // callerWorked is set after this constructor returns. A call run inside the constructor would
    // time out and leave sawCallerWork false.
    BackgroundWait call([&] {
        std::unique_lock lock(mutex);
        sawCallerWork = signal.wait_for(lock, std::chrono::seconds(60), [&] { return callerWorked; });
    });
    {
        const std::lock_guard lock(mutex);
        callerWorked = true;
    }
    signal.notify_all();
    // Must come before sawCallerWork is read without the lock and before the captured locals go
    // away.
    call.wait();
    EXPECT_TRUE(sawCallerWork);
}

// Flushes at once are reported as one after another would be: on the
// calling thread, in the order given, and only the ones that succeeded.
TEST(ConcurrentWaitsTest, FlushesAtOnceAreReportedInTheirOrderOnTheCallingThread)
{
    const TestSupport::TempDir dir;
    std::vector<int> descriptors;
    std::vector<std::uint64_t> inodes;
    for (const char* name : {"a", "b", "c"}) {
        descriptors.push_back(::open(dir.writeFile(name, name).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(descriptors.back(), 0);
        struct stat info {};
        ASSERT_EQ(::fstat(descriptors.back(), &info), 0);
        inodes.push_back(static_cast<std::uint64_t>(info.st_ino));
    }
    // Inserted after the inodes were collected, so the expected report still lists the three real
    // files.
    descriptors.insert(descriptors.begin() + 1, -1);  // not a descriptor: its flush fails

    std::vector<std::uint64_t> reported;
    bool onCallingThread = true;
    const std::thread::id caller = std::this_thread::get_id();
    setDurableStepRecorderForTesting([&](const DurableStep& step) {
        reported.push_back(step.inode);
        onCallingThread = onCallingThread && std::this_thread::get_id() == caller;
    });
    std::vector<std::atomic<int>> alongside(4);
    std::vector<bool> flushed;
    // One failed flush makes the whole result false, but the others are still carried out, and
    // flushed keeps a result for each position.
    const bool all = flushAllToStorage(descriptors, &flushed, alongside.size(),
                                       [&alongside](std::size_t i) { ++alongside[i]; });
    // The recorder refers to locals of this test, so it must not outlive them.
    setDurableStepRecorderForTesting({});

    EXPECT_FALSE(all);
    EXPECT_EQ(flushed, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(reported, inodes);
    EXPECT_TRUE(onCallingThread);
    for (const std::atomic<int>& made : alongside)
        EXPECT_EQ(made.load(), 1);
    for (const int descriptor : descriptors)
        if (descriptor >= 0)
            ::close(descriptor);
}

}  // namespace

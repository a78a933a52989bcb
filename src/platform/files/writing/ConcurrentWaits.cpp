#include "ConcurrentWaits.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kMaxHelperThreads = 32;

// The helper threads, each taking the oldest waiting task. Never destroyed:
// they wait for tasks until the process ends.
class WaitHelpers {
public:
    // Hands `task` to a helper; false (task untouched) when no helper
    // thread exists or could be started.
    bool start(std::function<void()>& task)
    {
        const std::lock_guard lock(mutex_);
        // A thread counts as idle from its start, so one task starts one.
        if (idle_ <= queue_.size() && threads_ < kMaxHelperThreads) {
            try {
                std::thread([this] { serve(); }).detach();
                ++threads_;
                ++idle_;
            } catch (const std::system_error&) {
            }
        }
        if (threads_ == 0)
            return false;
        queue_.push_back(std::move(task));
        wake_.notify_one();
        return true;
    }

    // Helpers a forked child left behind, kept reachable.
    WaitHelpers* abandonedBefore = nullptr;

private:
    void serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            --idle_;
            std::function<void()> task = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            ++idle_;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::size_t threads_ = 0;
    std::size_t idle_ = 0;
};

std::atomic<WaitHelpers*> liveHelpers{nullptr};
WaitHelpers* abandonedHelpers = nullptr;

// A forked child has none of the parent's threads: it starts its own.
void forgetHelpersInChild()
{
    if (WaitHelpers* inherited = liveHelpers.exchange(nullptr)) {
        inherited->abandonedBefore = abandonedHelpers;
        abandonedHelpers = inherited;
    }
}

WaitHelpers& waitHelpers()
{
    static const bool forkHandled = ::pthread_atfork(nullptr, nullptr, forgetHelpersInChild) == 0;
    (void)forkHandled;
    WaitHelpers* current = liveHelpers.load(std::memory_order_acquire);
    if (current)
        return *current;
    auto* made = new WaitHelpers();
    if (liveHelpers.compare_exchange_strong(current, made, std::memory_order_acq_rel))
        return *made;
    delete made;
    return *current;
}

}  // namespace

struct BackgroundWait::State {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

BackgroundWait::BackgroundWait(std::function<void()> call) : state_(std::make_shared<State>())
{
    std::function<void()> task = [state = state_, call = std::move(call)] {
        call();
        {
            const std::lock_guard lock(state->mutex);
            state->done = true;
        }
        state->finished.notify_all();
    };
    if (!waitHelpers().start(task))
        task();
}

BackgroundWait::~BackgroundWait()
{
    wait();
}

void BackgroundWait::wait()
{
    if (!state_)
        return;
    {
        std::unique_lock lock(state_->mutex);
        state_->finished.wait(lock, [this] { return state_->done; });
    }
    state_.reset();
}

void runConcurrently(std::size_t count, const std::function<void(std::size_t)>& call)
{
    if (count == 0)
        return;
    std::atomic<std::size_t> next{0};
    const auto work = [&next, count, &call] {
        for (std::size_t index = next++; index < count; index = next++)
            call(index);
    };
    std::vector<BackgroundWait> helpers;
    const std::size_t helperCount = std::min(count, kMaxConcurrentWaits) - 1;
    helpers.reserve(helperCount);
    for (std::size_t i = 0; i < helperCount; ++i)
        helpers.emplace_back(work);
    work();
    for (BackgroundWait& helper : helpers)
        helper.wait();
}

void startWriteBack(int descriptor)
{
#ifdef __linux__
    // A hint: a failure only leaves the work to the flush.
    ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)descriptor;
#endif
}

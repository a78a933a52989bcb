#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// System calls that wait on the disk (flushes, the release of a removed
// file's blocks), issued together or while the caller works on: a device
// given them at once serves them at once, where one after another each
// waits for the one before. They run on helper threads that are kept for
// the next calls, since starting threads for every batch of flushes costs
// more than the flushes' own work.

// Runs call(0) .. call(count - 1) at the same time, on the calling thread
// and on helper threads (at most kMaxConcurrentWaits in all), and returns
// once every call has returned. Which thread runs which call is not fixed.
// Without helpers the calling thread runs them all. `call` must not throw.
inline constexpr std::size_t kMaxConcurrentWaits = 16;
void runConcurrently(std::size_t count, const std::function<void(std::size_t)>& call);

// A call started on a helper thread (or, without one, run at once on the
// calling thread), waited for by wait() or at the latest by the destructor.
// `call` must not throw.
class BackgroundWait {
public:
    explicit BackgroundWait(std::function<void()> call);
    ~BackgroundWait();
    BackgroundWait(BackgroundWait&&) noexcept = default;
    BackgroundWait& operator=(BackgroundWait&&) = delete;
    BackgroundWait(const BackgroundWait&) = delete;
    BackgroundWait& operator=(const BackgroundWait&) = delete;

    void wait();

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Asks the system to start writing a file's new bytes to the disk now,
// without waiting, so that its later flush has less to wait for.
void startWriteBack(int descriptor);

#pragma once

#include <cstddef>
#include <functional>

// System calls that wait on the disk (flushes, the release of a removed
// file's blocks), issued together: a device given them at once serves them
// at once, where one after another each waits for the one before.

// Runs call(0) .. call(count - 1) at the same time, on the calling thread
// and on short-lived threads of its own (at most kMaxConcurrentWaits in
// all), and returns once every call has returned. Which thread runs which
// call is not fixed. A thread that cannot be started leaves its share to
// the others. `call` must not throw.
inline constexpr std::size_t kMaxConcurrentWaits = 16;
void runConcurrently(std::size_t count, const std::function<void(std::size_t)>& call);

// Asks the system to start writing a file's new bytes to the disk now,
// without waiting, so that its later flush has less to wait for.
void startWriteBack(int descriptor);

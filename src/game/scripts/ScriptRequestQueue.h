#pragma once

#include "script/ScriptRequest.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// The game manager's queue of script requests, oldest first. Every
// operation takes the queue's mutex only for its own few steps and never
// while a script runs: a script may enqueue from inside its own run, and
// other threads may enqueue at any time.
//
// It also counts the trap requests that a drain has taken out and not yet
// run or put back, so that "a trap script is pending" stays true while a
// trap request is between the queue and its run.
class ScriptRequestQueue {
public:
    // At most this many parallel requests wait at once.
    static constexpr std::size_t kMaxParallelRequests = 1024;

    // Appends a copy; false (dropped) for a parallel request when the cap
    // of parallel requests is reached.
    bool enqueue(const ScriptRequest& request);
    // Removes the parallel requests; the others keep their order.
    void clearParallel();
    // Removes every request.
    void clear();

    // Moves the whole queue out (it is left empty) and counts its trap
    // requests as in flight before anyone can see the queue without them.
    std::vector<ScriptRequest> takeAll();
    // After a drain: `putBack` goes first, then what was enqueued meanwhile,
    // in order, except parallel requests beyond the cap.
    void mergePutBack(std::vector<ScriptRequest> putBack);
    // Trap requests that a drain has run or put back are no longer in flight.
    void finishTrapRequests(std::int64_t count) { trapsInFlight_ -= count; }

    // A trap request is queued or in flight.
    bool hasTrapRequest() const;
    // A request with no delay left is queued.
    bool hasDueRequest() const;
    std::int64_t trapsInFlight() const { return trapsInFlight_.load(); }

    // A copy of the queue, and a replacement of its whole content (saves).
    std::vector<ScriptRequest> snapshot() const;
    void replace(std::vector<ScriptRequest> requests);

private:
    mutable std::mutex mutex_;
    std::vector<ScriptRequest> requests_;
    std::atomic<std::int64_t> trapsInFlight_{0};
};

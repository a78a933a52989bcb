/*
 * Keeps waiting script requests in one vector under a mutex, beside an atomic count of trap
 * requests that were taken out and not yet finished. A drain calls takeAll, runs the batch
 * unlocked, gives leftovers to mergePutBack and only then lowers the count, so a trap put back may
 * briefly count twice but is never missed.
 */
#include "game/scripts/ScriptRequestQueue.h"

#include <algorithm>
#include <utility>

namespace {

// Takes no lock itself: a caller passing requests_ must already hold mutex_.
std::size_t countOfKind(const std::vector<ScriptRequest>& requests, std::int32_t kind)
{
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
                                                  [kind](const ScriptRequest& r) { return r.kind == kind; }));
}

}  // namespace

bool ScriptRequestQueue::enqueue(const ScriptRequest& request)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (request.kind == ScriptRequest::Parallel
        && countOfKind(requests_, ScriptRequest::Parallel) >= kMaxParallelRequests)
        return false;
    requests_.push_back(request);
    return true;
}

void ScriptRequestQueue::clearParallel()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(requests_, [](const ScriptRequest& r) { return r.kind == ScriptRequest::Parallel; });
}

void ScriptRequestQueue::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The in-flight count stays: a drain that already took its batch still lowers it itself.
    requests_.clear();
}

std::vector<ScriptRequest> ScriptRequestQueue::takeAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ScriptRequest> batch = std::exchange(requests_, {});
    // Raised under the same lock as the swap, so hasTrapRequest finds a trap in one place or the
    // other.
    trapsInFlight_ += static_cast<std::int64_t>(countOfKind(batch, ScriptRequest::TrapScript));
    return batch;
}

void ScriptRequestQueue::mergePutBack(std::vector<ScriptRequest> putBack)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // What was put back is never trimmed. With 1000 parallel requests put back and 30 queued
    // meanwhile, the first 24 of those stay and the last 6 are dropped.
    std::size_t parallel = countOfKind(putBack, ScriptRequest::Parallel);
    putBack.reserve(putBack.size() + requests_.size());
    for (ScriptRequest& request : requests_) {
        if (request.kind == ScriptRequest::Parallel) {
            if (parallel >= kMaxParallelRequests)
                continue;
            ++parallel;
        }
        putBack.push_back(std::move(request));
    }
    requests_ = std::move(putBack);
}

bool ScriptRequestQueue::hasTrapRequest() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return trapsInFlight_.load() != 0 || countOfKind(requests_, ScriptRequest::TrapScript) != 0;
}

bool ScriptRequestQueue::hasDueRequest() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(requests_.begin(), requests_.end(), [](const ScriptRequest& r) { return r.delayMs == 0; });
}

std::vector<ScriptRequest> ScriptRequestQueue::snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void ScriptRequestQueue::replace(std::vector<ScriptRequest> requests)
{
    std::lock_guard<std::mutex> lock(mutex_);
    requests_ = std::move(requests);
}

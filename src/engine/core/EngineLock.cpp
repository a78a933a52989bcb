#include "EngineLock.h"

#include <atomic>
#include <mutex>

namespace {

constinit std::mutex gEngineMutex;
constinit std::atomic<bool> gMultiThreadMode{false};
constinit std::atomic<std::uint64_t> gTimesTaken{0};
// Set while this thread holds the mutex. A talk drawing keeps it from its
// begin to its end; the same thread's locked calls in between go through
// instead of waiting on themselves.
constinit thread_local bool tHoldsEngineMutex = false;

}  // namespace

EngineLock::EngineLock() : ownsMutex_(gMultiThreadMode.load() && !tHoldsEngineMutex)
{
    if (ownsMutex_) {
        gEngineMutex.lock();
        tHoldsEngineMutex = true;
        gTimesTaken.fetch_add(1, std::memory_order_relaxed);
    }
}

EngineLock::~EngineLock()
{
    if (ownsMutex_) {
        tHoldsEngineMutex = false;
        gEngineMutex.unlock();
    }
}

EngineLock::EngineLock(EngineLock&& other) noexcept : ownsMutex_(other.ownsMutex_)
{
    other.ownsMutex_ = false;
}

void EngineLock::setMultiThreadMode(bool on)
{
    gMultiThreadMode.store(on);
}

bool EngineLock::isMultiThreadMode()
{
    return gMultiThreadMode.load();
}

void EngineLock::waitForOtherHolders()
{
    EngineLock lock;
}

std::uint64_t EngineLock::timesTaken()
{
    return gTimesTaken.load(std::memory_order_relaxed);
}

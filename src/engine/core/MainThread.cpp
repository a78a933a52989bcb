/*
 * Keeps one process-wide thread id and compares the caller against it; recording again from
 * another thread moves the main-thread role there.
 */
#include "MainThread.h"

#include <SDL3/SDL_init.h>

#include <atomic>
#include <thread>

namespace {

// A default-constructed id means "not recorded yet".
std::atomic<std::thread::id> gMainThread{};

}  // namespace

void recordMainThread()
{
    gMainThread.store(std::this_thread::get_id());
}

bool isOnMainThread()
{
    const std::thread::id recorded = gMainThread.load();
    if (recorded == std::thread::id())
        return SDL_IsMainThread();
    return recorded == std::this_thread::get_id();
}

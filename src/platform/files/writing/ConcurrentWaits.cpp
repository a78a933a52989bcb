#include "ConcurrentWaits.h"

#include <atomic>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <vector>

void runConcurrently(std::size_t count, const std::function<void(std::size_t)>& call)
{
    std::atomic<std::size_t> next{0};
    const auto work = [&next, count, &call] {
        for (std::size_t index = next++; index < count; index = next++)
            call(index);
    };
    std::vector<std::thread> helpers;
    const std::size_t helperCount = count > kMaxConcurrentWaits ? kMaxConcurrentWaits - 1 : count - (count > 0);
    helpers.reserve(helperCount);
    for (std::size_t i = 0; i < helperCount; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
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

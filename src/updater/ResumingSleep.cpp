/*
 * Waits out the whole duration by calling the sleep again with the unslept rest whenever a signal
 * interrupts it.
 */
#include "updater/ResumingSleep.h"

#include <cerrno>

namespace ProgramUpdater {

void sleepResuming(std::chrono::nanoseconds duration, NanosleepCall nanosleepCall)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    // 1.5 s becomes 1 second and 500000000 nanoseconds.
    timespec request{static_cast<time_t>(seconds.count()), static_cast<long>((duration - seconds).count())};
    timespec remaining{};
    while (nanosleepCall(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

}  // namespace ProgramUpdater

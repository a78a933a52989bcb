/*
 * Polls a process through the given probe and sleep until the probe reports ESRCH.
 */
#include "updater/ProcessWait.h"

#include "updater/ResumingSleep.h"

#include <signal.h>

#include <cerrno>

namespace ProgramUpdater {

namespace {
constexpr std::chrono::milliseconds kProbeInterval{200};
}  // namespace

ProcessWatch systemProcessWatch()
{
    return {[](pid_t pid) { return ::kill(pid, 0) == 0 ? 0 : errno; },
            [](std::chrono::milliseconds duration) { sleepResuming(duration); }};
}

bool waitForProcessExit(pid_t pid, const ProcessWatch& watch)
{
    for (;;) {
        // Probing comes before the first sleep, so a process that is already gone costs no 200 ms
        // wait.
        const int error = watch.probe(pid);
        if (error == ESRCH)
            return true;
        if (error != 0 && error != EPERM)
            return false;
        watch.sleep(kProbeInterval);
    }
}

}  // namespace ProgramUpdater

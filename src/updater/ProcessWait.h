#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace ProgramUpdater {

// Asks whether a process exists: 0 when it could be signalled, else the
// system's error number.
using ProcessProbe = std::function<int(pid_t pid)>;
using WaitSleep = std::function<void(std::chrono::milliseconds duration)>;

// The system's probe (signal 0, which checks without sending anything) and
// the sleep that resumes after an interruption.
struct ProcessWatch {
    ProcessProbe probe;
    WaitSleep sleep;
};
ProcessWatch systemProcessWatch();

// Waits, without a time limit, until the process is gone: a process that
// answers, or that exists but may not be signalled (another user's), is
// probed again every 200 ms. True once it is gone; false when the probe
// fails in any other way, so the process cannot be watched.
bool waitForProcessExit(pid_t pid, const ProcessWatch& watch);

}  // namespace ProgramUpdater

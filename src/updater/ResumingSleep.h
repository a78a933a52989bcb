#pragma once

#include <chrono>
#include <ctime>

namespace ProgramUpdater {

// The system's sleep call, replaceable so that tests can interrupt it.
using NanosleepCall = int (*)(const timespec* request, timespec* remaining);

// Sleeps for `duration`; a sleep cut short by a signal goes on for the time
// that was left, so a signal never shortens a wait.
void sleepResuming(std::chrono::nanoseconds duration, NanosleepCall nanosleepCall = ::nanosleep);

}  // namespace ProgramUpdater

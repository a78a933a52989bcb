/*
 * Turns SIGINT and SIGTERM into a flag the program can poll. install() puts a handler in place
 * that does nothing but set an atomic, received() reads that atomic, and uninstall() puts the
 * saved handlers back and clears it. The per-signal installed array ties a saved handler to its
 * restore.
 */
#include "platform/process/TerminateSignals.h"

#include "platform/log/Log.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace TerminateSignalsDetail {

std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch lock-free state");

constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction previous[2];
bool installed[2] = {false, false};

extern "C" void recordTerminateSignal(int)
{
    signalled.store(true);
}

}  // namespace TerminateSignalsDetail

namespace TerminateSignals {

using namespace TerminateSignalsDetail;

bool install()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = recordTerminateSignal;
    sigemptyset(&action.sa_mask);
    bool allSet = true;
    for (int i = 0; i < 2; ++i) {
        // A repeated sigaction would save our own handler as the previous one, and uninstall()
        // could then not bring back the original.
        if (installed[i])
            continue;
        if (sigaction(kSignals[i], &action, &previous[i]) == 0) {
            installed[i] = true;
        } else {
            logMessage("TerminateSignals: cannot handle signal %d: %s\n", kSignals[i], std::strerror(errno));
            allSet = false;
        }
    }
    return allSet;
}

void uninstall()
{
    for (int i = 0; i < 2; ++i) {
        if (installed[i])
            sigaction(kSignals[i], &previous[i], nullptr);
        installed[i] = false;
    }
    signalled.store(false);
}

bool received()
{
    return signalled.load();
}

}  // namespace TerminateSignals

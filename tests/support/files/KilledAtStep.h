#pragma once

// Crashes at a chosen durable step: the action runs in a forked child that
// kills itself with SIGKILL when it reaches its `crashAt`-th step (counting
// from 1). Every durable step of the file layer (a flush or a rename that
// reached the disk) and every checkpoint of a folder transaction counts.
// Header-only: it uses the platform layer, which the support library does
// not link; the suites that include it do.

#include "platform/files/writing/DurableSteps.h"
#include "platform/transactions/DirectoryTransaction.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

// Hands the child's step counter to checkpoint hooks of layers above the
// platform (which this header cannot include), so that their checkpoints
// count as steps too.
using StepCounterInstaller = std::function<void(const std::function<void()>& countStep)>;

// True when the child died at the step; false when it finished first,
// having passed every step.
inline bool runKilledAtStep(int crashAt, const std::function<void()>& action,
                            const StepCounterInstaller& alsoCount = {})
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        int reached = 0;
        auto step = [&reached, crashAt] {
            if (++reached == crashAt)
                ::kill(::getpid(), SIGKILL);
        };
        setDurableStepRecorderForTesting([&step](const DurableStep&) { step(); });
        setDirectoryTransactionCheckpointHookForTesting([&step](std::string_view) {
            step();
            return true;
        });
        if (alsoCount)
            alsoCount(step);
        action();
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return false;
}

}  // namespace TestSupport

// SIGINT and SIGTERM are recorded instead of ending the process, and the
// handlers they replaced come back afterwards.
#include "platform/process/TerminateSignals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace TerminateSignalsTests {
namespace {

extern "C" void previousHandler(int) {}

class TerminateSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(TerminateSignalsTest, TheSignalIsRecordedAndTheOldHandlerComesBack)
{
    const int signal = GetParam();
    struct sigaction own = {};
    own.sa_handler = previousHandler;
    struct sigaction original = {};
    ASSERT_EQ(sigaction(signal, &own, &original), 0);

    ASSERT_TRUE(TerminateSignals::install());
    EXPECT_FALSE(TerminateSignals::received());
    ASSERT_EQ(std::raise(signal), 0);  // the process lives on
    EXPECT_TRUE(TerminateSignals::received());

    TerminateSignals::uninstall();
    EXPECT_FALSE(TerminateSignals::received());
    struct sigaction now = {};
    ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, previousHandler);

    sigaction(signal, &original, nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothSignals, TerminateSignalsTest, ::testing::Values(SIGINT, SIGTERM));

}  // namespace
}  // namespace TerminateSignalsTests

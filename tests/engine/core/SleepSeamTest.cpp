// The engine's sleep goes through one replaceable function, so that tests
// of loops that pace themselves record the pauses instead of waiting.
#include "FakeSleep.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

TEST(SleepSeamTest, AReplacedSleepRecordsTheAskedPausesAndTheRealOneWaits)
{
    const auto started = std::chrono::steady_clock::now();
    {
        std::uint32_t total = 0;
        EngineTest::FakeSleep sleeps([&total](std::uint32_t milliseconds) { total += milliseconds; });
        Engine::delay(16);
        // A day: had it really been slept, the test would never get past it.
        Engine::delay(86'400'000);
        EXPECT_EQ(sleeps.asked(), (std::vector<std::uint32_t>{16, 86'400'000}));
        EXPECT_EQ(total, 86'400'016u);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::hours(1)) << "nothing was slept";

    // Removed, the platform's sleep is back.
    const auto before = std::chrono::steady_clock::now();
    Engine::delay(20);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(19));
}

}  // namespace

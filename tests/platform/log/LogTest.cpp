/*
 * Pins the text of a log line and how it reaches stderr. The table test gives formatLogLine fixed
 * times, while the tests of logMessage capture stderr and pass it to capturedMessagesOf, which
 * checks the form of each stamp and removes it, since real times cannot be predicted. The last
 * test does this with several threads logging at once.
 */
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LogLine, StampsSecondsAndEndsWithOneNewline)
{
    // A newline is added only where the message does not end in one, so "two\n\n" keeps both of
    // its own. In the last rows floats lie 2 apart: 16777217 rounds to 16777216 and 16777219 to
    // 16777220.
    const struct {
        std::uint64_t milliseconds;
        const char* message;
        const char* expected;
    } cases[] = {
        {1234, "Use Log File", "[1.234000s]:Use Log File\n"},
        {0, "", "[0.000000s]:\n"},
        {5, "done\n", "[0.005000s]:done\n"},
        {5, "two\n\n", "[0.005000s]:two\n\n"},
        {3'600'000, "hour", "[3600.000000s]:hour\n"},
        // Past 2^24 ms the stamp goes through a float and rounds like one.
        {16'777'217, "x", "[16777.216000s]:x\n"},
        {16'777'219, "x", "[16777.220000s]:x\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatLogLine(c.milliseconds, c.message), c.expected) << c.milliseconds;
}

// Splits a captured stream into lines, checking each one's stamp, and
// returns the messages.
std::vector<std::string> capturedMessagesOf(const std::string& captured)
{
    std::vector<std::string> messages;
    std::istringstream lines(captured);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t close = line.find("s]:");
        EXPECT_EQ(line.front(), '[') << line.substr(0, 40);
        EXPECT_NE(close, std::string::npos) << line.substr(0, 40);
        // EXPECT does not leave the function, so a line without a stamp is skipped before its
        // positions are used.
        if (close == std::string::npos)
            continue;
        const std::string stamp = line.substr(1, close - 1);
        const std::size_t dot = stamp.find('.');
        EXPECT_NE(dot, std::string::npos) << stamp;
        // The dot and six decimals make 7: "1.234000" has 8 characters with the dot at 1.
        EXPECT_EQ(stamp.size() - dot, 7u) << stamp;
        EXPECT_EQ(stamp.find_first_not_of("0123456789."), std::string::npos) << stamp;
        messages.push_back(line.substr(close + 3));
    }
    return messages;
}

TEST(Log, WritesFormattedLineToConsole)
{
    testing::internal::CaptureStderr();
    logMessage("Lv%d (%d%%) %s", 3, 40, "ok");
    logMessage("already ended\n");
    const std::string captured = testing::internal::GetCapturedStderr();
    EXPECT_EQ(capturedMessagesOf(captured), (std::vector<std::string>{"Lv3 (40%) ok", "already ended"}));
    EXPECT_EQ(captured.back(), '\n');
    EXPECT_EQ(captured.find("\n\n"), std::string::npos);
}

TEST(Log, LinesFromManyThreadsStayWhole)
{
    constexpr int threadCount = 8;
    constexpr int linesPerThread = 200;
    // Long lines, so that a line written in pieces would show.
    const std::string padding(3000, '.');

    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &padding] {
            for (int i = 0; i < linesPerThread; ++i)
                logMessage("thread %d line %d %s", t, i, padding.c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> messages = capturedMessagesOf(testing::internal::GetCapturedStderr());

    // Threads interleave in any order, so the lines are compared as sets.
    std::set<std::string> expected;
    for (int t = 0; t < threadCount; ++t) {
        for (int i = 0; i < linesPerThread; ++i)
            expected.insert("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + padding);
    }
    // A set would hide a line written twice, so the count, 8 * 200 = 1600, is checked first.
    ASSERT_EQ(messages.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(messages.begin(), messages.end()), expected);
}

}  // namespace

// Section [Timer] of game.ini: the written form, the round trip, and how a
// stopped timer, the window keys, an empty script and bad numbers read.
#include "platform/ini/INIReader.h"
#include "save/gameini/TimerState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The base state for the tests below, which copy it and change single fields. Its 2345
// milliseconds are more than a second on purpose, so that the reduction on writing can be seen.
TimerState runningTimerState()
{
    TimerState timer;
    timer.isOn = true;
    timer.isHidden = true;
    timer.totalSecond = 125;
    timer.accumulatedMilliseconds = 2345;
    timer.isScriptSet = true;
    timer.triggerTime = 30;
    timer.timerScript = "Timer End.lua";
    return timer;
}

TimerState timerFromText(const std::string& text)
{
    return TimerState::read(INIReader::fromText(text.c_str()));
}

// Starts from an empty document, so the text holds the timer section and nothing else.
std::string timerText(const TimerState& timer)
{
    INIReader document;
    TimerState::write(document, timer);
    return document.toText();
}

TEST(TimerStateFile, RunningTimerRoundTripsEveryField)
{
    const TimerState timer = runningTimerState();
    // Only the part below a second is stored: 2345 % 1000 = 345. The window key is the inverse of
    // isHidden, so a hidden timer is written as istimerwindowshow=0.
    EXPECT_EQ(timerText(timer),
              "[timer]\r\n"
              "accumulatedmilliseconds=345\r\n"
              "ison=1\r\n"
              "isscriptset=1\r\n"
              "istimerwindowshow=0\r\n"
              "timerscript=Timer End.lua\r\n"
              "totalsecond=125\r\n"
              "triggertime=30\r\n"
              "\r\n");

    // The milliseconds are the one field that does not come back as it went in.
    TimerState expected = timer;
    expected.accumulatedMilliseconds = 345;
    EXPECT_EQ(timerFromText(timerText(timer)), expected);

    // Shown, and a script name kept without the script being set.
    expected.isHidden = false;
    expected.isScriptSet = false;
    EXPECT_EQ(timerFromText(timerText(expected)), expected);
}

TEST(TimerStateFile, StoppedTimerIsWrittenOffAndReadsEmpty)
{
    TimerState stopped = runningTimerState();
    stopped.isOn = false;
    const std::string text = timerText(stopped);
    // The seconds and the script name are still written for a stopped timer, but the script flag
    // goes out as 0 although it is set in the state.
    for (const char* line : {"ison=0\r\n", "istimerwindowshow=0\r\n", "isscriptset=0\r\n", "totalsecond=125\r\n",
                             "timerscript=Timer End.lua\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Reading ignores everything else once the timer is off, so the 125 seconds in the text do not
    // return.
    EXPECT_EQ(timerFromText(text), TimerState{});

    EXPECT_EQ(timerFromText("[Timer]\nIsOn=0\nTotalSecond=40\nIsHidden=1\nIsScriptSet=1\nTimerScript=a.lua\n"
                       "TriggerTime=5\nAccumulatedMilliseconds=300\n"),
              TimerState{});
    // A missing IsOn counts as off, and so does a missing section.
    EXPECT_EQ(timerFromText("[Timer]\nTotalSecond=40\n"), TimerState{});
    EXPECT_EQ(timerFromText(""), TimerState{});
}

TEST(TimerStateFile, WindowKeysDecideHidden)
{
    // The timer is hidden as soon as one key says so, by IsTimerWindowShow=0 or by IsHidden=1; the
    // two never cancel each other out. With neither key it is shown. The row with "maybe" also has
    // IsHidden=1, which is enough to hide it.
    const struct {
        const char* keys;
        bool hidden;
    } cases[] = {
        {"", false},
        {"IsHidden=1\n", true},
        {"IsTimerWindowShow=1\nIsHidden=1\n", true},
        {"IsTimerWindowShow=1\nIsHidden=0\n", false},
        {"IsTimerWindowShow=0\n", true},
        {"IsTimerWindowShow=0\nIsHidden=0\n", true},
        {"IsTimerWindowShow=maybe\nIsHidden=1\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timerFromText(std::string("[Timer]\nIsOn=1\n") + c.keys).isHidden, c.hidden) << c.keys;
}

TEST(TimerStateFile, ValuesReadStrictly)
{
    // A set flag without a script name is not believed, since there would be nothing to run, yet
    // the trigger time beside it is still read.
    const TimerState noScript = timerFromText("[Timer]\nIsOn=1\nIsScriptSet=1\nTimerScript=\nTriggerTime=4\n");
    EXPECT_FALSE(noScript.isScriptSet);
    EXPECT_EQ(noScript.triggerTime, 4);

    // Milliseconds are reduced on reading too: 2500 gives 500, and the largest 64-bit value,
    // ending in 615, gives 615. One more than that no longer fits in 64 bits and reads as 0.
    // Seconds must fit a signed 32-bit number, so 2147483647 passes and 4294967296 is 0.
    const struct {
        const char* seconds;
        const char* milliseconds;
        std::int32_t totalSecond;
        std::uint64_t accumulated;
    } cases[] = {
        {"0x10", "2500", 16, 500},
        {"-5", "-1", 0, 0},
        {"abc", "999", 0, 999},
        {"4294967296", "18446744073709551616", 0, 0},
        {"2147483647", "18446744073709551615", 2147483647, 615},
    };
    for (const auto& c : cases) {
        // The same text goes into TotalSecond and TriggerTime, so one expected column covers both.
        const TimerState timer = timerFromText(std::string("[Timer]\nIsOn=1\nTotalSecond=") + c.seconds +
                                          "\nTriggerTime=" + c.seconds +
                                          "\nAccumulatedMilliseconds=" + c.milliseconds + "\n");
        EXPECT_EQ(timer.totalSecond, c.totalSecond) << c.seconds;
        EXPECT_EQ(timer.triggerTime, c.totalSecond) << c.seconds;
        EXPECT_EQ(timer.accumulatedMilliseconds, c.accumulated) << c.milliseconds;
    }
}

TEST(TimerStateFile, NegativeSecondsAreWrittenAsZero)
{
    // Negative numbers read as 0 anyway; writing 0 keeps the file in step with what a load would
    // make of it.
    TimerState timer = runningTimerState();
    timer.totalSecond = -5;
    timer.triggerTime = -1;
    const std::string text = timerText(timer);
    EXPECT_NE(text.find("totalsecond=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("triggertime=0\r\n"), std::string::npos) << text;
}

TEST(TimerStateFile, WritingReplacesTheWholeSection)
{
    // A key of an older write (or an older program) must not outlive it:
    // a stale "IsHidden" would hide a shown timer.
    INIReader document = INIReader::fromText("[Timer]\nIsHidden=1\nOldKey=x\n[Other]\nKeep=1\n");
    TimerState shown = runningTimerState();
    shown.isHidden = false;
    TimerState::write(document, shown);
    EXPECT_FALSE(TimerState::read(document).isHidden);
    EXPECT_FALSE(document.hasValue("Timer", "OldKey"));
    // Only the timer's own section is replaced; its neighbour in the same document stays.
    EXPECT_EQ(document.getString("Other", "Keep", ""), "1");
}

}  // namespace

/*
 * Covers four independent groups of helpers: counting and cutting UTF-8 text, taking paths apart,
 * checking calendar dates with the New Year season, and choosing an animation frame for a
 * direction. Tables hold most of the cases, with emphasis on malformed or out-of-range input, for
 * which the helpers must still give a defined answer.
 */
#include "platform/text/CalendarDate.h"
#include "platform/text/DirectionFrames.h"
#include "platform/text/PathParts.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(Utf8, CountsLeadBytesOnly)
{
    // Each byte outside 0x80 to 0xBF counts as one character, so two stray continuation bytes give
    // 0 and a null pointer counts as empty.
    EXPECT_EQ(utf8Length("a\xC3\xA4"), 2);
    EXPECT_EQ(utf8Length("\xE4\xB8\xAD\xE6\x96\x87"), 2);
    EXPECT_EQ(utf8Length("\x80\xBF"), 0);
    EXPECT_EQ(utf8Length(""), 0);
    EXPECT_EQ(utf8Length(nullptr), 0);

    // The ranges cover all 256 byte values without a gap. The length follows from the high bits
    // alone, so 5 and 6 are expected even though valid UTF-8 stops at 4.
    const struct {
        unsigned first, last;
        int length;
    } ranges[] = {{0x00, 0x7F, 1}, {0x80, 0xBF, 0}, {0xC0, 0xDF, 2}, {0xE0, 0xEF, 3},
                  {0xF0, 0xF7, 4}, {0xF8, 0xFB, 5}, {0xFC, 0xFF, 6}};
    for (const auto& range : ranges) {
        // The counter is wider than a byte; an unsigned char would wrap from 0xFF to 0 and the
        // last range would never end.
        for (unsigned byte = range.first; byte <= range.last; ++byte)
            EXPECT_EQ(utf8SequenceLength(static_cast<unsigned char>(byte)), range.length) << byte;
    }
}

TEST(Utf8, SplitsByCharacterCount)
{
    const std::string zhong = "\xE4\xB8\xAD";
    EXPECT_EQ(splitUtf8ByCharacterCount("abcde", 2), (Strings{"ab", "cd", "e"}));
    EXPECT_EQ(splitUtf8ByCharacterCount(zhong + zhong + zhong, 2), (Strings{zhong + zhong, zhong}));
    // A count of 0 is treated as 1, so the split still moves forward.
    EXPECT_EQ(splitUtf8ByCharacterCount("abc", 0), (Strings{"a", "b", "c"}));
    EXPECT_EQ(splitUtf8ByCharacterCount("", 3), Strings{});
    // A stray continuation byte is one character; a sequence cut by the end
    // of the text ends with it.
    EXPECT_EQ(splitUtf8ByCharacterCount("\x80" "a\xE4\xB8", 1), (Strings{"\x80", "a", "\xE4\xB8"}));
    // 0xF0 announces four bytes but one is left, so the last piece is cut to what the text holds.
    EXPECT_EQ(splitUtf8ByCharacterCount("ab\xF0", 2), (Strings{"ab", "\xF0"}));
}

TEST(PathParts, SplitsFolderNameAndExtension)
{
    // The folder keeps its final slash and comes back with "/" in place of "\". The extension
    // starts at the last dot of the file name, so a dot in a folder does not count and ".hidden"
    // is all extension with an empty name.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"sound\\a\\Hit.WAV", "sound/a/", "Hit", ".WAV"},
        {"a.b/c", "a.b/", "c", ""},
        {".hidden", "", "", ".hidden"},
        {"x.tar.gz", "", "x.tar", ".gz"},
        {"dir/", "dir/", "", ""},
        {"dir\\sub\\", "dir/sub/", "", ""},
        {"", "", "", ""},
        {"/", "/", "", ""},
        {"name.", "", "name", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(directoryOfPath(c.path), c.folder);
        EXPECT_EQ(fileNameOfPath(c.path), c.name);
        EXPECT_EQ(fileExtensionOfPath(c.path), c.extension);
        EXPECT_EQ(fullFileNameOfPath(c.path), std::string(c.name) + c.extension);
    }
    // The splitter itself takes "/" separators only.
    EXPECT_EQ(splitPathParts("a\\b.c").folder, "");
    EXPECT_EQ(splitPathParts("a\\b.c").name, "a\\b");
}

TEST(CalendarDate, Validity)
{
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000 has one. Years
    // below 1 are refused outright, even -4, which the divisibility rule alone would accept as a
    // leap year.
    const struct {
        CalendarDate date;
        bool valid;
    } cases[] = {
        {{2024, 2, 29}, true},  {{2023, 2, 29}, false}, {{1900, 2, 29}, false}, {{2000, 2, 29}, true},
        {{2024, 4, 31}, false}, {{2024, 4, 30}, true},  {{0, 1, 1}, false},     {{1, 1, 1}, true},
        {{2024, 0, 1}, false},  {{2024, 13, 1}, false}, {{2024, 12, 31}, true}, {{2024, 1, 0}, false},
        {{2024, 1, 32}, false}, {{-4, 2, 29}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidCalendarDate(c.date), c.valid) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
    EXPECT_TRUE(isNewYearSeasonDate({2025, 1, 1}));
    EXPECT_TRUE(isNewYearSeasonDate({2024, 2, 29}));
    // The month alone is not enough: a February date that does not exist is outside the season.
    EXPECT_FALSE(isNewYearSeasonDate({2023, 2, 29}));
    EXPECT_FALSE(isNewYearSeasonDate({2025, 3, 1}));
    EXPECT_FALSE(isNewYearSeasonDate({2025, 12, 31}));
}

// Noon in the middle of a month: the same local date in every time zone.
std::int64_t noonUtc(int year, int month, int day)
{
    // tm counts years from 1900 and months from 0; timegm reads the fields as UTC, whatever the
    // local time zone is.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    return static_cast<std::int64_t>(timegm(&t));
}

TEST(CalendarDate, LocalDateAndNewYearSeason)
{
    CalendarDate date;
    ASSERT_TRUE(localCalendarDate(noonUtc(2024, 2, 15), date));
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 15);

    using std::chrono::seconds;
    const auto at = [](std::int64_t secondsSinceEpoch, std::int64_t extraNanoseconds) {
        return SystemTimeNanoseconds(seconds(secondsSinceEpoch)) + std::chrono::nanoseconds(extraNanoseconds);
    };
    // One nanosecond short of the next second still belongs to the same date.
    EXPECT_TRUE(isNewYearSeasonAt(at(noonUtc(2025, 1, 15), 999'999'999)));
    EXPECT_TRUE(isNewYearSeasonAt(at(noonUtc(2024, 2, 15), 0)));
    EXPECT_FALSE(isNewYearSeasonAt(at(noonUtc(2025, 6, 15), 0)));
    EXPECT_FALSE(isNewYearSeasonAt(at(noonUtc(2025, 12, 15), 0)));

    // A moment far beyond any representable year fails instead of wrapping.
    EXPECT_FALSE(localCalendarDate(INT64_MAX, date));
}

TEST(DirectionFrames, PicksFirstOrLastFrameOfADirection)
{
    // Frames are shared out evenly: 32 over 8 directions is 4 each, so direction 1 runs from 4 to
    // 7, and direction 9 wraps round to 1. A negative direction gives the first one. With fewer
    // frames than directions each gets one, and the index stops at the last frame, 4 of 5. A
    // direction count below 1 acts as one direction, and no frames gives 0. For 10 frames over 3,
    // the share is 3 and frame 9 is left over.
    const struct {
        int directions, frames, direction;
        bool last;
        int expected;
    } cases[] = {
        {8, 32, 1, false, 4}, {8, 32, 1, true, 7},  {8, 32, 9, false, 4}, {8, 32, -3, false, 0},
        {8, 32, 7, true, 31}, {8, 5, 0, false, 0},  {8, 5, 4, false, 4},  {8, 5, 5, false, 4},
        {8, 5, 7, true, 4},   {0, 6, 3, false, 0},  {-2, 6, 0, true, 5},  {8, 0, 3, false, 0},
        {8, -1, 3, true, 0},  {3, 10, 2, true, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directionFrameIndex(c.directions, c.frames, c.direction, c.last), c.expected)
            << c.directions << " dirs, " << c.frames << " frames, direction " << c.direction << (c.last ? " last" : "");
    }
}

}  // namespace

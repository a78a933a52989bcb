#pragma once

#include <chrono>
#include <cstdint>

// Calendar dates in the proleptic Gregorian calendar, and the new-year
// season that picks the title screen's festive start-up video.

struct CalendarDate {
    std::int32_t year = 0;
    std::int32_t month = 0;  // 1 to 12
    std::int32_t day = 0;    // 1 to 31
};

bool isLeapYear(std::int32_t year);
// Year at least 1, month 1 to 12, day within the month.
bool isValidCalendarDate(const CalendarDate& date);
// A valid date in January or February.
bool isNewYearSeasonDate(const CalendarDate& date);

// The local calendar date of a moment; false when it cannot be converted
// or is not a valid date.
bool localCalendarDate(std::int64_t secondsSinceEpoch, CalendarDate& date);

using SystemTimeNanoseconds = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;
bool isNewYearSeasonAt(SystemTimeNanoseconds moment);
bool isNewYearSeasonToday();

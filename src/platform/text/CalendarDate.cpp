/*
 * Converts a moment to a local calendar date and tests whether it falls in the season. The check
 * for today hands the system clock's time to isNewYearSeasonAt, which cuts it to whole seconds,
 * converts them and tests the month. A moment that cannot be converted counts as out of season.
 */
#include "CalendarDate.h"

#include <cstdint>
#include <ctime>

bool isLeapYear(std::int32_t year)
{
    // 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool isValidCalendarDate(const CalendarDate& date)
{
    static constexpr std::int32_t monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    std::int32_t length = monthLengths[date.month - 1];
    if (date.month == 2 && isLeapYear(date.year))
        length = 29;
    return date.day <= length;
}

bool isNewYearSeasonDate(const CalendarDate& date)
{
    return isValidCalendarDate(date) && (date.month == 1 || date.month == 2);
}

bool localCalendarDate(std::int64_t secondsSinceEpoch, CalendarDate& date)
{
    const auto moment = static_cast<std::time_t>(secondsSinceEpoch);
    // Where time_t is narrower than 64 bits the cast can change the value, which this round trip
    // detects.
    if (static_cast<std::int64_t>(moment) != secondsSinceEpoch)
        return false;
    std::tm local{};
    if (!localtime_r(&moment, &local))
        return false;
    // tm_year counts from 1900 and may sit near the top of int's range.
    const std::int64_t year = static_cast<std::int64_t>(local.tm_year) + 1900;
    if (year > INT32_MAX)
        return false;
    date.year = static_cast<std::int32_t>(year);
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    // `date` is already overwritten when this fails, as for a year below 1.
    return isValidCalendarDate(date);
}

bool isNewYearSeasonAt(SystemTimeNanoseconds moment)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
    CalendarDate date;
    return localCalendarDate(seconds, date) && isNewYearSeasonDate(date);
}

bool isNewYearSeasonToday()
{
    return isNewYearSeasonAt(std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

/*
 * Checks the conversions between seconds since 1970, calendar fields and text against fixed dates
 * and an independent day count. Two helpers turn the writers' buffers and returned lengths into
 * strings, so the tests can compare whole texts. Times before 1970 have calendar fields and a
 * minute text, but no UTC text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "report/utc_time.h"

namespace {

// The returned length sets the string's size, so a refused time, which writes 0 characters,
// compares equal to "".
std::string utc_text(std::int64_t seconds)
{
    char text[UTC_TIME_TEXT_LENGTH + 4] = {};
    return {text, write_utc_time(seconds, text, sizeof text)};
}

std::string minute_text(const CivilTime& time)
{
    char text[CIVIL_MINUTE_TEXT_MAX_LENGTH] = {};
    return {text, write_civil_minute(time, text, sizeof text)};
}

} // namespace

// Fixed points worked out by hand (and by `date -u -d @SECONDS`).
TEST(UtcTime, KnownTimesHaveTheirText)
{
    struct Row {
        std::int64_t seconds;
        const char* text; // "" when outside the years 1970 ... 9999
    };
    const Row rows[] = {
        {0, "1970-01-01T00:00:00Z"},
        {-1, ""},
        {951782400, "2000-02-29T00:00:00Z"},  // a leap day of a century year
        {4107542399, "2100-02-28T23:59:59Z"}, // 2100 is no leap year
        {4107542400, "2100-03-01T00:00:00Z"},
        {1709251199, "2024-02-29T23:59:59Z"},
        {1735689599, "2024-12-31T23:59:59Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
        {253402300800, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(utc_text(row.seconds), row.text);
    }
    // One byte short of the text: the writer must return 0, not a cut time.
    char small[UTC_TIME_TEXT_LENGTH - 1];
    EXPECT_EQ(write_utc_time(0, small, sizeof small), 0u);
}

// Every day from 1 January of the year -30 (the calendar carried back past
// year 1, with a leap year 0) to the last of 9999 against a plain
// day-by-day count of the calendar, both ways.
TEST(UtcTime, EveryDayMatchesACountOfTheCalendar)
{
    std::int64_t year = -30;
    unsigned month = 1;
    unsigned day = 1;
    std::int64_t days = days_from_civil(year, month, day);
    // The 31 years -30 to 0 hold 31 × 365 + 8 leap days = 11323, and 719162 + 11323 = 730485.
    ASSERT_EQ(days, -730485); // 719162 days from 0001-01-01 to 1970, plus 31 years
    for (; year <= 9999; ++days) {
        // The day's last second catches rounding toward zero: for day -1 this is second -1, which
        // must not land in day 0.
        const CivilTime time = civil_time(days * 86400 + 86399);
        ASSERT_EQ(time.year, year);
        ASSERT_EQ(time.month, month);
        ASSERT_EQ(time.day, day);
        ASSERT_EQ(time.hour, 23u);
        ASSERT_EQ(time.second, 59u);
        ASSERT_EQ(days_from_civil(year, month, day), days);
        std::int64_t seconds = 0;
        ASSERT_TRUE(seconds_from_civil({year, month, day, 12, 34, 56}, &seconds));
        // 12:34:56 is 43200 + 2040 + 56 = 45296 seconds into the day.
        ASSERT_EQ(seconds, days * 86400 + 45296);

        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        const unsigned last =
            month == 2 ? (leap ? 29 : 28)
                       : (month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31);
        ASSERT_EQ(days_in_month(year, month), last);
        if (++day > last) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
}

TEST(UtcTime, CivilTimesOutsideTheirRangesAreRefused)
{
    // Each row breaks one limit. The low 32 bits of the year 2^33 are all zero, so a narrowed year
    // would pass as year 0.
    const CivilTime rows[] = {
        {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
        {2024, 1, 1, 0, 0, 60}, {std::int64_t{1} << 33, 1, 1, 0, 0, 0},
    };
    for (const CivilTime& time : rows) {
        SCOPED_TRACE(time.year * 10000 + std::int64_t{time.month} * 100 + time.day);
        // A refused time must leave the output as it was, hence a start value other than 0.
        std::int64_t seconds = 7;
        EXPECT_FALSE(seconds_from_civil(time, &seconds));
        EXPECT_EQ(seconds, 7);
    }
    std::int64_t seconds = 0;
    EXPECT_TRUE(seconds_from_civil({2024, 2, 29, 23, 59, 59}, &seconds));
    EXPECT_EQ(seconds, 1709251199);
}

TEST(UtcTime, TimesBeforeAnEpochSecondRoundDown)
{
    const CivilTime time = civil_time(-1);
    EXPECT_EQ(minute_text(time), "1969-12-31 23:59");
    EXPECT_EQ(time.second, 59u);
    // 64-bit seconds reach about 292 billion years either way, far past a 32-bit year.
    EXPECT_EQ(civil_time(INT64_MIN).year < -200000000000, true);
    EXPECT_EQ(civil_time(INT64_MAX).year > 200000000000, true);
}

TEST(UtcTime, MinuteTextKeepsFourYearDigitsAndAnyYear)
{
    // Seconds are dropped, not rounded: 07:05:59 stays 07:05.
    EXPECT_EQ(minute_text({2024, 3, 9, 7, 5, 59}), "2024-03-09 07:05");
    EXPECT_EQ(minute_text({999, 1, 2, 3, 4, 5}), "0999-01-02 03:04");
    EXPECT_EQ(minute_text({10000, 1, 1, 0, 0, 0}), "10000-01-01 00:00");
    EXPECT_EQ(minute_text({-5, 12, 31, 23, 59, 0}), "-0005-12-31 23:59");
    // The text needs 16 characters, one more than this holds.
    char small[15];
    EXPECT_EQ(write_civil_minute({2024, 3, 9, 7, 5, 0}, small, sizeof small), 0u);
}

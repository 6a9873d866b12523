/*
 * Converts between seconds since 1970 and civil dates, and writes both as fixed-layout text. Each
 * direction goes through a day count: civil_time splits seconds into days and a second of the day,
 * then days into a date, while seconds_from_civil checks the fields and builds back up through
 * days_from_civil. The writers check the room first, so a text is written whole or not at all.
 */
#include "report/utc_time.h"

// The day counts follow H. Hinnant's days_from_civil and civil_from_days:
// years begin on 1 March, so a leap day is the last day of its year, and
// eras of 400 years repeat exactly.
namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86400;
// 400 years of 365 days plus 97 leap days.
constexpr std::int64_t DAYS_PER_ERA = 146097;
constexpr std::int64_t DAYS_BEFORE_1970 = 719468; // from 0000-03-01
constexpr std::int64_t YEAR_LIMIT = std::int64_t{1} << 32;

// Integer division rounds toward zero, so a negative remainder needs one step down: -1 / 86400 is
// 0, but the second before 1970 belongs to day -1. The divisor must be positive.
std::int64_t floor_divide(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

bool is_leap_year(std::int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Writes `value` (>= 0) in exactly `width` digits, the first ones cut.
void put_digits(char* out, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = width; i > 0; --i) {
        out[i - 1] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

std::size_t digit_count(std::uint64_t value)
{
    std::size_t count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

} // namespace

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day)
{
    // January and February count as months 10 and 11 of the year before.
    const std::int64_t march_year = month <= 2 ? year - 1 : year;
    const std::int64_t era = floor_divide(march_year, 400);
    const std::int64_t year_of_era = march_year - era * 400;
    const auto month_number = static_cast<std::int64_t>(month);
    const std::int64_t march_month = month_number > 2 ? month_number - 3 : month_number + 9;
    // (153 * m + 2) / 5 is the number of days before month m, counted from March: 0 for March, 31
    // for April, 61 for May.
    const std::int64_t day_of_year =
        (153 * march_month + 2) / 5 + static_cast<std::int64_t>(day) - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // For 1970-01-01 the era is 4 and the day of the era 135080: 584388 + 135080 - 719468 = 0.
    return era * DAYS_PER_ERA + day_of_era - DAYS_BEFORE_1970;
}

unsigned days_in_month(std::int64_t year, unsigned month)
{
    constexpr unsigned DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && is_leap_year(year) ? 29 : DAYS[month - 1];
}

CivilTime civil_time(std::int64_t seconds)
{
    const std::int64_t days = floor_divide(seconds, SECONDS_PER_DAY);
    const auto second_of_day = static_cast<unsigned>(seconds - days * SECONDS_PER_DAY);

    const std::int64_t shifted = days + DAYS_BEFORE_1970;
    const std::int64_t era = floor_divide(shifted, DAYS_PER_ERA);
    const std::int64_t day_of_era = shifted - era * DAYS_PER_ERA;
    // Takes out the leap days passed so far, so that dividing by 365 lands on the year. The last
    // term matters only on day 146096, the era's final leap day: 145999 / 365 gives 399, where
    // 146000 would give 400.
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // The inverse of the month formula in days_from_civil: day 30 gives 152 / 153 = 0, March, and
    // day 31 gives 157 / 153 = 1, April.
    const std::int64_t march_month = (5 * day_of_year + 2) / 153;

    CivilTime time{};
    time.day = static_cast<unsigned>(day_of_year - (153 * march_month + 2) / 5 + 1);
    time.month = static_cast<unsigned>(march_month < 10 ? march_month + 3 : march_month - 9);
    time.year = year_of_era + era * 400 + (time.month <= 2 ? 1 : 0);
    time.hour = second_of_day / 3600;
    time.minute = second_of_day / 60 % 60;
    time.second = second_of_day % 60;
    return time;
}

bool seconds_from_civil(const CivilTime& time, std::int64_t* seconds)
{
    // A month outside 1 ... 12 needs no test of its own: days_in_month gives 0 for it, and a day
    // of at least 1 is past that.
    if (time.year < -YEAR_LIMIT || time.year > YEAR_LIMIT || time.day < 1 ||
        time.day > days_in_month(time.year, time.month) || time.hour > 23 || time.minute > 59 ||
        time.second > 59) {
        return false;
    }
    *seconds = days_from_civil(time.year, time.month, time.day) * SECONDS_PER_DAY +
               std::int64_t{time.hour} * 3600 + std::int64_t{time.minute} * 60 + time.second;
    return true;
}

std::size_t write_utc_time(std::int64_t seconds, char* out, std::size_t capacity)
{
    if (!utc_time_in_range(seconds) || capacity < UTC_TIME_TEXT_LENGTH) {
        return 0;
    }
    const CivilTime time = civil_time(seconds);
    put_digits(out, static_cast<std::uint64_t>(time.year), 4);
    out[4] = '-';
    put_digits(out + 5, time.month, 2);
    out[7] = '-';
    put_digits(out + 8, time.day, 2);
    out[10] = 'T';
    put_digits(out + 11, time.hour, 2);
    out[13] = ':';
    put_digits(out + 14, time.minute, 2);
    out[16] = ':';
    put_digits(out + 17, time.second, 2);
    out[19] = 'Z';
    return UTC_TIME_TEXT_LENGTH;
}

std::size_t write_civil_minute(const CivilTime& time, char* out, std::size_t capacity)
{
    const bool negative = time.year < 0;
    // Negated in unsigned arithmetic, so the lowest 64-bit year does not overflow. Its 19 digits,
    // the sign and the 12 fixed bytes make the 32 of CIVIL_MINUTE_TEXT_MAX_LENGTH.
    const std::uint64_t year = negative ? 0 - static_cast<std::uint64_t>(time.year)
                                        : static_cast<std::uint64_t>(time.year);
    const std::size_t year_digits = digit_count(year) < 4 ? 4 : digit_count(year);
    const std::size_t year_length = (negative ? 1 : 0) + year_digits;
    const std::size_t length = year_length + 12; // -MM-DD HH:MM
    if (capacity < length) {
        return 0;
    }
    if (negative) {
        out[0] = '-';
    }
    put_digits(out + (negative ? 1 : 0), year, year_digits);
    char* rest = out + year_length;
    rest[0] = '-';
    put_digits(rest + 1, time.month % 100, 2);
    rest[3] = '-';
    put_digits(rest + 4, time.day % 100, 2);
    rest[6] = ' ';
    put_digits(rest + 7, time.hour % 100, 2);
    rest[9] = ':';
    put_digits(rest + 10, time.minute % 100, 2);
    return length;
}

// Times in whole seconds since 1970-01-01T00:00:00Z (UTC, no leap seconds)
// and their civil dates in the proleptic Gregorian calendar, for the faces
// that show or keep snapshots. Plain integer arithmetic: the same on every
// target, and freestanding.
#pragma once

#include <cstddef>
#include <cstdint>

// The times a snapshot may have: the years 1970 ... 9999.
inline constexpr std::int64_t UTC_TIME_FIRST = 0;           // 1970-01-01T00:00:00Z
inline constexpr std::int64_t UTC_TIME_LAST = 253402300799; // 9999-12-31T23:59:59Z

inline bool utc_time_in_range(std::int64_t seconds)
{
    return seconds >= UTC_TIME_FIRST && seconds <= UTC_TIME_LAST;
}

struct CivilTime {
    std::int64_t year;
    unsigned month;  // 1 ... 12
    unsigned day;    // 1 ... the month's last day
    unsigned hour;   // 0 ... 23
    unsigned minute; // 0 ... 59
    unsigned second; // 0 ... 59
};

// The civil time of `seconds` (rounded down to the second before it, for
// negative times too). Exact for every time within ±2^59 seconds.
CivilTime civil_time(std::int64_t seconds);

// Days since 1970-01-01 of the date, for any year within ±2^40; the month
// and day are taken as given (day 31 of February is 3 March).
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

// Days in `month` (1 ... 12) of `year`; 0 for another month.
unsigned days_in_month(std::int64_t year, unsigned month);

// The seconds of a civil time. False, and *seconds left alone, when a field
// is outside its range above (a 31 June, a 29 February of a common year, a
// 60th second) or the year is outside ±2^40.
bool seconds_from_civil(const CivilTime& time, std::int64_t* seconds);

// "YYYY-MM-DDTHH:MM:SSZ": the one text of a snapshot's time, in the CSV and
// in the JSON.
inline constexpr std::size_t UTC_TIME_TEXT_LENGTH = 20;

// Writes the text of `seconds` (no terminator) and returns 20; writes
// nothing and returns 0 when the time is outside UTC_TIME_FIRST ...
// UTC_TIME_LAST or `capacity` is below 20.
std::size_t write_utc_time(std::int64_t seconds, char* out, std::size_t capacity);

// "YYYY-MM-DD HH:MM" of a civil time (a local one, for a reader), the year
// with at least four digits and '-' first when negative; no terminator.
// Returns the bytes written, 0 (nothing written) when they do not fit.
inline constexpr std::size_t CIVIL_MINUTE_TEXT_MAX_LENGTH = 32;
std::size_t write_civil_minute(const CivilTime& time, char* out, std::size_t capacity);

// The names of the snapshots the report tool keeps: Rating-YYYYMMDDTHHMMSSZ.sav
// from the file's time in UTC, with -N before ".sav" (N = 2, 3, ...) when a
// name is already taken by other bytes. A kept name carries its snapshot's
// time, so a copy keeps its place in a history wherever it is copied to.
#pragma once

#include <cstddef>
#include <cstdint>

// The length of a kept name without a number, and the longest with one
// ("-4294967295").
inline constexpr std::size_t KEPT_NAME_LENGTH = 27;
inline constexpr std::size_t KEPT_NAME_MAX_LENGTH = KEPT_NAME_LENGTH + 11;

// Writes the kept name of a snapshot of time `seconds` (no terminator):
// without a number when `number` is 0 or 1, else with "-number". Returns the
// bytes written; 0 (nothing written) when the time is outside the years
// 1970 ... 9999 or the name does not fit `capacity`.
std::size_t write_kept_name(std::int64_t seconds, std::uint32_t number, char* out,
                            std::size_t capacity);

// What a file name (its bytes, without folder) says as a kept name.
struct KeptName {
    bool kept;                 // exactly the form above, with a real time
    std::int64_t time;         // the name's time, when kept
    std::size_t number_at;     // where N's digits begin in the name, when kept with a number
    std::size_t number_length; // N's digits; 0 for a kept name without a number
};

// A name is kept when it is exactly "Rating-" (this case), a date and time
// of the years 1970 ... 9999 that exists (month 01 ... 12, a day of that
// month, hour 00 ... 23, minute and second 00 ... 59), "Z", optionally "-"
// and a number N >= 2 written without leading zeros (any count of digits),
// then ".sav" (this case). Anything else, a name that only looks like one
// included ("Rating-20240230T000000Z.sav", "...Z-1.sav", "...Z-02.sav"), is
// not kept: such a file's time is its modification time.
KeptName read_kept_name(const unsigned char* name, std::size_t length);

// The order of file names in a history: by their bytes (unsigned), except
// that the kept names of one time come together where the one without a
// number sorts, in the order of N (the one without a number first, then
// -2, -3, ..., -10 ...). A total order: negative, zero (only for the same
// bytes) or positive as a sorts before, with or after b.
int compare_file_names(const unsigned char* a, std::size_t a_length, const unsigned char* b,
                       std::size_t b_length);

// The figures' texts as the report shows them, for every face that shows a
// figure outside the report's own pieces: the rates with the report's
// rounding, integers in full digits, and changes with their sign.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/wide_integer.h"

// Room for any shown percentage or any integer in full, with its sign and a
// terminator.
inline constexpr std::size_t NUMBER_TEXT_SIZE = 48;

// numerator / total_battles * 100, with total_battles taken as a
// single-precision float and the rest in double precision; 0.0 when
// total_battles is 0.
double share_percent(std::int32_t numerator, std::int32_t total_battles);

// The two rates the report shows: the whole record's win rate, with two
// decimals, and a slot's share of all battles, with one.
enum class Rate : unsigned char { win_rate, share };

// share_percent(numerator, total_battles) as the report shows `rate`,
// without its percent sign: "58.33", "22.4". Both are counts of one image
// (the file's 32-bit words), or sums of many steps' changes (what a session
// played), which pass 32 bits: the same rule on the wider values, exact
// while the numerator is below 2^53.
void write_rate(Rate rate, std::int64_t numerator, std::int64_t total_battles,
                char (&text)[NUMBER_TEXT_SIZE]);

// The change of a rate as shown from before to after, in the rate's own
// decimals, with its sign: the difference of the two texts write_rate
// gives ("58.33" to "60.00": "+1.67"), "0" when they are the same.
struct RateOf {
    std::int64_t numerator;
    std::int64_t total_battles;
};
void write_rate_change(Rate rate, RateOf before, RateOf after, char (&text)[NUMBER_TEXT_SIZE]);

// `value` in full decimal digits, '-' first if negative, NUL-terminated.
// Returns the text's length.
std::size_t write_full_digits(WideInteger value, char (&text)[NUMBER_TEXT_SIZE]);
// The same for a count, without its widening.
std::size_t write_full_digits(std::int64_t value, char (&text)[NUMBER_TEXT_SIZE]);

// A change in full digits with its sign: '+' before one above zero ("+3",
// "0", "-2").
void write_signed_change(WideInteger change, char (&text)[NUMBER_TEXT_SIZE]);

// Fixed-point text of a double that is the same on every platform and C
// runtime: the value's 17 significant digits (correctly rounded from its exact
// binary value) are taken first, and those digits are then rounded at the
// last printed decimal, half away from zero. So an exact 3.125 shows as 3.13
// and an exact 6.25 as 6.3 with one decimal.
//
// It is the program's own because a floating-point std::to_chars adds about
// 330 KB to the static executable and the C runtimes round halves
// differently (from the exact binary value, to even). The report needs it
// only for percentages with one or two decimals, 0 or between about 4.7e-8
// and 2.1e11 in magnitude, but every double gets its exact text.
#pragma once

#include <cstddef>

// More decimals than this are written as this many.
inline constexpr int FIXED_DECIMAL_MAX_DECIMALS = 40;

// The longest text: a sign, the 309 integer digits of the largest double
// (rounding can add a leading digit only to values below 10^16), the point
// and the most decimals.
inline constexpr std::size_t FIXED_DECIMAL_MAX_LENGTH = 1 + 309 + 1 + FIXED_DECIMAL_MAX_DECIMALS;

// Writes the text of `value` with `decimals` digits after the point (a '-'
// for a negative value or negative zero; "inf", "-inf", "nan" for those) to
// `out`, at most `capacity` bytes and no terminator. Returns the bytes written.
std::size_t write_fixed_decimal(double value, int decimals, char* out, std::size_t capacity);

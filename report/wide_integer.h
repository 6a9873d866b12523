// Signed integers past 64 bits, as sign and magnitude. The average rating's
// weighted sum of ten rating × battles products can pass 2^63.
#pragma once

#include <cstddef>
#include <cstdint>

struct WideInteger {
    bool negative;      // never set for zero
    std::uint64_t high; // magnitude = high * 2^64 + low
    std::uint64_t low;
};

WideInteger to_wide_integer(std::int64_t value);

// Running two's-complement sum of 64-bit terms; exact for any count of terms
// below 2^63.
struct WideSum {
    std::uint64_t high;
    std::uint64_t low;
};

void add_to_sum(WideSum& sum, std::int64_t term);
WideInteger sum_value(WideSum sum);

// The quotient of value by divisor (not 0), truncated toward zero, with the
// sign of the quotient. The magnitude's remainder goes to *remainder when
// that is not null.
WideInteger divide_wide(WideInteger value, std::int64_t divisor, std::uint64_t* remainder);

// A magnitude is below 2^128: at most 39 decimal digits.
inline constexpr std::size_t WIDE_DIGITS_MAX = 39;

// The decimal digits of value's magnitude, most significant first, without
// a sign or a terminator; returns their count (1 for zero).
std::size_t wide_decimal_digits(WideInteger value, char (&digits)[WIDE_DIGITS_MAX]);

// a - b; exact while both magnitudes are below 2^126.
WideInteger wide_difference(WideInteger a, WideInteger b);

// Whether a < b; exact while both magnitudes are below 2^126.
bool wide_less(WideInteger a, WideInteger b);

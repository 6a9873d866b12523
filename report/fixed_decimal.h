// Fixed-point text of a double that is the same on every platform and C
// runtime: the value's 17 significant digits (correctly rounded from its exact
// binary value) are taken first, and those digits are then rounded at the
// last printed decimal, half away from zero. So an exact 3.125 shows as 3.13
// and an exact 6.25 as 6.3 with one decimal.
#pragma once

#include <cstddef>

// Writes the text of `value` with `decimals` digits after the point (a '-'
// for a negative value or negative zero; "inf", "-inf", "nan" for those) to
// `out`, at most `capacity` bytes and no terminator. Returns the bytes written.
std::size_t write_fixed_decimal(double value, int decimals, char* out, std::size_t capacity);

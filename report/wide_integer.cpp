#include "report/wide_integer.h"

#include <bit>

WideInteger to_wide_integer(std::int64_t value)
{
    // Negate in unsigned arithmetic so INT64_MIN is no special case.
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    return value < 0 ? WideInteger{true, 0, ~bits + 1} : WideInteger{false, 0, bits};
}

void add_to_sum(WideSum& sum, std::int64_t term)
{
    const std::uint64_t low_term = static_cast<std::uint64_t>(term);
    const std::uint64_t high_term = term < 0 ? ~std::uint64_t{0} : 0;
    sum.low += low_term;
    sum.high += high_term + (sum.low < low_term ? 1 : 0);
}

namespace {

WideSum twos_complement(WideInteger value)
{
    if (!value.negative) {
        return {value.high, value.low};
    }
    const std::uint64_t low = ~value.low + 1;
    const std::uint64_t high = ~value.high + (low == 0 ? 1 : 0);
    return {high, low};
}

} // namespace

WideInteger sum_value(WideSum sum)
{
    if ((sum.high >> 63) == 0) {
        return {false, sum.high, sum.low};
    }
    // Two's-complement negation of the 128-bit value.
    const std::uint64_t low = ~sum.low + 1;
    const std::uint64_t high = ~sum.high + (low == 0 ? 1 : 0);
    return {true, high, low};
}

WideInteger divide_wide(WideInteger value, std::int64_t divisor, std::uint64_t* remainder)
{
    const std::uint64_t d = to_wide_integer(divisor).low;
    // Restoring binary long division, one bit of the magnitude at a time; the
    // partial remainder stays below d <= 2^63, so shifting it never loses a bit.
    std::uint64_t rest = 0;
    WideInteger quotient{false, 0, 0};
    // Leading zero bits of the magnitude leave the remainder 0 and add nothing
    // to the quotient: start at the highest set bit.
    const int top = value.high != 0 ? 64 + static_cast<int>(std::bit_width(value.high))
                                    : static_cast<int>(std::bit_width(value.low));
    for (int bit = top - 1; bit >= 0; --bit) {
        const std::uint64_t word = bit >= 64 ? value.high : value.low;
        rest = (rest << 1) | ((word >> (bit & 63)) & 1u);
        if (rest >= d) {
            rest -= d;
            if (bit >= 64) {
                quotient.high |= std::uint64_t{1} << (bit - 64);
            } else {
                quotient.low |= std::uint64_t{1} << bit;
            }
        }
    }
    if (remainder != nullptr) {
        *remainder = rest;
    }
    const bool is_zero = quotient.high == 0 && quotient.low == 0;
    quotient.negative = !is_zero && (value.negative != (divisor < 0));
    return quotient;
}

std::size_t wide_decimal_digits(WideInteger value, char (&digits)[WIDE_DIGITS_MAX])
{
    char reversed[WIDE_DIGITS_MAX];
    std::size_t count = 0;
    value.negative = false;
    // Wide division only while the value needs more than 32 bits: every count
    // and rating takes the 32-bit loop, one instruction per division on any
    // target, where 64-bit division would need a library helper on i686.
    while (value.high != 0 || value.low > UINT32_MAX) {
        std::uint64_t digit = 0;
        value = divide_wide(value, 10, &digit);
        reversed[count++] = static_cast<char>('0' + digit);
    }
    auto small = static_cast<std::uint32_t>(value.low);
    do {
        reversed[count++] = static_cast<char>('0' + small % 10);
        small /= 10;
    } while (small != 0);
    for (std::size_t i = 0; i < count; ++i) {
        digits[i] = reversed[count - 1 - i];
    }
    return count;
}

WideInteger wide_difference(WideInteger a, WideInteger b)
{
    const WideSum x = twos_complement(a);
    const WideSum y = twos_complement(b);
    return sum_value({x.high - y.high - (x.low < y.low ? 1 : 0), x.low - y.low});
}

bool wide_less(WideInteger a, WideInteger b)
{
    const WideInteger difference = wide_difference(b, a);
    return !difference.negative && (difference.high != 0 || difference.low != 0);
}

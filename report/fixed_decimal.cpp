#include "report/fixed_decimal.h"

#include <bit>
#include <cstdint>

#include "report/text_writer.h"

namespace {

// The fields of an IEEE double: 52 fraction bits below an 11-bit exponent
// biased by 1023. A normal value is (2^52 + fraction) * 2^(exponent - 1075).
constexpr int FRACTION_BITS = 52;
constexpr int EXPONENT_ALL_ONES = 0x7FF; // infinities and NaNs
constexpr int EXPONENT_BIAS = 1023;

// 1233 / 4096 is log10 2 (0.30103) rounded down: a binary magnitude times it
// estimates the decimal exponent.
constexpr int LOG10_2_NUMERATOR = 1233;
constexpr int LOG10_2_DENOMINATOR = 4096;

// The integer digits of the largest double, 1.8 * 10^308.
constexpr int MAX_INTEGER_DIGITS = 309;

// An unsigned integer of up to 1280 bits, least significant word first: room
// for 2^1074 and for 2^53 * 10^325, the extremes exact digit generation needs.
constexpr int BIG_WORDS = 40;

struct Big {
    std::uint32_t word[BIG_WORDS];
    int used; // words in use; word[used ...] are zero
};

Big big_from(std::uint64_t value)
{
    Big big{};
    big.word[0] = static_cast<std::uint32_t>(value);
    big.word[1] = static_cast<std::uint32_t>(value >> 32);
    big.used = big.word[1] != 0 ? 2 : 1;
    return big;
}

void multiply_small(Big& big, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (int i = 0; i < big.used; ++i) {
        const std::uint64_t product = std::uint64_t{big.word[i]} * factor + carry;
        big.word[i] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0 && big.used < BIG_WORDS) {
        big.word[big.used++] = static_cast<std::uint32_t>(carry);
    }
}

void shift_left(Big& big, int bits)
{
    const int words = bits / 32;
    const int rest = bits % 32;
    for (int i = big.used - 1 + words + 1; i >= 0; --i) {
        if (i >= BIG_WORDS) {
            continue;
        }
        const int from = i - words;
        const std::uint64_t high = from >= 0 && from < big.used ? big.word[from] : 0;
        const std::uint64_t low = from - 1 >= 0 && from - 1 < big.used ? big.word[from - 1] : 0;
        const std::uint64_t pair = (high << 32) | low;
        big.word[i] = static_cast<std::uint32_t>(pair >> (32 - rest));
    }
    big.used += words + 1;
    if (big.used > BIG_WORDS) {
        big.used = BIG_WORDS;
    }
    while (big.used > 1 && big.word[big.used - 1] == 0) {
        --big.used;
    }
}

int compare(const Big& a, const Big& b)
{
    const int used = a.used > b.used ? a.used : b.used;
    for (int i = used - 1; i >= 0; --i) {
        const std::uint32_t x = i < a.used ? a.word[i] : 0;
        const std::uint32_t y = i < b.used ? b.word[i] : 0;
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

// a -= b, for a >= b.
void subtract(Big& a, const Big& b)
{
    std::uint64_t borrow = 0;
    for (int i = 0; i < a.used; ++i) {
        const std::uint64_t y = (i < b.used ? b.word[i] : 0) + borrow;
        borrow = a.word[i] < y ? 1 : 0;
        a.word[i] = static_cast<std::uint32_t>((std::uint64_t{a.word[i]} + (borrow << 32)) - y);
    }
    while (a.used > 1 && a.word[a.used - 1] == 0) {
        --a.used;
    }
}

constexpr int SIGNIFICANT_DIGITS = 17;

// value = d[0].d[1]...d[16] * 10^exponent, with d[0] != 0.
struct Significant {
    unsigned char digit[SIGNIFICANT_DIGITS];
    int exponent;
};

// The 17 significant digits of mantissa * 2^binary_exponent (mantissa > 0),
// rounded to nearest from the exact value, ties to even.
Significant significant_digits(std::uint64_t mantissa, int binary_exponent)
{
    Big numerator = big_from(mantissa);
    Big denominator = big_from(1);
    if (binary_exponent >= 0) {
        shift_left(numerator, binary_exponent);
    } else {
        shift_left(denominator, -binary_exponent);
    }

    // Scale so that denominator <= numerator < 10 * denominator. The estimate
    // from the binary magnitude is within one of the decimal exponent.
    const int binary_magnitude = static_cast<int>(std::bit_width(mantissa)) - 1 + binary_exponent;
    int exponent = binary_magnitude >= 0
                       ? binary_magnitude * LOG10_2_NUMERATOR / LOG10_2_DENOMINATOR
                       : -((-binary_magnitude * LOG10_2_NUMERATOR + LOG10_2_DENOMINATOR - 1) /
                           LOG10_2_DENOMINATOR);
    for (int i = 0; i < (exponent >= 0 ? exponent : -exponent); ++i) {
        multiply_small(exponent >= 0 ? denominator : numerator, 10);
    }
    for (;;) {
        Big ten_times = denominator;
        multiply_small(ten_times, 10);
        if (compare(numerator, ten_times) >= 0) {
            denominator = ten_times;
            ++exponent;
        } else if (compare(numerator, denominator) < 0) {
            multiply_small(numerator, 10);
            --exponent;
        } else {
            break;
        }
    }

    Significant result{};
    result.exponent = exponent;
    for (int i = 0; i < SIGNIFICANT_DIGITS; ++i) {
        unsigned char digit = 0;
        while (compare(numerator, denominator) >= 0) {
            subtract(numerator, denominator);
            ++digit;
        }
        result.digit[i] = digit;
        multiply_small(numerator, 10);
    }
    // numerator is now ten times the remainder: compare it with 5 * denominator.
    multiply_small(denominator, 5);
    const int half = compare(numerator, denominator);
    if (half > 0 || (half == 0 && (result.digit[SIGNIFICANT_DIGITS - 1] & 1u) != 0)) {
        int i = SIGNIFICANT_DIGITS - 1;
        while (i >= 0 && result.digit[i] == 9) {
            result.digit[i--] = 0;
        }
        if (i >= 0) {
            ++result.digit[i];
        } else {
            result.digit[0] = 1;
            ++result.exponent;
        }
    }
    return result;
}

// The text straight from the value's exact binary fraction, for a few
// decimals and a magnitude in [2^-10, 2^31) (every rate the report shows):
// false when the value lies so near a half of its last decimal that its 17
// digits might round the other way, so the digits decide. Elsewhere the
// digits and the exact value round alike, since a half of the last decimal
// needs at most 14 significant digits here. No 64-bit division: the window
// links no runtime that has one.
bool write_from_binary(std::uint64_t fraction, int biased_exponent, int decimals,
                       TextWriter& writer)
{
    constexpr int FAST_DECIMALS_MAX = 3;
    constexpr std::uint32_t POWERS[] = {1, 10, 100, 1000};
    if (decimals > FAST_DECIMALS_MAX || biased_exponent < EXPONENT_BIAS - 10 ||
        biased_exponent >= EXPONENT_BIAS + 31) {
        return false;
    }
    // value = mantissa / 2^shift: its whole part below 2^31, and its
    // fraction's bits (fewer than 2^53) times 10^decimals below 2^63.
    const std::uint64_t mantissa = fraction | (std::uint64_t{1} << FRACTION_BITS);
    const int shift = EXPONENT_BIAS + FRACTION_BITS - biased_exponent;
    const std::uint64_t low_bits = (std::uint64_t{1} << shift) - 1;
    std::uint32_t whole = static_cast<std::uint32_t>(mantissa >> shift);
    const std::uint64_t scaled = (mantissa & low_bits) * POWERS[decimals];
    const std::uint64_t below = scaled & low_bits;
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    // A 17-digit text is within half its last digit of the value: under
    // mantissa * 10^decimals * 2^-50 in these units, with room to spare.
    const std::uint64_t doubt = ((mantissa * POWERS[decimals]) >> 50) + 1;
    if ((below > half ? below - half : half - below) <= doubt) {
        return false;
    }
    std::uint32_t part = static_cast<std::uint32_t>(scaled >> shift) + (below > half ? 1 : 0);
    if (part == POWERS[decimals]) {
        part = 0;
        ++whole;
    }
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (count > 0) {
        put(writer, digits[--count]);
    }
    if (decimals > 0) {
        put(writer, '.');
        for (int i = decimals - 1; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + part % 10);
            part /= 10;
        }
        for (int i = 0; i < decimals; ++i) {
            put(writer, digits[i]);
        }
    }
    return true;
}

} // namespace

std::size_t write_fixed_decimal(double value, int decimals, char* out, std::size_t capacity)
{
    TextWriter writer{out, out + capacity};
    // Compared by value: a clamp through references would make the
    // link-time optimiser emit the constant and then warn that it is gone.
    if (decimals < 0) {
        decimals = 0;
    } else if (decimals > FIXED_DECIMAL_MAX_DECIMALS) {
        decimals = FIXED_DECIMAL_MAX_DECIMALS;
    }

    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased_exponent = static_cast<int>((bits >> FRACTION_BITS) & EXPONENT_ALL_ONES);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << FRACTION_BITS) - 1);

    if (biased_exponent == EXPONENT_ALL_ONES) {
        put_text(writer, fraction != 0 ? "nan" : negative ? "-inf" : "inf");
        return static_cast<std::size_t>(writer.at - out);
    }
    if (negative) {
        put(writer, '-');
    }
    if (write_from_binary(fraction, biased_exponent, decimals, writer)) {
        return static_cast<std::size_t>(writer.at - out);
    }

    // fixed[i] is the digit at decimal position top - i; the last one is at
    // position -decimals.
    unsigned char fixed[MAX_INTEGER_DIGITS + FIXED_DECIMAL_MAX_DECIMALS] = {};
    int top = 0;
    bool carry_out = false;
    if (biased_exponent != 0 || fraction != 0) {
        const std::uint64_t mantissa =
            biased_exponent != 0 ? fraction | (std::uint64_t{1} << FRACTION_BITS) : fraction;
        // Subnormals share the smallest normal exponent.
        const int binary_exponent =
            (biased_exponent != 0 ? biased_exponent : 1) - (EXPONENT_BIAS + FRACTION_BITS);
        const Significant significant = significant_digits(mantissa, binary_exponent);

        top = significant.exponent > 0 ? significant.exponent : 0;
        const int count = top + decimals + 1;
        for (int i = 0; i < count; ++i) {
            const int j = significant.exponent - top + i;
            fixed[i] = j >= 0 && j < SIGNIFICANT_DIGITS ? significant.digit[j] : 0;
        }
        const int first_dropped = significant.exponent + decimals + 1;
        if (first_dropped >= 0 && first_dropped < SIGNIFICANT_DIGITS &&
            significant.digit[first_dropped] >= 5) {
            int i = count - 1;
            while (i >= 0 && fixed[i] == 9) {
                fixed[i--] = 0;
            }
            if (i >= 0) {
                ++fixed[i];
            } else {
                carry_out = true;
            }
        }
    }

    if (carry_out) {
        put(writer, '1');
    }
    for (int i = 0; i <= top; ++i) {
        put(writer, static_cast<char>('0' + fixed[i]));
    }
    if (decimals > 0) {
        put(writer, '.');
        for (int i = top + 1; i <= top + decimals; ++i) {
            put(writer, static_cast<char>('0' + fixed[i]));
        }
    }
    return static_cast<std::size_t>(writer.at - out);
}

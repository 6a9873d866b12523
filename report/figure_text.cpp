#include "report/figure_text.h"

#include <cstring>

#include "report/format_piece.h"
#include "report/report_text.h"

// x87 arithmetic keeps excess precision and would round the shares
// differently from every other build; the percentages need IEEE doubles.
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "build for 32-bit x86 with -msse2 -mfpmath=sse"
#endif
#if defined(_MSC_VER) && defined(_M_IX86) && (!defined(_M_IX86_FP) || _M_IX86_FP < 2)
#error "build for 32-bit x86 with /arch:SSE2"
#endif

double share_percent(std::int32_t numerator, std::int32_t total_battles)
{
    if (total_battles == 0) {
        return 0.0;
    }
    const float total = static_cast<float>(total_battles);
    return static_cast<double>(numerator) / static_cast<double>(total) * 100.0;
}

void write_rate(Rate rate, std::int64_t numerator, std::int64_t total_battles,
                char (&text)[NUMBER_TEXT_SIZE])
{
    const char* conversion = rate == Rate::win_rate ? WIN_RATE_CONVERSION : SHARE_CONVERSION;
    // share_percent's rule on the wider counts: the same for any 32-bit one.
    double percent = 0.0;
    if (total_battles != 0) {
        const float total = static_cast<float>(total_battles);
        percent = static_cast<double>(numerator) / static_cast<double>(total) * 100.0;
    }
    copy_piece(format_piece(conversion, percent), text, sizeof text);
}

namespace {

// A rate's text as a whole number of its last decimal ("-33.33": -3333,
// two decimals). The texts are write_rate's: a sign, digits, a point,
// digits.
struct ShownUnits {
    std::int64_t units;
    std::size_t decimals;
};

ShownUnits shown_units(const char (&text)[NUMBER_TEXT_SIZE])
{
    ShownUnits shown{0, 0};
    bool after_point = false;
    for (std::size_t at = text[0] == '-' ? 1 : 0; text[at] != '\0'; ++at) {
        if (text[at] == '.') {
            after_point = true;
            continue;
        }
        shown.units = shown.units * 10 + (text[at] - '0');
        shown.decimals += after_point ? 1 : 0;
    }
    shown.units = text[0] == '-' ? -shown.units : shown.units;
    return shown;
}

} // namespace

void write_rate_change(Rate rate, RateOf before, RateOf after, char (&text)[NUMBER_TEXT_SIZE])
{
    char before_text[NUMBER_TEXT_SIZE];
    write_rate(rate, before.numerator, before.total_battles, before_text);
    write_rate(rate, after.numerator, after.total_battles, text);
    const ShownUnits shown = shown_units(text);
    const std::int64_t change = shown.units - shown_units(before_text).units;
    if (change == 0) {
        text[0] = '0';
        text[1] = '\0';
        return;
    }
    std::uint64_t magnitude =
        change < 0 ? 0 - static_cast<std::uint64_t>(change) : static_cast<std::uint64_t>(change);
    // The digits from the last: the decimals, the point, at least one more.
    char reversed[NUMBER_TEXT_SIZE];
    std::size_t count = 0;
    for (std::size_t i = 0; i <= shown.decimals || magnitude > 0; ++i) {
        if (i == shown.decimals) {
            reversed[count++] = '.';
        }
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    std::size_t at = 0;
    text[at++] = change < 0 ? '-' : '+';
    while (count > 0) {
        text[at++] = reversed[--count];
    }
    text[at] = '\0';
}

namespace {

// The digits of a 32-bit magnitude at `out`, two a division, written from
// the end. Returns their count.
std::size_t put_small_digits(std::uint32_t small, char* out)
{
    static constexpr char PAIRS[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";
    char digits[10];
    std::size_t start = sizeof digits;
    while (small >= 100) {
        const std::size_t pair = 2 * std::size_t{small % 100};
        small /= 100;
        start -= 2;
        digits[start] = PAIRS[pair];
        digits[start + 1] = PAIRS[pair + 1];
    }
    if (small >= 10) {
        const std::size_t pair = 2 * std::size_t{small};
        start -= 2;
        digits[start] = PAIRS[pair];
        digits[start + 1] = PAIRS[pair + 1];
    } else {
        digits[--start] = static_cast<char>('0' + small);
    }
    std::memcpy(out, digits + start, sizeof digits - start);
    return sizeof digits - start;
}

} // namespace

// The digits straight into the text: a history writes a few dozen per
// snapshot, and a format's parsing and buffer would cost more than they do.
// Every count and rating of a file fits 32 bits.
std::size_t write_full_digits(WideInteger value, char (&text)[NUMBER_TEXT_SIZE])
{
    static_assert(NUMBER_TEXT_SIZE > WIDE_DIGITS_MAX + 1, "a sign, the digits, a terminator");
    std::size_t at = 0;
    if (value.negative) {
        text[at++] = '-';
    }
    if (value.high == 0 && value.low <= UINT32_MAX) {
        at += put_small_digits(static_cast<std::uint32_t>(value.low), text + at);
    } else {
        char digits[WIDE_DIGITS_MAX];
        const std::size_t count = wide_decimal_digits(value, digits);
        std::memcpy(text + at, digits, count);
        at += count;
    }
    text[at] = '\0';
    return at;
}

std::size_t write_full_digits(std::int64_t value, char (&text)[NUMBER_TEXT_SIZE])
{
    // In unsigned arithmetic, so INT64_MIN is no special case.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (magnitude > UINT32_MAX) {
        return write_full_digits(to_wide_integer(value), text);
    }
    std::size_t at = 0;
    if (value < 0) {
        text[at++] = '-';
    }
    at += put_small_digits(static_cast<std::uint32_t>(magnitude), text + at);
    text[at] = '\0';
    return at;
}

void write_signed_change(WideInteger change, char (&text)[NUMBER_TEXT_SIZE])
{
    const bool above_zero = !change.negative && (change.high != 0 || change.low != 0);
    copy_piece(format_piece(above_zero ? "+%d" : "%d", change), text, sizeof text);
}

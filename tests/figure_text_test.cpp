#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "report/figure_text.h"

namespace {

struct Case {
    const char* what;
    // Initialised as sign, high word, low word: {true, 1, 0} is minus 2^64.
    WideInteger value;
    const char* digits;
    const char* change;
};

// Zero is never negative in a WideInteger; the widest rows are past 64 bits.
const Case CASES[] = {
    {"zero", {false, 0, 0}, "0", "0"},
    {"one", {false, 0, 1}, "1", "+1"},
    {"minus one", {true, 0, 1}, "-1", "-1"},
    {"2^64: the low word zero, still above zero",
     {false, 1, 0},
     "18446744073709551616",
     "+18446744073709551616"},
    {"minus 2^64", {true, 1, 0}, "-18446744073709551616", "-18446744073709551616"},
    {"most negative 64-bit",
     {true, 0, std::uint64_t{1} << 63},
     "-9223372036854775808",
     "-9223372036854775808"},
    {"largest magnitude",
     {true, UINT64_MAX, UINT64_MAX},
     "-340282366920938463463374607431768211455",
     "-340282366920938463463374607431768211455"},
};

} // namespace

TEST(FigureText, FullDigitsAndSignedChanges)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        char text[NUMBER_TEXT_SIZE];
        write_full_digits(c.value, text);
        EXPECT_STREQ(text, c.digits);
        // Writes over the digits in the same buffer. Only a positive value differs between the two
        // texts: 1 gives "1" and then "+1".
        write_signed_change(c.value, text);
        EXPECT_STREQ(text, c.change);
    }
}

// A count's digits unwidened, on both sides of the 32-bit magnitude where
// the wide digits take over.
TEST(FigureText, CountsInFullDigits)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {-10, "-10"},
        {UINT32_MAX, "4294967295"},
        {-std::int64_t{UINT32_MAX}, "-4294967295"},
        {std::int64_t{UINT32_MAX} + 1, "4294967296"},
        {INT64_MIN, "-9223372036854775808"},
        {INT64_MAX, "9223372036854775807"},
    };
    for (const auto& [value, digits] : cases) {
        char text[NUMBER_TEXT_SIZE];
        EXPECT_EQ(write_full_digits(value, text), std::string(digits).size());
        EXPECT_STREQ(text, digits);
    }
}

TEST(FigureText, RatesAsTheReportRoundsThem)
{
    struct RateCase {
        Rate rate;
        std::int64_t numerator;
        std::int64_t total_battles;
        const char* text;
    };
    // A win rate has two decimals, a share one. Zero battles give 0.00 instead of a division by
    // zero.
    const RateCase cases[] = {
        {Rate::win_rate, 7, 12, "58.33"},
        {Rate::share, 48, 214, "22.4"},
        // Exact halves round away from zero: 1/8 = 12.5%, 1/16 = 6.25%.
        {Rate::share, 1, 8, "12.5"},
        {Rate::share, 1, 16, "6.3"},
        {Rate::win_rate, -1, 3, "-33.33"},
        {Rate::win_rate, 0, 0, "0.00"},
        {Rate::share, INT32_MAX, 1, "214748364700.0"},
        // A session's sums pass 32 bits and keep their value: 2^31 + 5 of
        // 2^32 + 10 battles, not a wrapped negative count.
        {Rate::win_rate, 2147483653, 4294967306, "50.00"},
        {Rate::win_rate, 3, 2147483652, "0.00"},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.text);
        char text[NUMBER_TEXT_SIZE];
        write_rate(c.rate, c.numerator, c.total_battles, text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(FigureText, RateChangesInTheShownDecimals)
{
    struct ChangeCase {
        Rate rate;
        RateOf before;
        RateOf after;
        const char* text;
    };
    // The change is taken between the two rounded texts, so that it agrees with what the reader
    // sees: 1/3 to -1/3 is 33.33 to -33.33, hence -66.66, although the exact change rounds to
    // -66.67. Equal rates give a bare "0" without sign or decimals, and {0, 0} counts as a rate of
    // zero.
    const ChangeCase cases[] = {
        {Rate::win_rate, {7, 12}, {8, 13}, "+3.21"},  // 58.33 to 61.54
        {Rate::win_rate, {8, 13}, {7, 12}, "-3.21"},  // and back
        {Rate::win_rate, {1, 2}, {2, 4}, "0"},        // other counts, the same rate
        {Rate::win_rate, {2, 3}, {2, 3}, "0"},        // no change at all
        {Rate::win_rate, {0, 0}, {1, 2000}, "+0.05"}, // below one: a leading zero
        {Rate::win_rate, {1, 3}, {-1, 3}, "-66.66"},  // 33.33 to -33.33
        {Rate::win_rate, {0, 1}, {INT32_MAX, 1}, "+214748364700.00"},
        {Rate::share, {48, 214}, {49, 214}, "+0.5"}, // 22.4 to 22.9: one decimal
        {Rate::share, {1, 16}, {1, 8}, "+6.2"},      // the shown 6.3 to 12.5, not 6.25
        {Rate::share, {10, 10}, {0, 10}, "-100.0"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.text);
        char text[NUMBER_TEXT_SIZE];
        write_rate_change(c.rate, c.before, c.after, text);
        EXPECT_STREQ(text, c.text);
    }
}

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "report/fixed_decimal.h"

namespace {

std::string fixed(double value, int decimals)
{
    char text[400];
    const std::size_t length = write_fixed_decimal(value, decimals, text, sizeof text);
    return std::string(text, length);
}

} // namespace

TEST(FixedDecimal, RoundsThe17DigitTextHalfAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {3.125, 2, "3.13"}, // exact tie: up, where a C runtime may print 3.12
        {6.25, 1, "6.3"},   // exact tie: up, not to even
        {-6.25, 1, "-6.3"}, // away from zero on the negative side too
        {0.125, 2, "0.13"},
        {58.333333333333336, 2, "58.33"},
        {25.0, 1, "25.0"},
        {99.996, 2, "100.00"}, // carry through every digit
        {9.96, 1, "10.0"},
        // Below the half in binary but a half in 17 digits: the 17 digits win.
        {0.105, 2, "0.11"},
        {1.45, 1, "1.5"},
        {10.35, 1, "10.4"},
        {0.0115, 3, "0.012"},
        {0.185, 2, "0.19"},
        // Below the half in 17 digits too: down.
        {2.675, 2, "2.67"}, // 2.6749999999999998
        {1.005, 2, "1.00"}, // 1.0049999999999999
        {0.005, 2, "0.01"},
        {0.0049, 2, "0.00"},
        {0.05, 1, "0.1"},
        {0.04999, 1, "0.0"},
        {1e-300, 2, "0.00"},
        {5e-324, 1, "0.0"}, // the smallest subnormal
        {214748364700.0, 2, "214748364700.00"},
        {-214748364800.0, 1, "-214748364800.0"},
        {123456789012.015625, 2, "123456789012.02"}, // 17 digits end in ...01562
        {1e22, 1, "10000000000000000000000.0"},
        {2.5, 0, "3"},
        {0.5, 0, "1"},
        {0.00048828125, 3, "0.000"},          // 2^-11: the smallest magnitudes
        {0.0009765625, 3, "0.001"},           // 2^-10
        {2147483647.996, 2, "2147483648.00"}, // a carry into 2^31, the shortcut's top
        {2147483648.3, 1, "2147483648.3"},    // 2^31 and above: the 17 digits alone
        {4294967295.995, 2, "4294967295.99"}, // 4294967295.9949999
        {4294967296.125, 2, "4294967296.13"}, // 2^32 and above
        {33.3349999, 2, "33.33"},
        {33.335000001, 2, "33.34"},
        {-58.335000001, 3, "-58.335"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fixed(c.value, c.decimals), c.text);
    }
}

TEST(FixedDecimal, ZerosAndValuesWithoutDigits)
{
    EXPECT_EQ(fixed(0.0, 2), "0.00");
    EXPECT_EQ(fixed(-0.0, 1), "-0.0");
    EXPECT_EQ(fixed(-0.001, 2), "-0.00");
    EXPECT_EQ(fixed(std::numeric_limits<double>::infinity(), 2), "inf");
    EXPECT_EQ(fixed(-std::numeric_limits<double>::infinity(), 2), "-inf");
    EXPECT_EQ(fixed(std::nan(""), 1), "nan");
}

TEST(FixedDecimal, TheLargestDoubleKeepsAll309Digits)
{
    const std::string text = fixed(std::numeric_limits<double>::max(), 1);
    ASSERT_EQ(text.size(), 311u);
    EXPECT_EQ(text.substr(0, 17), "17976931348623157");
    EXPECT_EQ(text.substr(17), std::string(292, '0') + ".0");
}

TEST(FixedDecimal, TheLongestTextHasTheMaximumLength)
{
    // The most negative double, asking for more decimals than are written.
    const std::string text =
        fixed(-std::numeric_limits<double>::max(), FIXED_DECIMAL_MAX_DECIMALS + 5);
    EXPECT_EQ(text.size(), FIXED_DECIMAL_MAX_LENGTH);
    EXPECT_EQ(text.substr(0, 18), "-17976931348623157");
    EXPECT_EQ(text.substr(310), "." + std::string(FIXED_DECIMAL_MAX_DECIMALS, '0'));
}

TEST(FixedDecimal, NeverWritesPastItsCapacity)
{
    char text[8];
    text[5] = 'X';
    EXPECT_EQ(write_fixed_decimal(123456.75, 2, text, 5), 5u);
    EXPECT_EQ(std::string(text, 5), "12345");
    EXPECT_EQ(text[5], 'X');
}

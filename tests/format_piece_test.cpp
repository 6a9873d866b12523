/*
 * Checks a small printf-like formatter that writes each piece into one shared buffer. The tests go
 * through a helper that copies the piece out at once, except the last, which looks at the sharing
 * itself. Bad formats, absent values and oversized output must all still give a terminated text of
 * the reported length.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "report/format_piece.h"

namespace {

template <typename... Values> std::string formatted(const char* format, Values... values)
{
    // The piece is checked and copied before the next call can overwrite it. Equal lengths show
    // that the terminator stands right after the text and that no zero byte lies inside it.
    const ReportPiece piece = format_piece(format, values...);
    EXPECT_EQ(std::string(piece.text).size(), piece.length);
    return std::string(piece.text, piece.length);
}

constexpr std::int32_t INT32_LOWEST = std::numeric_limits<std::int32_t>::min();

} // namespace

TEST(FormatPiece, IntegerConversions)
{
    struct Case {
        const char* format;
        std::int32_t value;
        const char* text;
    };
    // The width is a minimum and never cuts digits. Zero padding goes between the sign and the
    // digits.
    const Case cases[] = {
        {"%d", 0, "0"},
        {"%d", -17, "-17"},
        {"%d", INT32_LOWEST, "-2147483648"},
        {"%d", 2147483647, "2147483647"},
        {"%4d", 7, "   7"},
        {"%4d", -5, "  -5"},
        {"%4d", 12345, "12345"}, // wider than the field: shown whole
        {"%04d", 987, "0987"},
        {"%04d", 1500, "1500"},
        {"%04d", -5, "-005"}, // the sign takes one of the four places
        {"%04d", 10000, "10000"},
        {"%04d", INT32_LOWEST, "-2147483648"},
        {"RP:%04d!", 42, "RP:0042!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatted(c.format, c.value), c.text);
    }
}

TEST(FormatPiece, WideIntegersPrintAllTheirDigits)
{
    EXPECT_EQ(formatted("%04d", WideInteger{false, 2, 0}), "36893488147419103232"); // 2^65
    // The low word alone is 2^63, which does not fit a signed 64-bit integer as a positive number,
    // so the sign has to stay apart from the magnitude.
    EXPECT_EQ(formatted("%04d", WideInteger{true, 0, 9223372036854775808u}),
              "-9223372036854775808");
    EXPECT_EQ(formatted("%04d", WideInteger{false, 0, 7}), "0007");
}

TEST(FormatPiece, RealsTextsAndPercent)
{
    EXPECT_EQ(formatted("%.2f%%", 58.333333333333336), "58.33%");
    EXPECT_EQ(formatted(" (%.1f%%)", 25.0), " (25.0%)");
    EXPECT_EQ(formatted("[%s]", "ab"), "[ab]");
    EXPECT_EQ(formatted("%d-%s-%.1f", 1, "x", 0.05), "1-x-0.1");
    EXPECT_EQ(formatted("100%%"), "100%");
}

TEST(FormatPiece, MissingOrMismatchedValuesShowNothing)
{
    // A known conversion without a fitting value is dropped, while an unknown one or a lone
    // percent sign at the end is copied as it stands.
    EXPECT_EQ(formatted("a%db"), "ab");
    EXPECT_EQ(formatted("a%db", 1.5), "ab");
    EXPECT_EQ(formatted("a%sb", 3), "ab");
    EXPECT_EQ(formatted("a%qb", 3), "a%qb");
    EXPECT_EQ(formatted("50%"), "50%");
}

TEST(FormatPiece, NeverPassesTheSharedBuffer)
{
    const std::string long_text(2000, 'x');
    const std::string text = formatted("%s", long_text.c_str());
    EXPECT_EQ(text, std::string(PIECE_BUFFER_SIZE - 1, 'x'));
    // The width is far too large for an int, so reading it must not overflow; the padding then
    // stops at the buffer's end, one byte short for the terminator.
    EXPECT_EQ(formatted("%999999999999999999999d", 5).size(), PIECE_BUFFER_SIZE - 1);
    EXPECT_EQ(formatted("%.99999f%.99999f", 1e300, -1e300).size(), PIECE_BUFFER_SIZE - 1);
    const std::string many_values =
        formatted("%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d"
                  "%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d",
                  INT32_LOWEST, INT32_LOWEST, INT32_LOWEST, INT32_LOWEST, INT32_LOWEST,
                  INT32_LOWEST, INT32_LOWEST, INT32_LOWEST);
    // Eight values of 11 characters each; the conversions left over add nothing.
    EXPECT_EQ(many_values.size(), 8u * 11u);
}

TEST(FormatPiece, EachCallReplacesThePreviousPiece)
{
    const ReportPiece first = format_piece("first %d", 1);
    const ReportPiece second = format_piece("2nd");
    // After the second call the first piece's text reads "2nd" while its length is still 7.
    EXPECT_EQ(first.text, second.text); // one shared buffer
    EXPECT_STREQ(second.text, "2nd");
}

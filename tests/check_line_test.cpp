/*
 * Checks the one-line verdict on a rating file: its wording and figures in both languages, its
 * answer to unknown reasons, and how it is cut to fit a small buffer. Buffers are filled with 'x'
 * beforehand where a test must tell what the writer stored from what was there already.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "report/check_line.h"

namespace {

// Also checks on each call that the returned length leaves out the terminator and matches the
// text.
std::string line_of(const RatingCheck& check, Language language)
{
    char line[CHECK_LINE_SIZE];
    const std::size_t length = write_check_line(check, language, line, sizeof line);
    EXPECT_EQ(length, std::strlen(line));
    return line;
}

} // namespace

TEST(CheckLine, EachReasonWithItsFiguresInBothLanguages)
{
    struct Case {
        RatingCheck check;
        const char* english;
        const char* japanese;
    };
    // The first figure is what the file holds and the second what was expected or computed; a
    // valid check prints neither. The negative size word must keep its sign, while 4294967295
    // (2^32 - 1) must not turn into -1.
    const Case cases[] = {
        {{RatingCheckReason::valid, 0, 0}, "valid", "有効"},
        {{RatingCheckReason::short_file, 1395, 1396},
         "the file is shorter than 1396 bytes (length 1395, needed 1396)",
         "ファイルが1396バイトより短い (長さ 1395、必要な長さ 1396)"},
        {{RatingCheckReason::wrong_size_word, -1396, 1396},
         "the size word is wrong (found -1396, expected 1396)",
         "サイズの値が正しくない (記録値 -1396、正しい値 1396)"},
        {{RatingCheckReason::byte_sum_mismatch, 4700, 4676},
         "the byte sum does not match (stored 4700, computed 4676)",
         "バイト合計が一致しない (記録値 4700、計算値 4676)"},
        {{RatingCheckReason::check_value_mismatch, 4294967295, 0},
         "the check value does not match (stored 4294967295, computed 0)",
         "チェック値が一致しない (記録値 4294967295、計算値 0)"},
    };
    // A reason added to the enumeration's count without a row here stops the build.
    static_assert(std::size(cases) == RATING_CHECK_REASON_COUNT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(line_of(c.check, Language::english), c.english);
        EXPECT_EQ(line_of(c.check, Language::japanese), c.japanese);
        // A language past the last speaks English.
        EXPECT_EQ(line_of(c.check, static_cast<Language>(LANGUAGE_COUNT)), c.english);
    }
    // Any 64-bit figure fits.
    EXPECT_EQ(
        line_of({RatingCheckReason::byte_sum_mismatch, INT64_MIN, INT64_MAX}, Language::japanese),
        "バイト合計が一致しない (記録値 -9223372036854775808、計算値 9223372036854775807)");
}

TEST(CheckLine, AnUnknownReasonGivesNothing)
{
    // 5 equals RATING_CHECK_REASON_COUNT, as the five rows above establish.
    for (const unsigned reason : {5u, 9u, 255u}) {
        SCOPED_TRACE(reason);
        const RatingCheck check{static_cast<RatingCheckReason>(reason), 1, 2};
        char line[CHECK_LINE_SIZE];
        std::memset(line, 'x', sizeof line);
        EXPECT_EQ(write_check_line(check, Language::japanese, line, sizeof line), 0u);
        EXPECT_STREQ(line, "");
        EXPECT_STREQ(check_reason_code(check.reason), "");
        // EXPECT_STREQ tells a null pointer from an empty string, so both lookups must return a
        // real empty string.
        EXPECT_STREQ(check_reason_text(check.reason, Language::english), "");
    }
}

TEST(CheckLine, ASmallBufferGetsWholeCharactersOnly)
{
    const RatingCheck check{RatingCheckReason::byte_sum_mismatch, 1, 2};
    // "バイト" is three characters of three bytes each.
    struct Case {
        std::size_t capacity;
        const char* line;
    };
    // One byte of the capacity goes to the terminator. Capacity 9 leaves 8 bytes, room for two
    // characters (6 bytes) but not a third; 10 leaves exactly 9 for all three. At 11 the spare
    // byte cannot hold the next character, so it stays unused.
    const Case cases[] = {
        {1, ""}, {3, ""}, {4, "バ"}, {9, "バイ"}, {10, "バイト"}, {11, "バイト"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char line[16];
        std::memset(line, 'x', sizeof line);
        EXPECT_EQ(write_check_line(check, Language::japanese, line, c.capacity),
                  std::strlen(c.line));
        EXPECT_STREQ(line, c.line);
        // Nothing past the capacity is touched.
        EXPECT_EQ(line[c.capacity], 'x');
    }
    char untouched = 'x';
    // With capacity 0 there is no room even for a terminator, so the buffer must stay as it was.
    EXPECT_EQ(write_check_line(check, Language::english, &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'x');
}

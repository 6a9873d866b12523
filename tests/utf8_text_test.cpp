#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cp932.h"
#include "report/roster_utf8.h"
#include "report/utf8_text.h"

namespace {

// The code points `bytes` read as, one next_utf8 step at a time.
std::vector<std::uint32_t> code_points(const std::string& bytes)
{
    std::vector<std::uint32_t> points;
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        const Utf8Char c = next_utf8(at, left);
        EXPECT_GE(c.length, 1u);
        EXPECT_LE(c.length, left);
        if (!c.valid) {
            EXPECT_EQ(c.code_point, REPLACEMENT_CHARACTER);
        }
        points.push_back(c.code_point);
        at += c.length;
        left -= c.length;
    }
    return points;
}

constexpr std::uint32_t BAD = REPLACEMENT_CHARACTER;

} // namespace

// Each row as Python's bytes.decode("utf-8", "replace") and a browser's
// TextDecoder read it: one replacement per maximal bad subpart.
TEST(Utf8Text, ReadsValidTextAndReplacesEachBadPart)
{
    struct Row {
        const char* what;
        std::string bytes;
        std::vector<std::uint32_t> expected;
        bool valid;
    };
    const Row rows[] = {
        {"ASCII", "a,b", {'a', ',', 'b'}, true},
        {"each form's least and greatest",
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF},
         true},
        {"the roster's kana", "\xE3\x83\xB4\xE3\x82\xA7", {0x30F4, 0x30A7}, true},
        {"code page 932 bytes: stray continuations", "\x93\xBC", {BAD, BAD}, false},
        {"a lead cut by ASCII is one replacement",
         "\xE3\x81"
         "A",
         {BAD, 'A'},
         false},
        {"a lead cut by the end", "\xF0\x9F\x98", {BAD}, false},
        {"overlong two bytes", "\xC0\xAF", {BAD, BAD}, false},
        {"overlong three bytes", "\xE0\x80\x80", {BAD, BAD, BAD}, false},
        {"a surrogate", "\xED\xA0\x80", {BAD, BAD, BAD}, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {BAD, BAD, BAD, BAD}, false},
        {"five-byte form", "\xF8\x88\x80\x80\x80", {BAD, BAD, BAD, BAD, BAD}, false},
        {"valid then a bad byte", "\xF0\x9F\x98\x80\xFF", {0x1F600, BAD}, false},
        {"a lead cut by another lead", "\xC3\xE3\x81\x82", {BAD, 0x3042}, false},
        {"U+FFFD itself is valid", "\xEF\xBF\xBD", {0xFFFD}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(code_points(row.bytes), row.expected);
        EXPECT_EQ(is_valid_utf8(reinterpret_cast<const unsigned char*>(row.bytes.data()),
                                row.bytes.size()),
                  row.valid);
    }
}

TEST(Utf8Text, EncodesEveryScalarValueSoItReadsBack)
{
    for (std::uint32_t point = 0; point <= 0x10FFFF; ++point) {
        unsigned char bytes[4];
        const std::size_t length = encode_utf8(point, bytes);
        const Utf8Char c = next_utf8(bytes, length);
        const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
        ASSERT_EQ(c.code_point, surrogate ? BAD : point) << point;
        ASSERT_TRUE(c.valid);
        ASSERT_EQ(c.length, length);
    }
    unsigned char bytes[4];
    EXPECT_EQ(encode_utf8(0x110000, bytes), 3u);
    EXPECT_EQ(next_utf8(bytes, 3).code_point, BAD);
}

// The roster spells each name twice; the system's code page 932 tables
// (iconv natively, Windows' under Wine) must turn one into the other.
TEST(Utf8Text, RosterNamesAgreeWithTheirCodePage932Bytes)
{
    for (std::size_t k = 0; k < ROSTER_SIZE; ++k) {
        SCOPED_TRACE(k);
        const std::string utf8 = utf8_name(k);
        EXPECT_TRUE(
            is_valid_utf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size()));
        EXPECT_EQ(cp932_from_utf8(utf8), std::string(ROSTER[k].name));
        EXPECT_FALSE(utf8.empty());
    }
    EXPECT_STREQ(utf8_name(ROSTER_SIZE), "");
}

// Each text cut to each capacity: whole characters only, never past the
// buffer, and the whole text once it fits.
TEST(Utf8Text, CopiesCutBeforeTheCharacterThatDoesNotFit)
{
    struct Case {
        const char* text;
        std::size_t capacity;
        const char* copied;
    };
    const Case cases[] = {
        {"abc", 0, nullptr}, // nothing written
        {"abc", 1, ""},
        {"abc", 3, "ab"},
        {"abc", 4, "abc"},
        {"a\xC3\xA9", 2, "a"}, // a two-byte é cut after its first byte
        {"a\xC3\xA9", 3, "a"}, // é fits whole only with room for the terminator
        {"a\xC3\xA9", 4, "a\xC3\xA9"},
        {"\xE5\x8B\x9D\xE3\x81\xA1", 4, "\xE5\x8B\x9D"}, // 勝ち: the first character only
        {"\xE5\x8B\x9D\xE3\x81\xA1", 6, "\xE5\x8B\x9D"},
        {"\xF0\x9F\x98\x80!", 4, ""}, // a four-byte character that does not fit
        {"\xF0\x9F\x98\x80!", 5, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.capacity));
        char out[8] = "#######";
        const std::size_t length =
            copy_whole_characters(c.text, text_length(c.text), out, c.capacity);
        if (c.copied == nullptr) {
            EXPECT_EQ(length, 0u);
            EXPECT_EQ(out[0], '#');
            continue;
        }
        EXPECT_STREQ(out, c.copied);
        EXPECT_EQ(length, text_length(c.copied));
        EXPECT_EQ(out[c.capacity], '#'); // nothing past the buffer
    }
    EXPECT_EQ(text_length(""), 0u);
    EXPECT_EQ(text_length("\xE5\x8B\x9D!"), 4u);
}

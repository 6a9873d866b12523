/*
 * Tests the check that names the first fault in a rating file and gives two figures for it, what
 * was found and what was expected. One list of damaged and intact files serves two tests: the
 * first compares the reason and figures, the second makes sure that the loader accepts exactly the
 * files the check calls valid. The order of the checks is length, size word, byte sum, check
 * value. The last test covers the codes, texts and printed line for each reason.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fixtures.h"
#include "rating/integrity.h"
#include "rating/load_rating_image.h"
#include "rating/rating_check.h"
#include "report/check_line.h"

namespace {

RatingImage played_image()
{
    // Byte 700 has to stay 0 in this image, because a case below sets it and counts on the
    // difference.
    RatingImage image = default_rating_image();
    image.header.total_battles = 12;
    image.header.total_wins = 7;
    image.characters[2] = {1532, 3, 2, 0, 1, {}};
    return sealed(image);
}

std::uint32_t word_at(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    // Copied bytewise, since the offset into the vector need not suit a direct read through an
    // integer pointer. The caller must leave four bytes from the offset on.
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    return word;
}

struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    RatingCheck expected;
};

// One file for each way of being refused, and two that pass.
std::vector<Case> check_cases()
{
    const std::vector<unsigned char> good = bytes_of(played_image());
    // Each integrity word lies right behind the bytes it covers, so the length of the span is also
    // the word's offset.
    const std::uint32_t sum = word_at(good, BYTE_SUM_SPAN);
    const std::uint32_t check = word_at(good, CHECK_VALUE_SPAN);
    std::vector<Case> cases;
    cases.push_back({"valid", good, {RatingCheckReason::valid, 0, 0}});
    std::vector<unsigned char> longer = good;
    longer.resize(5000, 0xAB);
    cases.push_back({"valid, longer file", longer, {RatingCheckReason::valid, 0, 0}});

    // For a short file the figures are byte counts: what the file has and the 1396 it needs.
    cases.push_back({"empty", {}, {RatingCheckReason::short_file, 0, 1396}});
    cases.push_back({"one byte short",
                     {good.begin(), good.end() - 1},
                     {RatingCheckReason::short_file, 1395, 1396}});

    RatingImage size_1397 = played_image();
    size_1397.header.image_size = 1397;
    cases.push_back({"size word 1397, sums remade",
                     bytes_of(with_integrity_words(size_1397)),
                     {RatingCheckReason::wrong_size_word, 1397, 1396}});
    // The figures must hold this -1 as well as full unsigned 32-bit words further down, so a
    // 32-bit type would not do for them.
    RatingImage size_negative = played_image();
    size_negative.header.image_size = -1;
    cases.push_back({"size word all ones: shown as the signed field",
                     bytes_of(with_integrity_words(size_negative)),
                     {RatingCheckReason::wrong_size_word, -1, 1396}});
    cases.push_back({"the default image: size word 0",
                     bytes_of(default_rating_image()),
                     {RatingCheckReason::wrong_size_word, 0, 1396}});

    // Found is the word stored in the file, expected the sum worked out from its bytes. The stored
    // word stays as it was, while the real sum grows by 16 as byte 700 goes from 0 to 0x10.
    Case flipped{"byte 700 up by 0x10", good, {RatingCheckReason::byte_sum_mismatch, sum, 0}};
    flipped.bytes[700] = 0x10; // was 0
    flipped.expected.expected = sum + 0x10;
    cases.push_back(flipped);
    Case bad_sum{
        "byte sum word up by one", good, {RatingCheckReason::byte_sum_mismatch, sum + 1, sum}};
    // This equals sum + 1 only while the low byte is below 0xFF, since nothing carries into the
    // next byte. Keep that in mind when changing played_image.
    bad_sum.bytes[BYTE_SUM_SPAN] = static_cast<unsigned char>(bad_sum.bytes[BYTE_SUM_SPAN] + 1);
    cases.push_back(bad_sum);
    Case all_broken{"size word, sums and check all wrong: the size word first",
                    good,
                    {RatingCheckReason::wrong_size_word, 1396 - 256, 1396}};
    // 1396 is 0x0574, so flipping the lowest bit of its second byte gives 0x0474, or 1140, the
    // 1396 - 256 expected above.
    all_broken.bytes[1] ^= 0x01;
    all_broken.bytes[BYTE_SUM_SPAN + 2] ^= 0x40;
    all_broken.bytes[CHECK_VALUE_SPAN] ^= 0x01;
    cases.push_back(all_broken);

    Case bad_check{"check value top bit flipped",
                   good,
                   {RatingCheckReason::check_value_mismatch, check ^ 0x80000000u, check}};
    // The word is stored lowest byte first, so its top bit sits in the fourth byte.
    bad_check.bytes[CHECK_VALUE_SPAN + 3] ^= 0x80;
    cases.push_back(bad_check);
    Case crc{"published CRC-32 instead of the check value", good, {}};
    const std::uint32_t published = published_crc32(good.data(), CHECK_VALUE_SPAN);
    std::memcpy(crc.bytes.data() + CHECK_VALUE_SPAN, &published, 4);
    crc.expected = {RatingCheckReason::check_value_mismatch, published, check};
    cases.push_back(crc);
    return cases;
}

} // namespace

TEST(CheckRatingBytes, FirstFailingCheckWithItsFigures)
{
    for (const Case& c : check_cases()) {
        SCOPED_TRACE(c.what);
        const RatingCheck result = check_rating_bytes(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(result.reason, c.expected.reason);
        EXPECT_EQ(result.found, c.expected.found);
        EXPECT_EQ(result.expected, c.expected.expected);
    }
}

TEST(CheckRatingBytes, TheLoaderAcceptsExactlyTheValidOnes)
{
    for (const Case& c : check_cases()) {
        SCOPED_TRACE(c.what);
        const RatingImage image = rating_image_from_bytes(c.bytes.data(), c.bytes.size());
        // The longer file also has to give played_image, so its extra bytes must leave no trace.
        const RatingImage wanted =
            c.expected.reason == RatingCheckReason::valid ? played_image() : default_rating_image();
        EXPECT_EQ(std::memcmp(&image, &wanted, sizeof image), 0);
    }
}

TEST(RatingCheckWords, EveryReasonHasItsWordsInBothLanguages)
{
    const RatingCheckReason reasons[] = {
        RatingCheckReason::valid, RatingCheckReason::short_file, RatingCheckReason::wrong_size_word,
        RatingCheckReason::byte_sum_mismatch, RatingCheckReason::check_value_mismatch};
    // Stops the build when a reason is added but not listed here, which would leave its words
    // untested.
    static_assert(std::size(reasons) == RATING_CHECK_REASON_COUNT);
    std::set<std::string> codes;
    for (const RatingCheckReason reason : reasons) {
        codes.insert(check_reason_code(reason));
    }
    // A set drops duplicates, so a full count means that no two reasons share a code; the texts
    // are checked the same way for each language.
    EXPECT_EQ(codes.size(), RATING_CHECK_REASON_COUNT);
    for (const Language language : {Language::english, Language::japanese}) {
        std::set<std::string> texts;
        for (const RatingCheckReason reason : reasons) {
            SCOPED_TRACE(static_cast<int>(reason));
            texts.insert(check_reason_text(reason, language));
            // A refused file's line names its two figures after what happened.
            const RatingCheck check{reason, 11, 22};
            char line[CHECK_LINE_SIZE];
            write_check_line(check, language, line, sizeof line);
            const bool has_figures = reason != RatingCheckReason::valid;
            EXPECT_EQ(std::string(line).find(" 11") != std::string::npos, has_figures) << line;
            EXPECT_EQ(std::string(line).find(" 22)") != std::string::npos, has_figures) << line;
            // Searching backwards from position 0 can match only at the start, so the line must
            // begin with the reason's text.
            EXPECT_EQ(std::string(line).rfind(check_reason_text(reason, language), 0), 0u) << line;
        }
        EXPECT_EQ(texts.size(), RATING_CHECK_REASON_COUNT);
    }
    EXPECT_STREQ(check_reason_code(RatingCheckReason::byte_sum_mismatch), "byte_sum_mismatch");
    EXPECT_STREQ(check_reason_text(RatingCheckReason::valid, Language::english), "valid");
    EXPECT_STREQ(check_reason_text(RatingCheckReason::byte_sum_mismatch, Language::japanese),
                 "バイト合計が一致しない");
    // An unknown reason gives nothing, never another reason's words.
    EXPECT_STREQ(check_reason_code(static_cast<RatingCheckReason>(9)), "");
    EXPECT_STREQ(check_reason_text(static_cast<RatingCheckReason>(9), Language::japanese), "");
}

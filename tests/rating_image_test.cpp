#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures.h"
#include "rating/check_table.h"
#include "rating/integrity.h"
#include "rating/rating_image.h"

namespace {

// The check value's rule worked out bit by bit, with no table: the entry for
// index n is n shifted right eight times, XORed with 0xEDB88320 after each
// shift that drops a one bit.
std::uint32_t check_value_bit_by_bit(const unsigned char* bytes, std::size_t count)
{
    constexpr std::uint32_t fixed_term = 0x002D02EFu; // entry 255 shifted right by 8
    std::uint32_t r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t w = (r ^ bytes[i]) & 0xFFu;
        for (int bit = 0; bit < 8; ++bit) {
            w = (w & 1u) != 0 ? (w >> 1) ^ 0xEDB88320u : w >> 1;
        }
        r = w ^ fixed_term;
    }
    return ~r;
}

} // namespace

TEST(DefaultRatingImage, IsZeroButForTheBaseRatingOfEveryRecord)
{
    const RatingImage image = default_rating_image();
    std::vector<unsigned char> expected(RATING_IMAGE_SIZE, 0);
    for (std::size_t k = 0; k < CHARACTER_COUNT; ++k) {
        const std::size_t offset = 28 + 68 * k;
        expected[offset] = 1500 & 0xFF;   // 0xDC
        expected[offset + 1] = 1500 >> 8; // 0x05
    }
    EXPECT_EQ(bytes_of(image), expected);
}

TEST(CheckTable, IsTheReflectedCrc32Table)
{
    EXPECT_EQ(CHECK_TABLE[0], 0x00000000u);
    EXPECT_EQ(CHECK_TABLE[1], 0x77073096u);
    EXPECT_EQ(CHECK_TABLE[128], 0xEDB88320u);
    EXPECT_EQ(CHECK_TABLE[255], 0x2D02EF8Du);
}

TEST(RatingCheckValue, WorkedExampleDiffersFromThePublishedCrc32)
{
    const unsigned char abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(rating_check_value(abc, 3), 0x4ED91434u);
    EXPECT_EQ(published_crc32(abc, 3), 0x352441C2u);
}

TEST(RatingCheckValue, CoversExactlyTheFirst1392Bytes)
{
    std::vector<unsigned char> bytes(RATING_IMAGE_SIZE, 0x5A);
    const std::uint32_t value = rating_check_value(bytes.data());
    EXPECT_EQ(value, rating_check_value(bytes.data(), CHECK_VALUE_SPAN));
    bytes[1392] ^= 0xFF; // the check value word itself is not covered
    EXPECT_EQ(rating_check_value(bytes.data()), value);
    bytes[1391] ^= 0x01;
    EXPECT_NE(rating_check_value(bytes.data()), value);
}

// Each step replaces the whole register with a table entry, so only the last
// step's entry reaches the result in full (earlier ones pass on their low
// byte alone). The 256 values of the last byte select each entry there once.
TEST(RatingCheckValue, EveryLastByteMatchesTheRuleWorkedBitByBit)
{
    const unsigned char abc[] = {'a', 'b', 'c'};
    ASSERT_EQ(check_value_bit_by_bit(abc, 3), 0x4ED91434u); // the reference itself
    std::vector<unsigned char> bytes = bytes_of(sealed(default_rating_image()));
    for (unsigned last = 0; last < 256; ++last) {
        bytes[CHECK_VALUE_SPAN - 1] = static_cast<unsigned char>(last);
        EXPECT_EQ(rating_check_value(bytes.data()),
                  check_value_bit_by_bit(bytes.data(), CHECK_VALUE_SPAN))
            << "last byte " << last;
    }
}

TEST(ByteSum, AddsBytesAsUnsignedValues)
{
    const unsigned char bytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    EXPECT_EQ(byte_sum(bytes, 5), 0u + 1 + 127 + 128 + 255);
    EXPECT_EQ(byte_sum(bytes, 0), 0u);
    const std::vector<unsigned char> all_ones(BYTE_SUM_SPAN, 0xFF);
    EXPECT_EQ(byte_sum(all_ones.data(), all_ones.size()), 353940u); // the largest possible sum
}

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures.h"
#include "rating/check_table.h"
#include "rating/integrity.h"
#include "rating/rating_image.h"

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

TEST(ByteSum, AddsBytesAsUnsignedValues)
{
    const unsigned char bytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    EXPECT_EQ(byte_sum(bytes, 5), 0u + 1 + 127 + 128 + 255);
    EXPECT_EQ(byte_sum(bytes, 0), 0u);
    const std::vector<unsigned char> all_ones(BYTE_SUM_SPAN, 0xFF);
    EXPECT_EQ(byte_sum(all_ones.data(), all_ones.size()), 353940u); // the largest possible sum
}

/*
 * Builds rating images that differ from the default in chosen slots, runs average_rating on them
 * and compares the decimal text of the result with the expected figure. Comparing text lets the
 * same helper serve results that fit in 64 bits and one that does not. The cases cover the
 * weighting, which slots count, truncation, a zero battle sum and sums near the limits of the
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "report/average_rating.h"
#include "report/format_piece.h"

namespace {

struct Slot {
    std::size_t index;
    std::int32_t rating;
    std::int32_t battles;
};

// Sets rating and battles alone: the header, the other counts and the unlisted slots keep their
// defaults, and the image is not sealed again.
RatingImage image_with(std::initializer_list<Slot> slots)
{
    RatingImage image = default_rating_image();
    for (const Slot& slot : slots) {
        image.characters[slot.index].rating = slot.rating;
        image.characters[slot.index].battles = slot.battles;
    }
    return image;
}

std::string shown(WideInteger value)
{
    return format_piece("%d", value).text;
}

// LOWEST squared is 2^62 and HIGHEST squared is 2^62 - 2^32 + 1, so a few such products already
// pass 2^63.
constexpr std::int32_t LOWEST = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t HIGHEST = std::numeric_limits<std::int32_t>::max();

} // namespace

TEST(AverageRating, WeightsRatingsByBattlesOverSlotsZeroToNine)
{
    struct Case {
        const char* what;
        RatingImage image;
        std::int64_t average;
    };
    // The weighted case is (1600 * 3 + 1400 * 1) / 4 = 1550; the negative one is -7 / 2 = -3.5,
    // cut to -3. In the last case the battles sum to -5 and the products to 10 * 2^62 - 5 * 2^32 +
    // 5, which gives -(2^63 - 2^32 + 1).
    const Case cases[] = {
        {"default image", default_rating_image(), 1500},
        {"weighted", image_with({{0, 1600, 3}, {9, 1400, 1}}), 1550},
        {"truncated toward zero", image_with({{0, 1501, 2}, {1, 1500, 1}}), 1500},
        {"negative truncated toward zero", image_with({{0, -7, 1}, {1, 0, 1}}), -3},
        {"slot 11 alone counts for nothing", image_with({{11, 2000, 50}}), 1500},
        {"slots 10 to 19 are outside",
         image_with({{0, 1600, 1}, {10, 9000, 9}, {11, 9000, 9}, {19, 9000, 9}}), 1600},
        {"battles cancelling to zero", image_with({{0, 1800, 5}, {1, 1200, -5}}), 1500},
        {"sum past 32 bits", image_with({{0, 1600, 2000000}, {1, 1500, 1000000}}), 1566},
        {"every product at 2^62",
         image_with({{0, LOWEST, LOWEST},
                     {1, LOWEST, LOWEST},
                     {2, LOWEST, LOWEST},
                     {3, LOWEST, LOWEST},
                     {4, LOWEST, LOWEST},
                     {5, LOWEST, LOWEST},
                     {6, LOWEST, LOWEST},
                     {7, LOWEST, LOWEST},
                     {8, LOWEST, LOWEST},
                     {9, LOWEST, LOWEST}}),
         LOWEST},
        {"weighted sum past 2^63",
         image_with({{0, LOWEST, LOWEST},
                     {1, LOWEST, LOWEST},
                     {2, LOWEST, LOWEST},
                     {3, LOWEST, LOWEST},
                     {4, LOWEST, LOWEST},
                     {5, HIGHEST, HIGHEST},
                     {6, HIGHEST, HIGHEST},
                     {7, HIGHEST, HIGHEST},
                     {8, HIGHEST, HIGHEST},
                     {9, HIGHEST, HIGHEST}}),
         -9223372032559808513},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(average_rating(c.image)), std::to_string(c.average));
    }
}

TEST(AverageRating, QuotientPast64BitsIsExact)
{
    // Battles sum to 1 while the weighted sum is about 2^65.3.
    const RatingImage image = image_with({{0, LOWEST, LOWEST},
                                          {1, LOWEST, LOWEST},
                                          {2, LOWEST, LOWEST},
                                          {3, LOWEST, LOWEST},
                                          {4, HIGHEST, HIGHEST},
                                          {5, HIGHEST, HIGHEST},
                                          {6, HIGHEST, HIGHEST},
                                          {7, HIGHEST, HIGHEST},
                                          {8, HIGHEST, HIGHEST},
                                          {9, LOWEST, LOWEST + 6}});
    // The products sum to 10 * 2^62 - 8 * 2^32 + 5. The + 6 in slot 9 brings the battles from -5
    // to 1, so the quotient is that whole sum.
    EXPECT_EQ(shown(average_rating(image)), "46116860149914140677");
}

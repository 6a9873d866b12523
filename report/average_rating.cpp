#include "report/average_rating.h"

WideInteger average_of(const RatedBattles (&records)[AVERAGED_SLOTS])
{
    // Ten 32-bit battle counts sum well inside 64 bits; the ten products
    // (each up to 2^62) need the wide sum.
    std::int64_t battles = 0;
    WideSum weighted{0, 0};
    for (const RatedBattles& record : records) {
        battles += record.battles;
        add_to_sum(weighted, std::int64_t{record.rating} * record.battles);
    }
    if (battles == 0) {
        return to_wide_integer(BASE_RATING);
    }
    return divide_wide(sum_value(weighted), battles, nullptr);
}

WideInteger average_rating(const RatingImage& image)
{
    RatedBattles records[AVERAGED_SLOTS];
    for (std::size_t k = 0; k < AVERAGED_SLOTS; ++k) {
        records[k] = {image.characters[k].rating, image.characters[k].battles};
    }
    return average_of(records);
}

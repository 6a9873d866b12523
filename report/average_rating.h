// The average rating over character records 0 ... 9.
#pragma once

#include "rating/rating_image.h"
#include "report/roster.h"
#include "report/wide_integer.h"

// With S the sum of battles and W the sum of rating × battles over records
// 0 ... 9: BASE_RATING when S is 0, otherwise W / S truncated toward zero.
// Exact for every image: no sum or product can overflow.
WideInteger average_rating(const RatingImage& image);

// The same over records 0 ... 9 given as their ratings and battles alone,
// record k at [k].
struct RatedBattles {
    std::int32_t rating;
    std::int32_t battles;
};
WideInteger average_of(const RatedBattles (&records)[AVERAGED_SLOTS]);

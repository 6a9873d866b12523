/*
 * Builds the starting image, used when no valid file is available.
 */
#include "rating/rating_image.h"

RatingImage default_rating_image()
{
    RatingImage image{};
    for (CharacterRecord& record : image.characters) {
        record.rating = BASE_RATING;
    }
    return image;
}

/*
 * Turns the file into an image in three steps: read into a stack buffer, check, then copy over the
 * default.
 */
#include "rating/load_rating_image.h"

#include <cstring>

#include "rating/rating_check.h"
#include "rating/read_rating_file.h"

RatingImage rating_image_after_check(const unsigned char* bytes, const RatingCheck& check)
{
    RatingImage image = default_rating_image();
    if (check.reason == RatingCheckReason::valid) {
        // A valid check implies at least RATING_IMAGE_SIZE bytes, so this copy stays inside them.
        std::memcpy(&image, bytes, RATING_IMAGE_SIZE);
    }
    return image;
}

RatingImage rating_image_from_bytes(const unsigned char* bytes, std::size_t count)
{
    return rating_image_after_check(bytes, check_rating_bytes(bytes, count));
}

RatingImage load_rating_image()
{
    unsigned char scratch[RATING_IMAGE_SIZE];
    const std::size_t count = read_rating_file(scratch);
    return rating_image_from_bytes(scratch, count);
}

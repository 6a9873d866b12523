#include "rating/load_rating_image.h"

#include <cstring>

#include "rating/integrity.h"
#include "rating/read_rating_file.h"

namespace {

std::uint32_t stored_word(const unsigned char* bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes + offset, sizeof word);
    return word;
}

} // namespace

RatingImage rating_image_from_bytes(const unsigned char* bytes, std::size_t count)
{
    RatingImage image = default_rating_image();
    if (count < RATING_IMAGE_SIZE) {
        return image;
    }
    // Checked in this order, stopping at the first that fails.
    if (stored_word(bytes, offsetof(RatingHeader, image_size)) != RATING_IMAGE_SIZE) {
        return image;
    }
    if (stored_word(bytes, offsetof(RatingImage, byte_sum)) != byte_sum(bytes, BYTE_SUM_SPAN)) {
        return image;
    }
    if (stored_word(bytes, offsetof(RatingImage, check_value)) != rating_check_value(bytes)) {
        return image;
    }
    std::memcpy(&image, bytes, RATING_IMAGE_SIZE);
    return image;
}

RatingImage load_rating_image()
{
    unsigned char scratch[RATING_IMAGE_SIZE];
    const std::size_t count = read_rating_file(scratch);
    return rating_image_from_bytes(scratch, count);
}

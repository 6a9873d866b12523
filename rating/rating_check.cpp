/*
 * Decides whether raw file bytes may be used as an image, going from length to size word to the
 * two integrity words. Each step relies on the one before, and a refusal carries the two figures
 * that disagree.
 */
#include "rating/rating_check.h"

#include <cstring>

#include "rating/integrity.h"
#include "rating/rating_image.h"

namespace {

std::uint32_t stored_word(const unsigned char* bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    // Copied because `bytes` need not be aligned for a 32-bit read.
    std::memcpy(&word, bytes + offset, sizeof word);
    return word;
}

} // namespace

RatingCheck check_rating_bytes(const unsigned char* bytes, std::size_t count)
{
    // Must come first: the later steps read fixed offsets up to byte 1395.
    if (count < RATING_IMAGE_SIZE) {
        return {RatingCheckReason::short_file, static_cast<std::int64_t>(count), RATING_IMAGE_SIZE};
    }
    const std::uint32_t size_word = stored_word(bytes, offsetof(RatingHeader, image_size));
    if (size_word != RATING_IMAGE_SIZE) {
        // Through the signed type, a stored 0xFFFFFFFF is reported as -1.
        return {RatingCheckReason::wrong_size_word, static_cast<std::int32_t>(size_word),
                RATING_IMAGE_SIZE};
    }
    const std::uint32_t stored_sum = stored_word(bytes, offsetof(RatingImage, byte_sum));
    const std::uint32_t computed_sum = byte_sum(bytes, BYTE_SUM_SPAN);
    if (stored_sum != computed_sum) {
        return {RatingCheckReason::byte_sum_mismatch, stored_sum, computed_sum};
    }
    const std::uint32_t stored_check = stored_word(bytes, offsetof(RatingImage, check_value));
    const std::uint32_t computed_check = rating_check_value(bytes);
    if (stored_check != computed_check) {
        return {RatingCheckReason::check_value_mismatch, stored_check, computed_check};
    }
    return {RatingCheckReason::valid, 0, 0};
}

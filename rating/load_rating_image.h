// Obtaining the image to show: the validated file, or the default image.
#pragma once

#include <cstddef>

#include "rating/rating_check.h"
#include "rating/rating_image.h"

// Reads "Rating.sav" in the working directory. Returns its first 1396 bytes
// when the size word, byte sum and check value all hold, and
// default_rating_image() in every other case (missing, locked, short or
// invalid file). Never creates, writes or keeps the file open.
RatingImage load_rating_image();

// The validation step alone, over `count` bytes that were read from the file:
// the image of the first 1396 bytes when they pass every check, the default
// image otherwise (fewer than 1396 bytes included).
RatingImage rating_image_from_bytes(const unsigned char* bytes, std::size_t count);

// The image a check of those bytes gives: the first 1396 bytes when `check`
// found them valid, the default image otherwise. For callers that also need
// the reason, so that the bytes are checked once.
RatingImage rating_image_after_check(const unsigned char* bytes, const RatingCheck& check);

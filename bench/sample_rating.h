// A rating file for the measurements: a valid, sealed image with figures in
// every shown slot, so the program shows its full report.
#pragma once

#include "fixtures.h"
#include "rating/rating_image.h"

// An image that passes the size word, byte sum and check value.
RatingImage sample_rating_image();

// Writes the image as the whole file at `path`; false when that fails.
inline bool write_rating_file(const char* path, const RatingImage& image)
{
    return write_file(path, bytes_of(image));
}

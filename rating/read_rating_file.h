// The loader's one platform call.
#pragma once

#include <cstddef>

#include "rating/rating_image.h"

// Opens "Rating.sav" in the working directory read-only, only if it exists and
// with no sharing (on Windows the open fails while any other handle is open),
// reads up to 1396 bytes from its start with one read, and closes it whatever
// happens. Returns the number of bytes read, 0 when the open or read fails.
std::size_t read_rating_file(unsigned char (&buffer)[RATING_IMAGE_SIZE]);

// Fixtures for the tests, the end-to-end driver and the benchmarks: rating
// images sealed the way the file's writer seals them, the files made of them,
// and the report text they give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rating/rating_image.h"

// The image with its byte sum and then its check value made to match, the
// size word left as it is.
RatingImage with_integrity_words(RatingImage image);

// The image with the size word 1396 and both integrity words made to match.
// Start from default_rating_image() or a zeroed image, set fields, then seal.
RatingImage sealed(RatingImage image);

std::vector<unsigned char> bytes_of(const RatingImage& image);

// Writes `bytes` to `path`, replacing it; false when that failed.
bool write_file(const std::string& path, const std::vector<unsigned char>& bytes);

// build_report's pieces joined: the text the window shows for `image`.
std::string report_text(const RatingImage& image);

// The published CRC-32 (for the negative test: the file must not accept it).
std::uint32_t published_crc32(const unsigned char* bytes, std::size_t count);

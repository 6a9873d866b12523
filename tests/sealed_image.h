// Test fixtures: rating images and the files made of them.
#pragma once

#include <string>
#include <vector>

#include "rating/rating_image.h"

// An image with the size word 1396 and both integrity words made to match.
// Start from default_rating_image() or a zeroed image, set fields, then seal.
RatingImage sealed(RatingImage image);

// A sealed image with the given header counts and zero records but for the
// base rating.
RatingImage sealed_with_totals(int battles, int wins, int losses, int draws, int disconnects);

std::vector<unsigned char> bytes_of(const RatingImage& image);

// Writes `bytes` to `path`, replacing it; false when that failed.
bool write_file(const std::string& path, const std::vector<unsigned char>& bytes);

// The published CRC-32 (for the negative test: the file must not accept it).
std::uint32_t published_crc32(const unsigned char* bytes, std::size_t count);

// The two integrity words of the rating file.
#pragma once

#include <cstddef>
#include <cstdint>

// Unsigned 32-bit sum of `count` bytes, each taken as 0 ... 255.
std::uint32_t byte_sum(const unsigned char* bytes, std::size_t count);

// Check value of the first 1392 bytes of an image. It uses the reflected
// CRC-32 table but XORs a fixed term into each step, so it differs from the
// published CRC-32 of the same bytes.
std::uint32_t rating_check_value(const unsigned char* bytes);

// The same rule over any `count` bytes.
std::uint32_t rating_check_value(const unsigned char* bytes, std::size_t count);

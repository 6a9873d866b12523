// The rating file's layout: the file's first 1396 bytes and the image in
// memory are the same bytes, little-endian 32-bit words throughout.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the image is the file's bytes: words must be little-endian in memory");

inline constexpr std::size_t RATING_IMAGE_SIZE = 1396;
inline constexpr std::size_t CHARACTER_COUNT = 20;
inline constexpr std::int32_t BASE_RATING = 1500;

// Bytes covered by the byte sum and by the check value.
inline constexpr std::size_t BYTE_SUM_SPAN = 1388;
inline constexpr std::size_t CHECK_VALUE_SPAN = 1392;

struct RatingHeader {
    std::int32_t image_size; // must be 1396 for the file to be accepted
    std::int32_t header_aux; // carried through, never read
    std::int32_t total_battles;
    std::int32_t total_wins;
    std::int32_t total_losses;
    std::int32_t total_draws;
    std::int32_t total_disconnects;
};

// Note that a record keeps draws before losses, unlike the header.
struct CharacterRecord {
    std::int32_t rating;
    std::int32_t battles;
    std::int32_t wins;
    std::int32_t draws;
    std::int32_t losses;
    std::int32_t extra[12]; // carried through, never read
};

struct RatingImage {
    RatingHeader header;
    CharacterRecord characters[CHARACTER_COUNT];
    std::uint32_t byte_sum;    // sum of bytes 0 ... 1387
    std::uint32_t check_value; // rating_check_value of bytes 0 ... 1391
};

static_assert(sizeof(RatingHeader) == 28);
static_assert(offsetof(RatingHeader, total_battles) == 8);
static_assert(offsetof(RatingHeader, total_disconnects) == 24);
static_assert(sizeof(CharacterRecord) == 68);
static_assert(offsetof(CharacterRecord, draws) == 12);
static_assert(offsetof(CharacterRecord, losses) == 16);
static_assert(offsetof(CharacterRecord, extra) == 20);
static_assert(sizeof(RatingImage) == RATING_IMAGE_SIZE);
static_assert(offsetof(RatingImage, characters) == 28);
static_assert(offsetof(RatingImage, byte_sum) == BYTE_SUM_SPAN);
static_assert(offsetof(RatingImage, check_value) == CHECK_VALUE_SPAN);

// All bytes zero except every record's rating, which is BASE_RATING. Its size
// word and integrity words stay zero: nothing validates this image.
RatingImage default_rating_image();

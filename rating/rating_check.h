// Why a file's bytes are accepted or refused: the loader's checks, in its
// order, with the figures of the first check that fails.
#pragma once

#include <cstddef>
#include <cstdint>

// In the order the checks are applied; the first that fails is the reason.
enum class RatingCheckReason : unsigned char {
    valid,
    short_file,          // fewer than 1396 bytes
    wrong_size_word,     // the size word is not 1396
    byte_sum_mismatch,   // the stored byte sum is not the sum of bytes 0 ... 1387
    check_value_mismatch // the stored check value is not that of bytes 0 ... 1391
};

inline constexpr std::size_t RATING_CHECK_REASON_COUNT = 5;

// The reason and its two figures. For short_file: the bytes there are and
// 1396. For wrong_size_word: the size word as the signed header field holds
// it, and 1396. For the two integrity words: the word stored in the file and
// the one computed from its bytes (both unsigned). Both 0 for valid.
struct RatingCheck {
    RatingCheckReason reason;
    std::int64_t found;
    std::int64_t expected;
};

// Applies the loader's checks to `count` bytes read from the start of a
// file, stopping at the first that fails. Bytes past the first 1396 are
// never looked at.
RatingCheck check_rating_bytes(const unsigned char* bytes, std::size_t count);

// The validation reason against the loader: for any bytes the reason is
// valid exactly when rating_image_from_bytes accepts them, and a refusal
// carries the figures of the check that failed. Random bytes almost never
// pass, so each input is also tried sealed, then with one check broken at a
// time, each of which must be the reason given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "rating/integrity.h"
#include "rating/load_rating_image.h"
#include "rating/rating_check.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::uint32_t word_at(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    return word;
}

void set_word(Bytes& bytes, std::size_t offset, std::uint32_t word)
{
    std::memcpy(bytes.data() + offset, &word, sizeof word);
}

// rating_image_from_bytes gives either the first 1396 bytes or the default
// image; the default image never passes (its size word is 0), so bytes equal
// to it are refused even though the image returned matches them.
bool loader_accepts(const Bytes& bytes)
{
    const RatingImage image = rating_image_from_bytes(bytes.data(), bytes.size());
    const RatingImage fallback = default_rating_image();
    return bytes.size() >= RATING_IMAGE_SIZE &&
           std::memcmp(&image, bytes.data(), RATING_IMAGE_SIZE) == 0 &&
           std::memcmp(&fallback, bytes.data(), RATING_IMAGE_SIZE) != 0;
}

RatingCheck checked(const Bytes& bytes, const char* what)
{
    const RatingCheck check = check_rating_bytes(bytes.data(), bytes.size());
    FUZZ_CHECK((check.reason == RatingCheckReason::valid) == loader_accepts(bytes), what);
    switch (check.reason) {
    case RatingCheckReason::valid:
        FUZZ_CHECK(check.found == 0 && check.expected == 0, what);
        break;
    case RatingCheckReason::short_file:
        FUZZ_CHECK(check.found == static_cast<std::int64_t>(bytes.size()) && check.expected == 1396,
                   what);
        break;
    case RatingCheckReason::wrong_size_word:
        FUZZ_CHECK(check.found == static_cast<std::int32_t>(word_at(bytes, 0)) &&
                       check.found != 1396 && check.expected == 1396,
                   what);
        break;
    case RatingCheckReason::byte_sum_mismatch:
        FUZZ_CHECK(check.found == word_at(bytes, BYTE_SUM_SPAN) &&
                       check.expected == byte_sum(bytes.data(), BYTE_SUM_SPAN) &&
                       check.found != check.expected,
                   what);
        break;
    case RatingCheckReason::check_value_mismatch:
        FUZZ_CHECK(check.found == word_at(bytes, CHECK_VALUE_SPAN) &&
                       check.expected == rating_check_value(bytes.data()) &&
                       check.found != check.expected,
                   what);
        break;
    default:
        FUZZ_CHECK(false, "a reason out of range");
    }
    return check;
}

void seal(Bytes& bytes)
{
    set_word(bytes, 0, RATING_IMAGE_SIZE);
    set_word(bytes, BYTE_SUM_SPAN, byte_sum(bytes.data(), BYTE_SUM_SPAN));
    set_word(bytes, CHECK_VALUE_SPAN, rating_check_value(bytes.data()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes raw(data, data + size);
    checked(raw, "bytes as given");
    if (raw.size() < RATING_IMAGE_SIZE) {
        return 0;
    }

    Bytes sealed = raw;
    seal(sealed);
    FUZZ_CHECK(checked(sealed, "sealed").reason == RatingCheckReason::valid,
               "sealed bytes refused");

    // Each check broken alone, the later words remade so only it fails.
    Bytes wrong_size = sealed;
    const std::uint32_t given_size = word_at(raw, 0);
    set_word(wrong_size, 0, given_size != RATING_IMAGE_SIZE ? given_size : 0);
    set_word(wrong_size, BYTE_SUM_SPAN, byte_sum(wrong_size.data(), BYTE_SUM_SPAN));
    set_word(wrong_size, CHECK_VALUE_SPAN, rating_check_value(wrong_size.data()));
    FUZZ_CHECK(checked(wrong_size, "wrong size word").reason == RatingCheckReason::wrong_size_word,
               "a wrong size word is not the reason");

    Bytes changed = sealed;
    const std::size_t at = 4 + word_at(sealed, CHECK_VALUE_SPAN) % (BYTE_SUM_SPAN - 4);
    changed[at] = static_cast<unsigned char>(changed[at] ^ (1u << (raw[0] % 8)));
    FUZZ_CHECK(checked(changed, "one byte changed").reason == RatingCheckReason::byte_sum_mismatch,
               "a changed byte is not caught by the byte sum");

    Bytes wrong_check = sealed;
    set_word(wrong_check, CHECK_VALUE_SPAN, word_at(sealed, CHECK_VALUE_SPAN) ^ (1u + raw[1]));
    FUZZ_CHECK(checked(wrong_check, "check value").reason ==
                   RatingCheckReason::check_value_mismatch,
               "a wrong check value is not the reason");
    return 0;
}

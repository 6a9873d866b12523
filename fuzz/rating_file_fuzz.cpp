// Rating file validation against a reference written here from the file's
// rules alone: any bytes are accepted exactly when there are at least 1396 of
// them, the size word is 1396 and both integrity words hold; an accepted image
// is the first 1396 bytes, anything else gives the default image.
//
// Random bytes almost never carry a right check value, so each input is also
// made an image (a shorter input laid over the default image, so a run from
// nothing explores too), tried sealed (all three words made right), and sealed
// with one thing broken at a time: a payload byte, the size word, the byte sum
// alone (the check value made right over it), the published CRC-32 in place
// of the check value. Each variant's verdict follows from how it was made, and
// the words the sealing computed are reused, so the reference passes over the
// bytes as few times as it can. Every so often the bytes also go through the
// real file read in a private folder (every input in the corpus replay).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "rating/load_rating_image.h"

namespace {

constexpr std::size_t IMAGE_BYTES = 1396;
constexpr std::size_t SUM_BYTES = 1388;   // bytes covered by the byte sum
constexpr std::size_t CHECK_BYTES = 1392; // bytes covered by the check value
constexpr std::size_t SUM_AT = 1388;
constexpr std::size_t CHECK_AT = 1392;

using Bytes = std::vector<unsigned char>;

std::uint32_t read_word(const unsigned char* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

void write_word(unsigned char* at, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(word >> (8 * i));
    }
}

std::uint32_t reference_byte_sum(const unsigned char* bytes)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < SUM_BYTES; ++i) {
        sum += bytes[i];
    }
    return sum;
}

// The sum of a word's four bytes, to move a byte sum along when a word in
// the summed span changes.
std::uint32_t word_byte_sum(std::uint32_t word)
{
    return (word & 0xFFu) + (word >> 8 & 0xFFu) + (word >> 16 & 0xFFu) + (word >> 24);
}

// Entry n of the reflected CRC-32 table, worked out bit by bit.
std::uint32_t table_entry(std::uint32_t n)
{
    std::uint32_t w = n;
    for (int bit = 0; bit < 8; ++bit) {
        w = (w & 1u) != 0 ? (w >> 1) ^ 0xEDB88320u : w >> 1;
    }
    return w;
}

std::array<std::uint32_t, 256> make_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        table[n] = table_entry(n);
    }
    return table;
}

const std::array<std::uint32_t, 256> TABLE = make_table();

std::uint32_t reference_check_value(const unsigned char* bytes)
{
    const std::uint32_t fixed_term = TABLE[255] >> 8;
    std::uint32_t r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < CHECK_BYTES; ++i) {
        r = TABLE[(r ^ bytes[i]) & 0xFFu] ^ fixed_term;
    }
    return ~r;
}

// The published CRC-32, which a valid file must not carry instead.
std::uint32_t published_crc32(const unsigned char* bytes)
{
    std::uint32_t r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < CHECK_BYTES; ++i) {
        r = TABLE[(r ^ bytes[i]) & 0xFFu] ^ (r >> 8);
    }
    return ~r;
}

bool reference_accepts(const Bytes& bytes)
{
    return bytes.size() >= IMAGE_BYTES && read_word(bytes.data()) == IMAGE_BYTES &&
           read_word(bytes.data() + SUM_AT) == reference_byte_sum(bytes.data()) &&
           read_word(bytes.data() + CHECK_AT) == reference_check_value(bytes.data());
}

// All zero but the rating word (the first of each 68-byte record from byte 28),
// which is 1500.
Bytes make_default_image()
{
    Bytes image(IMAGE_BYTES, 0);
    for (std::size_t record = 0; record < 20; ++record) {
        write_word(image.data() + 28 + 68 * record, 1500);
    }
    return image;
}

const Bytes DEFAULT_IMAGE = make_default_image();

bool same_image(const RatingImage& image, const Bytes& bytes, bool accepted)
{
    const unsigned char* expected = accepted ? bytes.data() : DEFAULT_IMAGE.data();
    return std::memcmp(&image, expected, IMAGE_BYTES) == 0;
}

void check_from_bytes(const Bytes& bytes, bool accepted, const char* what)
{
#ifdef QUILLMERE_REPLAY
    // The replay also checks that each variant was made as its verdict says.
    FUZZ_CHECK(reference_accepts(bytes) == accepted, "a variant not made as meant");
#endif
    const RatingImage image = rating_image_from_bytes(bytes.data(), bytes.size());
    FUZZ_CHECK(same_image(image, bytes, accepted), what);
}

// An image with its three words made right, and the two integrity words it
// got, for the variants to reuse.
struct Sealed {
    Bytes bytes;
    std::uint32_t sum;
    std::uint32_t check;
};

// Sets the size word, then the byte sum, then the check value (which covers
// the byte sum).
Sealed seal(Bytes bytes)
{
    write_word(bytes.data(), IMAGE_BYTES);
    const std::uint32_t sum = reference_byte_sum(bytes.data());
    write_word(bytes.data() + SUM_AT, sum);
    const std::uint32_t check = reference_check_value(bytes.data());
    write_word(bytes.data() + CHECK_AT, check);
    return {std::move(bytes), sum, check};
}

// The byte sum word set to `sum` and the check value made right over it.
void rewrite_integrity_words(Bytes& bytes, std::uint32_t sum)
{
    write_word(bytes.data() + SUM_AT, sum);
    write_word(bytes.data() + CHECK_AT, reference_check_value(bytes.data()));
}

std::filesystem::path& private_folder()
{
    static std::filesystem::path folder;
    return folder;
}

void remove_private_folder()
{
    std::error_code ignored;
    std::filesystem::current_path(private_folder().parent_path(), ignored);
    std::filesystem::remove_all(private_folder(), ignored);
}

// A fresh folder of our own, made the working directory, where "Rating.sav"
// can be written and read without touching anything else.
void enter_private_folder()
{
    static bool entered = false;
    if (entered) {
        return;
    }
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    FUZZ_CHECK(!error, "no temporary folder");
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path folder;
    for (int attempt = 0;; ++attempt) {
        FUZZ_CHECK(attempt < 100, "cannot make a private folder");
        folder = base / ("quillmere-fuzz-" + std::to_string(stamp) + "-" + std::to_string(attempt));
        if (std::filesystem::create_directory(folder, error)) {
            break;
        }
    }
    std::filesystem::current_path(folder, error);
    FUZZ_CHECK(!error, "cannot enter the private folder");
    private_folder() = folder;
    FUZZ_CHECK(std::atexit(remove_private_folder) == 0, "cannot arrange the clean-up");
    entered = true;
}

// The same bytes as a file "Rating.sav" (no file at all for no bytes) must
// load as the validation over bytes says.
void check_file_read(const Bytes& bytes, bool accepted, const char* what)
{
    enter_private_folder();
    std::error_code error;
    std::filesystem::remove("Rating.sav", error);
    if (!bytes.empty()) {
        std::FILE* file = std::fopen("Rating.sav", "wb");
        FUZZ_CHECK(file != nullptr, "cannot write Rating.sav");
        const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
        FUZZ_CHECK(std::fclose(file) == 0 && written == bytes.size(), "cannot write Rating.sav");
    }
    FUZZ_CHECK(same_image(load_rating_image(), bytes, accepted), what);
}

// Every input of the corpus replay; under the fuzzer every 16th (the first
// included, so a single input run alone always takes this path), as writing
// and reading the file costs more than all the checks over bytes.
#ifdef QUILLMERE_REPLAY
constexpr unsigned FILE_READ_EVERY = 1;
#else
constexpr unsigned FILE_READ_EVERY = 16;
#endif

bool read_through_file()
{
    static unsigned inputs_to_skip = 0;
    if (inputs_to_skip > 0) {
        --inputs_to_skip;
        return false;
    }
    inputs_to_skip = FILE_READ_EVERY - 1;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes raw(data, data + size);
    const bool raw_accepted = reference_accepts(raw);
    check_from_bytes(raw, raw_accepted, "bytes as given");

    const bool through_file = read_through_file();
    if (through_file) {
        check_file_read(raw, raw_accepted, "file as given");
    }

    Bytes image = raw;
    if (raw.size() < IMAGE_BYTES) {
        image = DEFAULT_IMAGE;
        std::copy(raw.begin(), raw.end(), image.begin());
        check_from_bytes(image, reference_accepts(image), "bytes laid over the default image");
    }

    const Sealed sealed = seal(image);
    check_from_bytes(sealed.bytes, true, "sealed bytes");
    if (through_file) {
        check_file_read(sealed.bytes, true, "sealed file");
    }

    // One payload bit changed, the words left as they were: the byte sum
    // moves by a power of two, so it no longer holds.
    Bytes changed = sealed.bytes;
    const std::size_t at = (sealed.check % (SUM_BYTES - 4)) + 4;
    changed[at] = static_cast<unsigned char>(changed[at] ^ (1u << (changed[at + 1] % 8)));
    check_from_bytes(changed, false, "sealed, one byte changed");

    // Only the size word wrong: both integrity words made right over it.
    Bytes wrong_size = sealed.bytes;
    const std::uint32_t given_size = read_word(image.data());
    const std::uint32_t other_size = given_size != IMAGE_BYTES ? given_size : IMAGE_BYTES + 1;
    write_word(wrong_size.data(), other_size);
    rewrite_integrity_words(wrong_size,
                            sealed.sum - word_byte_sum(IMAGE_BYTES) + word_byte_sum(other_size));
#ifdef QUILLMERE_REPLAY
    FUZZ_CHECK(read_word(wrong_size.data() + SUM_AT) == reference_byte_sum(wrong_size.data()),
               "the byte sum moved along wrongly");
#endif
    check_from_bytes(wrong_size, false, "sealed, wrong size word");

    // Only the byte sum wrong: the check value made right over it, so nothing
    // but the byte sum check can refuse it.
    Bytes wrong_sum = sealed.bytes;
    rewrite_integrity_words(wrong_sum, sealed.sum ^ (1u << (sealed.check % 32)));
    check_from_bytes(wrong_sum, false, "sealed, byte sum alone wrong");

    // The published CRC-32 where the check value belongs.
    Bytes published = sealed.bytes;
    const std::uint32_t crc = published_crc32(published.data());
    write_word(published.data() + CHECK_AT, crc);
    check_from_bytes(published, crc == sealed.check, "sealed with the published CRC-32");

    return 0;
}

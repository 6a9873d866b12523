// Rating file validation against a reference written here from the file's
// rules alone: any bytes are accepted exactly when there are at least 1396 of
// them, the size word is 1396 and both integrity words hold; an accepted image
// is the first 1396 bytes, anything else gives the default image.
//
// Random bytes almost never carry a right check value, so each input is also
// tried sealed (all three words made right), and sealed with one thing broken
// at a time: a payload byte, the size word, the published CRC-32 in place of
// the check value. Every so often the bytes also go through the real file read
// in a private folder (every input in the corpus replay).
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

// Entry n of the reflected CRC-32 table, worked out bit by bit.
std::uint32_t table_entry(std::uint32_t n)
{
    std::uint32_t w = n;
    for (int bit = 0; bit < 8; ++bit) {
        w = (w & 1u) != 0 ? (w >> 1) ^ 0xEDB88320u : w >> 1;
    }
    return w;
}

std::uint32_t reference_check_value(const unsigned char* bytes)
{
    static std::uint32_t table[256];
    static bool built = false;
    if (!built) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            table[n] = table_entry(n);
        }
        built = true;
    }
    const std::uint32_t fixed_term = table_entry(255) >> 8;
    std::uint32_t r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < CHECK_BYTES; ++i) {
        r = table[(r ^ bytes[i]) & 0xFFu] ^ fixed_term;
    }
    return ~r;
}

// The published CRC-32, which a valid file must not carry instead.
std::uint32_t published_crc32(const unsigned char* bytes)
{
    std::uint32_t r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < CHECK_BYTES; ++i) {
        r = table_entry((r ^ bytes[i]) & 0xFFu) ^ (r >> 8);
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
Bytes reference_default_image()
{
    Bytes image(IMAGE_BYTES, 0);
    for (std::size_t record = 0; record < 20; ++record) {
        write_word(image.data() + 28 + 68 * record, 1500);
    }
    return image;
}

Bytes image_bytes(const RatingImage& image)
{
    Bytes bytes(sizeof image);
    std::memcpy(bytes.data(), &image, sizeof image);
    return bytes;
}

Bytes expected_image(const Bytes& bytes)
{
    return reference_accepts(bytes) ? Bytes(bytes.begin(), bytes.begin() + IMAGE_BYTES)
                                    : reference_default_image();
}

// Sets the size word, then the byte sum, then the check value (which covers
// the byte sum).
void seal(Bytes& bytes)
{
    write_word(bytes.data(), IMAGE_BYTES);
    write_word(bytes.data() + SUM_AT, reference_byte_sum(bytes.data()));
    write_word(bytes.data() + CHECK_AT, reference_check_value(bytes.data()));
}

void check_from_bytes(const Bytes& bytes, const char* what)
{
    const RatingImage image = rating_image_from_bytes(bytes.data(), bytes.size());
    FUZZ_CHECK(image_bytes(image) == expected_image(bytes), what);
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
void check_file_read(const Bytes& bytes, const char* what)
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
    FUZZ_CHECK(image_bytes(load_rating_image()) == expected_image(bytes), what);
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
    check_from_bytes(raw, "bytes as given");

    const bool through_file = read_through_file();
    if (through_file) {
        check_file_read(raw, "file as given");
    }

    if (raw.size() < IMAGE_BYTES) {
        return 0;
    }

    Bytes sealed = raw;
    seal(sealed);
    FUZZ_CHECK(reference_accepts(sealed), "the reference refuses its own seal");
    check_from_bytes(sealed, "sealed bytes");
    if (through_file) {
        check_file_read(sealed, "sealed file");
    }

    // One payload byte changed, the words left as they were: the byte sum
    // no longer holds.
    Bytes changed = sealed;
    const std::size_t at = (read_word(sealed.data() + CHECK_AT) % (SUM_BYTES - 4)) + 4;
    changed[at] = static_cast<unsigned char>(changed[at] ^ (1u << (sealed[at + 1] % 8)));
    FUZZ_CHECK(!reference_accepts(changed), "a changed byte still matches");
    check_from_bytes(changed, "sealed, one byte changed");

    // Only the size word wrong: both integrity words made right over it.
    Bytes wrong_size = sealed;
    const std::uint32_t given_size = read_word(raw.data());
    write_word(wrong_size.data(), given_size != IMAGE_BYTES ? given_size : IMAGE_BYTES + 1);
    write_word(wrong_size.data() + SUM_AT, reference_byte_sum(wrong_size.data()));
    write_word(wrong_size.data() + CHECK_AT, reference_check_value(wrong_size.data()));
    FUZZ_CHECK(!reference_accepts(wrong_size), "a wrong size word still matches");
    check_from_bytes(wrong_size, "sealed, wrong size word");

    // The published CRC-32 where the check value belongs.
    Bytes published = sealed;
    write_word(published.data() + CHECK_AT, published_crc32(published.data()));
    check_from_bytes(published, "sealed with the published CRC-32");

    return 0;
}

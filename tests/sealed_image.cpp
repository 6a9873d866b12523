/*
 * Makes rating images whose size and integrity words agree with their contents, and puts them on
 * disk as raw bytes. The steps in sealed() depend on each other: size word, then byte sum, then
 * check value. A field changed afterwards makes the seal stale, so the image must be sealed again.
 */
#include "sealed_image.h"

#include <cstdio>
#include <cstring>

#include "rating/integrity.h"

RatingImage sealed(RatingImage image)
{
    image.header.image_size = static_cast<std::int32_t>(RATING_IMAGE_SIZE);
    const std::vector<unsigned char> bytes = bytes_of(image);
    image.byte_sum = byte_sum(bytes.data(), BYTE_SUM_SPAN);
    // The check value covers the byte sum word, so it is computed after it.
    const std::vector<unsigned char> with_sum = bytes_of(image);
    image.check_value = rating_check_value(with_sum.data());
    return image;
}

RatingImage sealed_with_totals(int battles, int wins, int losses, int draws, int disconnects)
{
    RatingImage image = default_rating_image();
    image.header.total_battles = battles;
    image.header.total_wins = wins;
    image.header.total_losses = losses;
    image.header.total_draws = draws;
    image.header.total_disconnects = disconnects;
    return sealed(image);
}

std::vector<unsigned char> bytes_of(const RatingImage& image)
{
    std::vector<unsigned char> bytes(sizeof image);
    std::memcpy(bytes.data(), &image, sizeof image);
    return bytes;
}

bool write_file(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // An empty vector may have a null data pointer, so nothing is written then and the result is
    // an empty file.
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first so that the file is closed even after a short write; a failed final
    // flush also counts as failure.
    return std::fclose(file) == 0 && written;
}

std::uint32_t published_crc32(const unsigned char* bytes, std::size_t count)
{
    std::uint32_t r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        r ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            r = (r & 1u) != 0 ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        }
    }
    return ~r;
}

/*
 * Seals rating images, saves them and renders their report as one string. sealed() sets the size
 * word before handing over to with_integrity_words, which can also be called alone to keep a
 * deliberately different size under matching integrity words.
 */
#include "fixtures.h"

#include <cstdio>
#include <cstring>

#include "rating/integrity.h"
#include "report/build_report.h"

namespace {

// The context is the string owned by report_text. Appending by length means a piece needs no
// terminating NUL.
void append_to_text(ReportPiece piece, void* context)
{
    static_cast<std::string*>(context)->append(piece.text, piece.length);
}

} // namespace

RatingImage with_integrity_words(RatingImage image)
{
    // The temporary vector lives until the end of the statement, so its pointer stays valid
    // throughout the call.
    image.byte_sum = byte_sum(bytes_of(image).data(), BYTE_SUM_SPAN);
    // The check value covers the byte sum word, so it is computed after it.
    image.check_value = rating_check_value(bytes_of(image).data());
    return image;
}

RatingImage sealed(RatingImage image)
{
    image.header.image_size = static_cast<std::int32_t>(RATING_IMAGE_SIZE);
    return with_integrity_words(image);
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
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string report_text(const RatingImage& image)
{
    std::string text;
    build_report(image, append_to_text, &text);
    return text;
}

std::uint32_t published_crc32(const unsigned char* bytes, std::size_t count)
{
    // Starting from all ones and inverting at the end gives 0 for empty input.
    std::uint32_t r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        r ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            r = (r & 1u) != 0 ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        }
    }
    return ~r;
}

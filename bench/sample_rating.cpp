#include "bench/sample_rating.h"

#include <cstdio>
#include <cstring>

#include "rating/integrity.h"
#include "report/build_report.h"

namespace {

void append_to_text(ReportPiece piece, void* context)
{
    static_cast<std::string*>(context)->append(piece.text, piece.length);
}

} // namespace

RatingImage sample_rating_image()
{
    RatingImage image = default_rating_image();
    std::int32_t total = 0;
    for (std::size_t k = 0; k < CHARACTER_COUNT; ++k) {
        CharacterRecord& record = image.characters[k];
        const auto slot = static_cast<std::int32_t>(k);
        record.battles = 97 + 131 * slot;
        record.wins = record.battles / 2 + slot;
        record.draws = slot % 3;
        record.losses = record.battles - record.wins - record.draws;
        record.rating = 1380 + 37 * slot;
        total += record.battles;
    }
    RatingHeader& header = image.header;
    header.image_size = static_cast<std::int32_t>(RATING_IMAGE_SIZE);
    header.total_battles = total;
    header.total_wins = total / 2 + 17;
    header.total_draws = 11;
    header.total_losses = total - header.total_wins - header.total_draws;
    header.total_disconnects = 3;

    unsigned char bytes[RATING_IMAGE_SIZE];
    std::memcpy(bytes, &image, sizeof bytes);
    image.byte_sum = byte_sum(bytes, BYTE_SUM_SPAN);
    std::memcpy(bytes, &image, sizeof bytes);
    image.check_value = rating_check_value(bytes);
    return image;
}

bool write_rating_file(const char* path, const RatingImage& image)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(&image, sizeof image, 1, file) == 1;
    return std::fclose(file) == 0 && written;
}

std::string report_text(const RatingImage& image)
{
    std::string text;
    build_report(image, append_to_text, &text);
    return text;
}

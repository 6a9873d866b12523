/*
 * Fills a default image with computed figures and seals it last, since a seal has to match the
 * final figures.
 */
#include "bench/sample_rating.h"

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
        // Losses take the remainder, so the three results add up to the battles: index 1 gives 228
        // = 115 + 1 + 112.
        record.losses = record.battles - record.wins - record.draws;
        record.rating = 1380 + 37 * slot;
        total += record.battles;
    }
    RatingHeader& header = image.header;
    header.total_battles = total;
    header.total_wins = total / 2 + 17;
    header.total_draws = 11;
    header.total_losses = total - header.total_wins - header.total_draws;
    header.total_disconnects = 3;

    return sealed(image);
}

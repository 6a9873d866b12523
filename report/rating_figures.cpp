/*
 * Copies an image's totals and shown slots into plain figures, and adds the numbers that must be
 * worked out: the average, the win rate and each slot's share. Each of these is kept both as a
 * value and as formatted text.
 */
#include "report/rating_figures.h"

#include "report/average_rating.h"

namespace {

// Keeps the fraction beside its text, so a caller can still work from the exact counts after
// rounding.
RateFigures rate(Rate kind, std::int32_t numerator, std::int32_t total_battles)
{
    RateFigures figures{};
    figures.numerator = numerator;
    figures.total_battles = total_battles;
    write_rate(kind, numerator, total_battles, figures.shown);
    return figures;
}

} // namespace

RatingFigures rating_figures(const RatingImage& image)
{
    const RatingHeader& header = image.header;
    RatingFigures figures{};
    figures.total_battles = header.total_battles;
    figures.total_wins = header.total_wins;
    figures.total_losses = header.total_losses;
    figures.total_draws = header.total_draws;
    figures.total_disconnects = header.total_disconnects;
    figures.win_rate = rate(Rate::win_rate, header.total_wins, header.total_battles);
    figures.average_rating = average_rating(image);
    write_full_digits(figures.average_rating, figures.average_digits);

    // Counts the entries filled, apart from k: with roster slots 0 and 2 shown and 1 hidden,
    // characters[2] lands in slots[1].
    std::size_t shown = 0;
    for (std::size_t k = 0; k < ROSTER_SIZE && shown < SHOWN_SLOT_COUNT; ++k) {
        if (!ROSTER[k].shown) {
            continue;
        }
        const CharacterRecord& record = image.characters[k];
        SlotFigures& slot = figures.slots[shown++];
        slot.slot = k;
        slot.name = ROSTER[k].name;
        slot.battles = record.battles;
        slot.wins = record.wins;
        slot.losses = record.losses;
        slot.draws = record.draws;
        slot.rating = record.rating;
        // The share is taken of the header's total battles, not of the sum over the slots.
        slot.share = rate(Rate::share, record.battles, header.total_battles);
    }
    return figures;
}

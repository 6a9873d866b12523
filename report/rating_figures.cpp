#include "report/rating_figures.h"

#include "report/average_rating.h"
#include "report/build_report.h"
#include "report/format_piece.h"
#include "report/report_text.h"

namespace {

void copy_piece(ReportPiece piece, char (&text)[NUMBER_TEXT_SIZE])
{
    std::size_t i = 0;
    for (; i < piece.length && i + 1 < NUMBER_TEXT_SIZE; ++i) {
        text[i] = piece.text[i];
    }
    text[i] = '\0';
}

RateFigures rate(const char* conversion, std::int32_t numerator, std::int32_t total_battles)
{
    RateFigures figures{};
    figures.numerator = numerator;
    figures.total_battles = total_battles;
    copy_piece(format_piece(conversion, share_percent(numerator, total_battles)), figures.shown);
    return figures;
}

} // namespace

void write_full_digits(WideInteger value, char (&text)[NUMBER_TEXT_SIZE])
{
    copy_piece(format_piece("%d", value), text);
}

RatingFigures rating_figures(const RatingImage& image)
{
    const RatingHeader& header = image.header;
    RatingFigures figures{};
    figures.total_battles = header.total_battles;
    figures.total_wins = header.total_wins;
    figures.total_losses = header.total_losses;
    figures.total_draws = header.total_draws;
    figures.total_disconnects = header.total_disconnects;
    figures.win_rate = rate(WIN_RATE_CONVERSION, header.total_wins, header.total_battles);
    figures.average_rating = average_rating(image);
    write_full_digits(figures.average_rating, figures.average_digits);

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
        slot.share = rate(SHARE_CONVERSION, record.battles, header.total_battles);
    }
    return figures;
}

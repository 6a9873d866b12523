/*
 * Formats an image as report text and streams it to the caller piece by piece. Each piece goes to
 * `append` before the next is formatted, because format_piece works in a shared buffer.
 */
#include "report/build_report.h"

#include "report/average_rating.h"
#include "report/figure_text.h"
#include "report/report_text.h"
#include "report/roster.h"

void build_report(const RatingImage& image, AppendPiece append, void* context)
{
    const RatingHeader& header = image.header;
    append(format_piece(OVERALL_FORMAT, header.total_battles, header.total_wins,
                        header.total_losses, header.total_draws, header.total_disconnects),
           context);
    append(format_piece(WIN_RATE_FORMAT, share_percent(header.total_wins, header.total_battles)),
           context);
    append(format_piece(AVERAGE_FORMAT, average_rating(image)), context);
    append(format_piece(EMPTY_LINE), context);
    // One slot number indexes both the image's records and ROSTER, so the two must keep the same
    // order.
    for (const std::size_t k : SHOWN_SLOTS) {
        const CharacterRecord& record = image.characters[k];
        // Losses before draws here, although the record keeps draws first.
        append(format_piece(SLOT_COUNTS_FORMAT, record.battles, record.wins, record.losses,
                            record.draws, record.rating),
               context);
        // Measured against the header's total, not a sum of the records, so the shares need not
        // add up to 100.
        append(format_piece(SLOT_SHARE_FORMAT, share_percent(record.battles, header.total_battles),
                            ROSTER[k].name),
               context);
    }
}

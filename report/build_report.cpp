#include "report/build_report.h"

#include "report/average_rating.h"
#include "report/report_text.h"
#include "report/roster.h"

// x87 arithmetic keeps excess precision and would round the shares
// differently from every other build; the percentages need IEEE doubles.
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "build for 32-bit x86 with -msse2 -mfpmath=sse"
#endif
#if defined(_MSC_VER) && defined(_M_IX86) && (!defined(_M_IX86_FP) || _M_IX86_FP < 2)
#error "build for 32-bit x86 with /arch:SSE2"
#endif

double share_percent(std::int32_t numerator, std::int32_t total_battles)
{
    if (total_battles == 0) {
        return 0.0;
    }
    const float total = static_cast<float>(total_battles);
    return static_cast<double>(numerator) / static_cast<double>(total) * 100.0;
}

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
    for (std::size_t k = 0; k < ROSTER_SIZE; ++k) {
        if (!ROSTER[k].shown) {
            continue;
        }
        const CharacterRecord& record = image.characters[k];
        // Losses before draws here, although the record keeps draws first.
        append(format_piece(SLOT_COUNTS_FORMAT, record.battles, record.wins, record.losses,
                            record.draws, record.rating),
               context);
        append(format_piece(SLOT_SHARE_FORMAT, share_percent(record.battles, header.total_battles),
                            ROSTER[k].name),
               context);
    }
}

/*
 * Copies a record's figures into the flat RatingFigures and RatingChanges, then hands them to the
 * overloads of the same names that take those types. Standing counts and slot ratings are narrowed
 * to 32 bits, while changes are copied without narrowing. The average rating stays a WideInteger
 * in both, with its digits written beside it.
 */
#include "cli/record_views.h"

#include "cli/views.h"
#include "report/figure_text.h"
#include "report/roster.h"

namespace {

RateFigures rate_of(Rate rate, std::int64_t numerator, std::int64_t total)
{
    RateFigures out{};
    // The text is written from the 64-bit arguments before they are narrowed below.
    write_rate(rate, numerator, total, out.shown);
    out.numerator = static_cast<std::int32_t>(numerator);
    out.total_battles = static_cast<std::int32_t>(total);
    return out;
}

// Reads only `low` and the sign, so the value must fit 32 bits. Negating in 64 bits lets the
// lowest value through: a magnitude of 2147483648 with `negative` set becomes -2147483648.
std::int32_t word(const WideInteger& value)
{
    const auto magnitude = static_cast<std::int64_t>(value.low);
    return static_cast<std::int32_t>(value.negative ? -magnitude : magnitude);
}

} // namespace

std::string figures_json(const RatingCheck& check, const RecordFigures& figures)
{
    RatingFigures out{};
    const RecordCounts& overall = figures.overall;
    out.total_battles = static_cast<std::int32_t>(overall.battles);
    out.total_wins = static_cast<std::int32_t>(overall.wins);
    out.total_losses = static_cast<std::int32_t>(overall.losses);
    out.total_draws = static_cast<std::int32_t>(overall.draws);
    out.total_disconnects = static_cast<std::int32_t>(overall.disconnects);
    out.win_rate = rate_of(Rate::win_rate, overall.wins, overall.battles);
    out.average_rating = overall.rating;
    write_full_digits(overall.rating, out.average_digits);
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        const RecordCounts& slot = figures.slots[i];
        // Filled by position, so these values must keep the order of the slot type's members.
        out.slots[i] = {SHOWN_SLOTS[i],
                        ROSTER[SHOWN_SLOTS[i]].name,
                        static_cast<std::int32_t>(slot.battles),
                        static_cast<std::int32_t>(slot.wins),
                        static_cast<std::int32_t>(slot.losses),
                        static_cast<std::int32_t>(slot.draws),
                        word(slot.rating),
                        rate_of(Rate::share, slot.battles, overall.battles)};
    }
    // The RatingFigures argument selects the other overload; this is not a recursion.
    return figures_json(check, out);
}

namespace {

RatingChanges changes_of(const RecordFigures& change)
{
    RatingChanges out{};
    const RecordCounts& overall = change.overall;
    out.total_battles = overall.battles;
    out.total_wins = overall.wins;
    out.total_losses = overall.losses;
    out.total_draws = overall.draws;
    out.total_disconnects = overall.disconnects;
    out.average_rating = overall.rating;
    write_full_digits(overall.rating, out.average_digits);
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        const RecordCounts& slot = change.slots[i];
        // Changed slots are packed from the front: if only indexes 2 and 5 changed, they land in
        // entries 0 and 1 and slot_count ends at 2. Entries from slot_count on hold no change.
        if (counts_are_zero(slot)) {
            continue;
        }
        const WideInteger rating = slot.rating;
        // Kept in 64 bits, unlike in word: a rating going from -2147483648 to 2147483647 changes
        // by 4294967295, which 32 bits cannot hold.
        const auto magnitude = static_cast<std::int64_t>(rating.low);
        out.slots[out.slot_count++] = {SHOWN_SLOTS[i],
                                       ROSTER[SHOWN_SLOTS[i]].name,
                                       slot.battles,
                                       slot.wins,
                                       slot.losses,
                                       slot.draws,
                                       rating.negative ? -magnitude : magnitude};
    }
    return out;
}

} // namespace

std::string changes_json(const RecordFigures& change)
{
    return changes_json(changes_of(change));
}

std::string changes_text(const RecordFigures& change, const char* line_end, bool cp932)
{
    return changes_text(changes_of(change), line_end, cp932);
}

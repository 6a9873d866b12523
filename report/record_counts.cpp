/*
 * Turns a rating image into a uniform set of counts, one for the whole record and one for each
 * shown slot, and does arithmetic on such sets. Differences and sums both go through
 * figures_combined, which pairs the overall counts and then slot i with slot i, so both operands
 * must list the slots in the order record_figures gives them. The counts are plain 64-bit numbers,
 * while ratings stay wide integers throughout.
 */
#include "report/record_counts.h"

#include "report/average_rating.h"

namespace {

// The fifth value is the disconnections, which a slot does not keep; the fixed 0 lets slots share
// the arithmetic and the zero test with the whole record.
RecordCounts slot_counts(const CharacterRecord& record)
{
    return {record.battles, record.wins, record.losses,
            record.draws,   0,           to_wide_integer(record.rating)};
}

// The sign is not looked at, so a zero marked negative still counts as zero.
bool is_zero(const WideInteger& value)
{
    return value.high == 0 && value.low == 0;
}

// A sum of counts is the sum of many steps' differences; the rating takes
// the wide difference with the second term negated.
RecordCounts counts_sum(const RecordCounts& a, const RecordCounts& b)
{
    WideInteger minus_b = b.rating;
    // The sign flips only for a nonzero value, so a zero never becomes a negative zero. With
    // ratings 5 and 3 the term becomes -3, and 5 - (-3) gives 8.
    minus_b.negative = !minus_b.negative && !is_zero(minus_b);
    return {a.battles + b.battles,         a.wins + b.wins,
            a.losses + b.losses,           a.draws + b.draws,
            a.disconnects + b.disconnects, wide_difference(a.rating, minus_b)};
}

// The overall counts and each shown slot's, combined one by one.
RecordFigures figures_combined(const RecordFigures& a, const RecordFigures& b,
                               RecordCounts (*combine)(const RecordCounts&, const RecordCounts&))
{
    RecordFigures combined{};
    // The operands keep their order, which matters when `combine` subtracts.
    combined.overall = combine(a.overall, b.overall);
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        combined.slots[i] = combine(a.slots[i], b.slots[i]);
    }
    return combined;
}

} // namespace

RecordFigures record_figures(const RatingImage& image)
{
    const RatingHeader& header = image.header;
    RecordFigures figures{};
    figures.overall = {header.total_battles, header.total_wins,        header.total_losses,
                       header.total_draws,   header.total_disconnects, average_rating(image)};
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        // The index in `figures` is the report position, not the roster slot: slots[10] comes from
        // characters[11].
        figures.slots[i] = slot_counts(image.characters[SHOWN_SLOTS[i]]);
    }
    return figures;
}

// The counts are an image's 32-bit words, so no difference overflows; the
// average can pass 64 bits and takes the wide difference.
RecordCounts counts_difference(const RecordCounts& after, const RecordCounts& before)
{
    return {after.battles - before.battles,         after.wins - before.wins,
            after.losses - before.losses,           after.draws - before.draws,
            after.disconnects - before.disconnects, wide_difference(after.rating, before.rating)};
}

RecordFigures figures_difference(const RecordFigures& after, const RecordFigures& before)
{
    return figures_combined(after, before, counts_difference);
}

RecordFigures figures_sum(const RecordFigures& a, const RecordFigures& b)
{
    return figures_combined(a, b, counts_sum);
}

bool counts_are_zero(const RecordCounts& counts)
{
    return counts.battles == 0 && counts.wins == 0 && counts.losses == 0 && counts.draws == 0 &&
           counts.disconnects == 0 && is_zero(counts.rating);
}

bool any_change(const RecordFigures& change)
{
    if (!counts_are_zero(change.overall)) {
        return true;
    }
    // The slots are tested even when the overall counts are zero, since a slot's figures can
    // differ while the totals stay equal.
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        if (!counts_are_zero(change.slots[i])) {
            return true;
        }
    }
    return false;
}

std::int64_t count_number(const RecordCounts& counts, CountField field)
{
    switch (field) {
    case CountField::battles:
        return counts.battles;
    case CountField::wins:
        return counts.wins;
    case CountField::losses:
        return counts.losses;
    case CountField::draws:
        return counts.draws;
    case CountField::disconnects:
        return counts.disconnects;
    case CountField::rating:
        // The rating is a wide integer and does not fit this return type, so it leaves the switch
        // and yields 0, as does a value outside the enumeration.
        break;
    }
    return 0;
}

WideInteger count_field(const RecordCounts& counts, CountField field)
{
    // The rating must be picked out first, because count_number would answer 0 for it.
    return field == CountField::rating ? counts.rating
                                       : to_wide_integer(count_number(counts, field));
}

// One shape for the record's figures: the counts of the whole record or of
// one shown slot, and a change as the field-by-field difference of two such
// records. The report, the comparison and the history all read these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rating/rating_image.h"
#include "report/roster.h"
#include "report/wide_integer.h"

// Every field is wide enough to hold the difference of two of its values.
struct RecordCounts {
    std::int64_t battles;
    std::int64_t wins;
    std::int64_t losses;
    std::int64_t draws;
    std::int64_t disconnects; // 0 for a slot, which keeps none
    WideInteger rating;       // a slot's rating; for the whole record the exact average
};

// The fields in the one order every face lists them.
enum class CountField : unsigned char { battles, wins, losses, draws, disconnects, rating };
inline constexpr std::size_t COUNT_FIELD_COUNT = 6;

// Whose counts a RecordCounts holds: the whole record's, whose rating is the
// exact average, or a shown slot's, which keeps no disconnections.
enum class CountsOf : unsigned char { whole_record, slot };

// False for the one field that `counts` never holds: a slot's disconnections.
constexpr bool holds_field(CountsOf counts, CountField field)
{
    return counts == CountsOf::whole_record || field != CountField::disconnects;
}

// The figures of an image, or the change between two: the whole record, and
// each shown slot in report order (slots[i] is characters[SHOWN_SLOTS[i]]).
struct RecordFigures {
    RecordCounts overall;
    RecordCounts slots[SHOWN_SLOT_COUNT];
};

// The figures build_report shows for `image`.
RecordFigures record_figures(const RatingImage& image);

// after - before, field by field.
RecordCounts counts_difference(const RecordCounts& after, const RecordCounts& before);
RecordFigures figures_difference(const RecordFigures& after, const RecordFigures& before);

// a + b, field by field: what two stretches played together.
RecordFigures figures_sum(const RecordFigures& a, const RecordFigures& b);

// True when every field is zero.
bool counts_are_zero(const RecordCounts& counts);

// False when no field of the whole record or of any shown slot is other than zero.
bool any_change(const RecordFigures& change);

// One field by its place in the order above; zero past the last.
WideInteger count_field(const RecordCounts& counts, CountField field);

// The same for the five counts, unwidened; zero for the rating.
std::int64_t count_number(const RecordCounts& counts, CountField field);

// Figures compared value by value, for the tests and the fuzz target that
// check a change against the difference of two snapshots: the records hold
// padding that need not match, so they cannot be compared as bytes.
#pragma once

#include <cstddef>

#include "report/record_counts.h"
#include "report/wide_integer.h"

inline bool same_wide(WideInteger a, WideInteger b)
{
    return a.negative == b.negative && a.high == b.high && a.low == b.low;
}

// Every field of the whole record and of each shown slot.
inline bool same_figures(const RecordFigures& a, const RecordFigures& b)
{
    for (std::size_t i = 0; i <= SHOWN_SLOT_COUNT; ++i) {
        const RecordCounts& left = i == 0 ? a.overall : a.slots[i - 1];
        const RecordCounts& right = i == 0 ? b.overall : b.slots[i - 1];
        for (std::size_t field = 0; field < COUNT_FIELD_COUNT; ++field) {
            if (!same_wide(count_field(left, static_cast<CountField>(field)),
                           count_field(right, static_cast<CountField>(field)))) {
                return false;
            }
        }
    }
    return true;
}

// The highest ratings a history reached: for the average rating and for
// each shown slot that ever had battles, the highest rating in any
// snapshot and the first snapshot that holds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/history.h"
#include "report/roster.h"
#include "report/wide_integer.h"

struct Peak {
    bool held;          // false: no snapshot, or a slot that never had battles
    WideInteger rating; // the rest holds only when held
    std::size_t index;  // the first snapshot with that rating
    std::int64_t time;  // its time
};

struct Peaks {
    Peak average;
    Peak slots[SHOWN_SLOT_COUNT]; // in report order
};

// The peaks of an ordered history.
Peaks history_peaks(const History& history);

// A slot's peak by play, one snapshot at a time, for a face that follows
// snapshots as they come (a watch): the slot's rating counts where its
// battles are above zero, so a fresh file's 1500 is no peak. Of equal
// ratings the first snapshot's stays.
void follow_slot_peak(Peak& peak, const RecordCounts& slot, std::size_t index, std::int64_t time);

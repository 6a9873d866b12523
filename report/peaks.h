// The highest ratings a history reached by play: for each shown slot, its
// highest rating in any snapshot where its battles are above zero, and the
// first snapshot that holds it; for the average rating, its highest in any
// snapshot whose total battles are above zero. A fresh file's 1500 is no
// peak, nor a slot's rating before it is played: a slot never played has
// none, and the average none where no snapshot has battles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/history.h"
#include "report/roster.h"
#include "report/wide_integer.h"

struct Peak {
    bool held;          // false: never played (no snapshot with battles)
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

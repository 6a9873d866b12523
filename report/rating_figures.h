// The report's figures as plain numbers, for programs that show or pass them
// on otherwise than as the report text. Every number shown is formatted by
// the report's own formatter, so it matches the report character for
// character.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rating/rating_image.h"
#include "report/figure_text.h"
#include "report/roster.h"
#include "report/wide_integer.h"

// A percentage as the report shows it and the fraction it comes from:
// numerator / total_battles * 100, with total_battles taken as a
// single-precision float (see share_percent).
struct RateFigures {
    char shown[NUMBER_TEXT_SIZE]; // "58.33": as in the report, no percent sign
    std::int32_t numerator;
    std::int32_t total_battles;
};

struct SlotFigures {
    std::size_t slot; // roster slot: characters[slot] of the image
    const char* name; // display name, code page 932
    std::int32_t battles;
    std::int32_t wins;
    std::int32_t losses;
    std::int32_t draws;
    std::int32_t rating;
    RateFigures share; // battles against total_battles, as " (%.1f%%)"
};

struct RatingFigures {
    std::int32_t total_battles;
    std::int32_t total_wins;
    std::int32_t total_losses;
    std::int32_t total_draws;
    std::int32_t total_disconnects;
    RateFigures win_rate; // total_wins against total_battles
    WideInteger average_rating;
    char average_digits[NUMBER_TEXT_SIZE]; // the average in full, '-' first if negative
    SlotFigures slots[SHOWN_SLOT_COUNT];   // the shown slots in report order
};

// The figures build_report shows for `image`.
RatingFigures rating_figures(const RatingImage& image);

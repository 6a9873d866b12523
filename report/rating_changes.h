// What changed between two images of the same player's file, as a player
// compares the figures before and after a session.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rating/rating_image.h"
#include "report/rating_figures.h"
#include "report/roster.h"
#include "report/wide_integer.h"

// Differences are after minus before; 64 bits hold any difference of two
// 32-bit words.
struct SlotChange {
    std::size_t slot; // roster slot: characters[slot] of the images
    const char* name; // display name, code page 932
    std::int64_t battles;
    std::int64_t wins;
    std::int64_t losses;
    std::int64_t draws;
    std::int64_t rating;
};

struct RatingChanges {
    std::int64_t total_battles;
    std::int64_t total_wins;
    std::int64_t total_losses;
    std::int64_t total_draws;
    std::int64_t total_disconnects;
    WideInteger average_rating; // change of the exact average rating
    char average_digits[NUMBER_TEXT_SIZE];
    std::size_t slot_count;             // slots[0 ... slot_count - 1] changed
    SlotChange slots[SHOWN_SLOT_COUNT]; // the shown slots whose figures changed, in report order
};

// The changes of every figure the report shows. A shown slot is listed when
// its battles, wins, losses, draws or rating changed; hidden slots and the
// words the report never reads do not count.
RatingChanges rating_changes(const RatingImage& before, const RatingImage& after);

// False when no shown figure changed.
bool any_change(const RatingChanges& changes);

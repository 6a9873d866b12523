// The reasons in the player's words, English and Japanese (UTF-8), for every
// program that tells a player why a file was refused.
#pragma once

#include "rating/language.h"
#include "rating/rating_check.h"

// `code` is a fixed ASCII name for machines, the same in every language.
// `text` says what happened; `found` and `expected` name the reason's two
// figures (RatingCheck::found, RatingCheck::expected); both are empty for
// valid.
struct RatingCheckWords {
    const char* code;
    const char* text;
    const char* found;
    const char* expected;
};

// Never null; an out-of-range reason or language gets the English valid words.
const RatingCheckWords& rating_check_words(RatingCheckReason reason, Language language);

// The words around the record, in English and Japanese (UTF-8), one row
// each: the names of its figures and of their changes, why a file is
// refused and the names of that reason's figures, and every label the tool
// and the page both show, so that every program names a figure and tells a
// reason the same way. A program's label that no other shows is its own. A new word is one
// enumerator here and one row in the table; a CSV header is not a word (fixed ASCII, never
// translated).
#pragma once

#include <cstddef>

#include "report/language.h"
#include "report/record_counts.h"

// Each word's code is its name here, in ASCII.
enum class RecordWord : unsigned char {
    // The figures, of the whole record and of each shown slot.
    overall,
    battles,
    wins,
    losses,
    draws,
    disconnects,
    win_rate,
    average,
    rating,
    // What changed since an earlier copy.
    no_change,
    // Whether a file is valid and, if not, why, in the order of
    // RatingCheckReason: each row's code is the reason's code.
    valid,
    short_file,
    wrong_size_word,
    byte_sum_mismatch,
    check_value_mismatch,
    // The names of the reasons' two figures.
    length,
    needed,
    found,
    expected,
    stored,
    computed,
    // A file that could not be read at all (the system says why).
    unreadable,
    // Between the words: after each item of a list but the last.
    separator,
    // The record over time: a step where total battles fell, the characters
    // played between two snapshots, a copy whose time no history can hold,
    // the figures since a watch began, and the labels of a snapshot's time
    // and of its change since the one before.
    restart,
    played,
    time_out_of_range,
    session,
    time,
    change,
    // The result of one match.
    win,
    loss,
    draw,
    disconnection,
    // The evening: runs of wins or losses (signed), the longest win run of
    // a history and the best of a session, a highest rating, the restarts
    // inside a session, and the columns of a row per session; a session's
    // rating points (the sum of every character's rating changes), and the
    // gap that ends a session in hours.
    streak,
    longest_win_run,
    best_win_streak,
    peak,
    restarts,
    start,
    end,
    snapshots,
    rating_points,
    hour,
    hours,
};

inline constexpr std::size_t RECORD_WORD_COUNT = 44;

// The word's fixed ASCII code, the same in every language ("battles"); ""
// past the last word.
const char* record_word_code(RecordWord word);

// The word in `language`; a language past the last gets the English word,
// a word past the last "". Never null.
const char* record_word(RecordWord word, Language language);

// The word that names `field` of `counts`: the whole record's rating is its
// average rating.
RecordWord count_field_word(CountField field, CountsOf counts);

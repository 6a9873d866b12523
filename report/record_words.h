// The words around the record, in English and Japanese (UTF-8): the names of
// its figures and of their changes, and the labels and sentences of the
// programs that show them, so every program names a figure the same way.
#pragma once

#include <cstddef>

#include "rating/language.h"

// Each word's code is its name here, in ASCII.
enum class RecordWord : unsigned char {
    // Headings and the file choosers.
    title,
    lead,
    file,
    earlier,
    choose,
    bytes,
    report,
    record,
    changes,
    earlier_is,
    // Whether the file shown is valid.
    no_file,
    valid,
    invalid,
    defaults,
    unreadable,
    // The figures, overall and per shown slot.
    overall,
    character,
    battles,
    wins,
    losses,
    draws,
    disconnects,
    other,
    win_rate,
    average,
    share,
    rating,
    base_rating,
    above,
    below,
    // What changed since an earlier copy.
    no_change,
    not_compared,
    // Between the words: after each item of a list but the last, and after
    // a sentence that another follows.
    separator,
    sentence_end,
};

inline constexpr std::size_t RECORD_WORD_COUNT = 34;

// The word's fixed ASCII code, the same in every language ("battles"); ""
// past the last word.
const char* record_word_code(RecordWord word);

// The word in `language`; a language past the last gets the English word,
// a word past the last "". Never null.
const char* record_word(RecordWord word, Language language);

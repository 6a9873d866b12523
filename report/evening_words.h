// The evening's texts, one writer each, for every face that shows them (the
// tool's history and watch, the overlay, the page): the streak, the
// characters played with their ratings, one match, a step of several
// matches, and the gap that ends a session. Words from the word table
// (report/record_words.h), in English or Japanese, UTF-8.
//
// Each writes into `out`, NUL-terminated, cut to whole characters, and
// returns the bytes written before the terminator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/figure_text.h"
#include "report/history.h"
#include "report/language.h"
#include "report/record_counts.h"
#include "report/roster.h"

// Room for any of these texts, with the terminator.
inline constexpr std::size_t EVENING_TEXT_SIZE = 1024;

// The streak in its one form: signed, "+3" for three wins in a row, "-2"
// for two losses, "0" for none. A face that leaves out a streak of one
// (the watch's line) decides that; the form is this.
void write_streak(std::int64_t streak, char (&text)[NUMBER_TEXT_SIZE]);

// The shown slots a step played (its played list) as a set by report place.
void step_played_slots(const SnapshotStep& step, bool (&played)[SHOWN_SLOT_COUNT]);

// Each shown slot set in `played`, in report order, with its rating in
// `before` and in `after`, joined by the language's separator:
// "グラディナ 1728 → 1736, 澪那 1532 → 1525" ("、" in Japanese). "" when none.
std::size_t write_characters_played(const RecordFigures& before, const RecordFigures& after,
                                    const bool (&played)[SHOWN_SLOT_COUNT], Language language,
                                    char* out, std::size_t capacity);

// The step from `before` to `after` as one match (match_step), in its one
// form: the result's word, the character, its rating before → after and
// the change: "Win グラディナ 1728 → 1736 (+8)". Where the file does not say
// which character played it, the word, then the characters played in
// brackets when any: "Disconnection", "Win (A 1500 → 1510, B 1600 → 1590)".
// 0 and "" when the step is not one match.
std::size_t write_match_line(const RecordFigures& before, const RecordFigures& after,
                             const SnapshotStep& step, Language language, char* out,
                             std::size_t capacity);

// Any step in one form: a restart as its word ("restart"); one match as
// write_match_line; any other change as the watch line's change list, then
// the characters played in brackets when any: "Battles +2, Wins +2,
// Average rating +3 (グラディナ 1746 → 1770)".
std::size_t write_step_line(const RecordFigures& before, const RecordFigures& after,
                            const SnapshotStep& step, Language language, char* out,
                            std::size_t capacity);

// The gap in hours, rounded to hundredths without trailing zeros, with its
// word: "4 hours", "1 hour", "1.5 hours", "0.01 hours"; "4 時間".
std::size_t write_gap_words(std::int64_t gap_seconds, Language language, char* out,
                            std::size_t capacity);

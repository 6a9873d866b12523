// The record's figures, or their changes, as one list in a language, for
// every face that writes one: "Battles +7, Wins +4, Average rating +9".
#pragma once

#include <cstddef>

#include "report/language.h"
#include "report/record_counts.h"
#include "report/shown_figures.h"

// Room for any list of any view in any language, with its terminator.
inline constexpr std::size_t FIGURE_LIST_SIZE = 512;

// Each figure `view` shows of `change` as a change (shows_change; `of`
// says whose counts they are), in the shown order: its word in `language`,
// a space and its change with its sign, the language's separator between
// two: "Battles +7, Wins +4, Average rating +9". Into `out`, NUL-terminated,
// cut to whole characters; returns the bytes written before the terminator.
std::size_t write_change_list(const RecordCounts& change, CountsOf of, RecordView view,
                              Language language, char* out, std::size_t capacity);

// The same list of the figures `view` shows (shows_figure) as they stand,
// the win rate with its percent sign: "Battles 214, Wins 124, Losses 80,
// Draws 6, Disconnections 4, Win rate 57.94%, Average rating 1500".
std::size_t write_figure_list(const RecordCounts& figures, CountsOf of, RecordView view,
                              Language language, char* out, std::size_t capacity);

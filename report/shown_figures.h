// Which figures each view of a record shows, in the one order every view
// shows them (the counts, then the win rate before the average rating), and
// each figure's text and word. The tool's text and JSON, the watch's lines
// and the CSV lay out what this says; none decides it again.
#pragma once

#include <cstddef>

#include "report/figure_text.h"
#include "report/record_counts.h"
#include "report/record_words.h"

// The figures in their shown order.
enum class ShownFigure : unsigned char {
    battles,
    wins,
    losses,
    draws,
    disconnects,
    win_rate, // the whole record's wins over its battles, as the report rounds it
    rating,   // a slot's rating; for the whole record its average rating
};
inline constexpr std::size_t SHOWN_FIGURE_COUNT = 7;

// The views of a record.
enum class RecordView : unsigned char {
    whole_record,  // one file's figures or the change between two: --json, --since
    history_row,   // a snapshot's row in the history's text, its change since the row before
    watch_line,    // the watch's start and the change each new snapshot brings
    watch_session, // what a watch's session has added so far
    csv,           // a snapshot's row in the history's CSV
};
inline constexpr std::size_t RECORD_VIEW_COUNT = 5;

// Whether `view` shows `figure` of `counts` as a figure, and as a change.
// No view shows a change of the win rate, nor a slot's disconnections (it
// keeps none).
bool shows_figure(RecordView view, CountsOf counts, ShownFigure figure);
bool shows_change(RecordView view, CountsOf counts, ShownFigure figure);

// The count field a figure shows; false for the win rate, which is worked
// from two of them.
bool figure_field(ShownFigure figure, CountField& field);

// The word that names `figure` of `counts` ("Win rate"; the whole record's
// rating is its "Average rating").
RecordWord figure_word(ShownFigure figure, CountsOf counts);

// The figure's text: a count or rating in full digits, the win rate as the
// report shows it without its percent sign ("57.94"). Returns its length.
std::size_t write_figure(const RecordCounts& counts, ShownFigure figure,
                         char (&text)[NUMBER_TEXT_SIZE]);

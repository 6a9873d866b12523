// A session's row, as every face shows it: its figures and their one order,
// each figure's code (the CSV's column and the JSON's member) and word (the
// sessions table's column), and its text. The sessions text, CSV and JSON
// and the page's table lay out what this says; none decides it again.
//
// The order is the CSV's, whose columns only ever grow at the end:
//   start, end, snapshots, restarts, battles, wins, losses, draws,
//   disconnections, win_rate, average_rating_before, average_rating_after,
//   best_win_streak, rating_points
// then, outside the CSV, the characters played (write_session_characters).
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/figure_text.h"
#include "report/language.h"
#include "report/record_words.h"
#include "report/sessions.h"

enum class SessionFigure : unsigned char {
    start,
    end,
    snapshots,
    restarts,
    battles,
    wins,
    losses,
    draws,
    disconnects,
    win_rate,
    average_before,
    average_after,
    best_win_streak,
    rating_points,
};
inline constexpr std::size_t SESSION_FIGURE_COUNT = 14;

// What a figure is, which says how a face writes it.
enum class SessionFigureKind : unsigned char {
    time,          // seconds since 1970 UTC (session_time): each face its clock
    count,         // a count in full digits
    played,        // a count of what the session played (in the JSON's "change")
    rate,          // its win rate as the report rounds it, no percent sign (in "change")
    rating_before, // the average rating before, full digits; the text pairs it with
    rating_after,  // the one after as "BEFORE → AFTER" under one word
    rating_points, // signed: the text and the watch show "+28", the CSV and JSON 28
};

struct SessionColumn {
    SessionFigure figure;
    SessionFigureKind kind;
    RecordWord word;  // the table's column: "Best win streak"
    const char* code; // fixed ASCII: "best_win_streak"
};

// The figure's column; the row's columns are session_column(0 ...
// SESSION_FIGURE_COUNT - 1) in this order. Past the last, the last.
const SessionColumn& session_column(std::size_t index);

// A time figure's seconds (start or end); 0 for any other.
std::int64_t session_time(const Session& session, SessionFigure figure);

// A figure's text but a time's: full digits, the win rate as the report
// rounds it ("0.00" with no battles), the rating points with their sign when
// `signed_points` ("+28", "0", "-14"), else as a plain integer.
void write_session_figure(const Session& session, SessionFigure figure, bool signed_points,
                          char (&text)[NUMBER_TEXT_SIZE]);

// Each character the session played with its rating before and after it
// (write_characters_played): "グラディナ 1746 → 1770, 澪那 1532 → 1525".
// EVENING_TEXT_SIZE bytes hold any (report/evening_words.h).
std::size_t write_session_characters(const Session& session, Language language, char* out,
                                     std::size_t capacity);

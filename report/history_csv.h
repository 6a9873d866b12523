// A history as CSV, for spreadsheets: the same bytes from every face.
//
// UTF-8 with a byte order mark, CR LF after every row, RFC 4180 quoting (a
// field with a comma, a double quote, CR or LF is put in double quotes and
// its double quotes doubled). The header row is fixed ASCII and UTF-8,
// never translated:
//   time,file,battles,wins,losses,draws,disconnections,win_rate,average_rating
// then, for each shown slot in report order with its name in UTF-8,
//   NAME battles,NAME wins,NAME losses,NAME draws,NAME rating
// One row per snapshot in the history's order: its time as
// YYYY-MM-DDTHH:MM:SSZ, its file name (invalid UTF-8 repaired, see
// next_utf8; one that begins with =, +, -, @, a tab or a carriage return
// gets a leading ', so that a spreadsheet does not take it for a formula),
// the counts in full digits, win_rate as the report shows it
// ("57.94"), average_rating in full digits, then each shown slot's counts and
// rating. No other rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/history.h"

// Where the writing stands: row 0 is the byte order mark and the header,
// row i + 1 the snapshot entries[i]; `offset` bytes of the row are written.
struct HistoryCsvCursor {
    std::size_t row;
    std::size_t offset;
};

// Writes the next bytes of the CSV of an ordered history from `cursor` on,
// and moves the cursor past them: `capacity` bytes, or fewer only at the
// end. Returns the bytes written; 0 once everything is written. Any
// capacity makes progress, rows are cut anywhere, and the bytes joined are
// the same for any sizes of buffer. The history must not change between
// calls.
std::size_t write_history_csv(const History& history, HistoryCsvCursor& cursor, char* out,
                              std::size_t capacity);

// The sessions of a history that played (report/sessions.h) as CSV, by the
// same rules, with the session row's header (report/session_row.h):
//   start,end,snapshots,restarts,battles,wins,losses,draws,disconnections,
//   win_rate,average_rating_before,average_rating_after,best_win_streak,
//   rating_points
// and one row per session in time order: start and end as
// YYYY-MM-DDTHH:MM:SSZ, the rest as write_session_figure gives them (full
// digits, the win rate as the report rounds it, the rating points as a plain
// integer). A session in which no battles rose has no row.
struct SessionsCsvCursor {
    std::size_t row;    // 0: the byte order mark and the header; else a session's row
    std::size_t offset; // bytes of the row written
    std::size_t first;  // the first snapshot of the row's session
};

// As write_history_csv, for the sessions split by `gap_seconds`.
std::size_t write_sessions_csv(const History& history, std::int64_t gap_seconds,
                               SessionsCsvCursor& cursor, char* out, std::size_t capacity);

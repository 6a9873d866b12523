// The evening's figures of the ordered history, by the tool's rules and its
// four-hour gap between sessions: the sessions that played, as rows (the
// core's session row) and as CSV, the runs of wins and losses over the whole
// history, and its peaks reached by play.
#include <cstddef>
#include <cstdint>

#include "report/evening_words.h"
#include "report/history_csv.h"
#include "report/peaks.h"
#include "report/record_runs.h"
#include "report/record_words.h"
#include "report/session_row.h"
#include "report/sessions.h"
#include "report/utc_time.h"
#include "web/module.h"

namespace {

// Holds the place in the sessions' CSV between calls: sessions_csv_begin() resets it and each
// sessions_csv_next() passes it on.
SessionsCsvCursor sessions_cursor;
EveningRow evening;
SessionRow session;
std::size_t next_session; // where session_next() looks from
char column_list[1024];

// The names the page reads for a session figure's kind.
constexpr const char* KIND_NAMES[] = {"time",          "count",        "played",       "rate",
                                      "rating_before", "rating_after", "rating_points"};
// Ties the table's length to the value of rating_points, since session_columns() indexes
// KIND_NAMES by a kind's value. Two kinds swapped in the enum would still pass, so keep the names
// in the enum's order.
static_assert(static_cast<std::size_t>(SessionFigureKind::rating_points) + 1 ==
              sizeof KIND_NAMES / sizeof KIND_NAMES[0]);

PagePeak page_peak(const Peak& peak)
{
    // Zeroed first, so a peak that is not held leaves index 0, which is also the first snapshot's
    // index. The held flag has to be read before the index.
    PagePeak page{};
    if (peak.held) {
        page.held = 1;
        page.index = static_cast<std::uint32_t>(peak.index);
        page.time = peak.time;
        write_full_digits(peak.rating, page.rating);
    }
    return page;
}

} // namespace

void sessions_csv_begin()
{
    sessions_cursor = {};
}

std::size_t sessions_csv_next()
{
    return write_sessions_csv(history, SESSION_GAP_SECONDS, sessions_cursor, csv_piece,
                              sizeof csv_piece);
}

void history_evening()
{
    // The last index is inclusive: five snapshots give 0 to 4. With none, count - 1 would wrap to
    // the largest size_t, hence the 0.
    const RunState runs = history_runs(history, 0, history.count == 0 ? 0 : history.count - 1);
    const Peaks peaks = history_peaks(history);
    evening = {};
    write_streak(runs.current, evening.streak);
    evening.longest = runs.longest_win.length;
    evening.longest_start = runs.longest_win.start;
    evening.longest_end = runs.longest_win.end;
    // The average's peak takes place 0, so shown slot i is at 1 + i.
    evening.peaks[0] = page_peak(peaks.average);
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        evening.peaks[1 + i] = page_peak(peaks.slots[i]);
    }
    next_session = 0;
}

const EveningRow* evening_row()
{
    return &evening;
}

const char* session_columns()
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < SESSION_FIGURE_COUNT; ++i) {
        const SessionColumn& column = session_column(i);
        at = add_code(column.code, column_list, sizeof column_list, at);
        at = add_code(KIND_NAMES[static_cast<std::size_t>(column.kind)], column_list,
                      sizeof column_list, at);
        at = add_code(record_word_code(column.word), column_list, sizeof column_list, at);
    }
    add_code("", column_list, sizeof column_list, at);
    return column_list;
}

std::uint32_t session_next(unsigned language)
{
    // When no session is left, this returns before the row is cleared, so session_row() keeps the
    // session filled last.
    Session found{};
    if (!next_played_session(history, next_session, SESSION_GAP_SECONDS, found)) {
        return 0;
    }
    session = {};
    session.start = session_time(found, SessionFigure::start);
    session.end = session_time(found, SessionFigure::end);
    // The write returns its length, which is where the NUL goes, so start_text needs a byte beyond
    // UTC_TIME_TEXT_LENGTH.
    session.start_text[write_utc_time(session.start, session.start_text, UTC_TIME_TEXT_LENGTH)] =
        '\0';
    for (std::size_t i = 0; i < SESSION_FIGURE_COUNT; ++i) {
        const SessionColumn& column = session_column(i);
        // The times go out as the numbers start and end above. Their places in figures stay zeroed
        // rather than being closed up, so place i still matches column i of session_columns().
        if (column.kind != SessionFigureKind::time) {
            write_session_figure(found, column.figure, true, session.figures[i]);
        }
    }
    write_session_characters(found, language_of(language), session.characters,
                             sizeof session.characters);
    return 1;
}

const SessionRow* session_row()
{
    return &session;
}

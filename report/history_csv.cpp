#include "report/history_csv.h"

#include <cstdint>
#include <cstring>

#include "report/figure_text.h"
#include "report/roster_utf8.h"
#include "report/session_row.h"
#include "report/sessions.h"
#include "report/shown_figures.h"
#include "report/utc_time.h"
#include "report/utf8_text.h"

namespace {

// One row made from its start, keeping only the bytes from `skip` on that
// fit `capacity`: so a row cut by a full buffer goes on where it stopped.
// Making a row stops early once a byte finds no room.
struct RowOut {
    char* out;
    std::size_t capacity;
    std::size_t skip;
    std::size_t position; // bytes of the row made so far
    bool full;            // a byte found no room: the row goes on in the next buffer
};

void put(RowOut& row, char c)
{
    if (row.position >= row.skip) {
        if (row.position - row.skip >= row.capacity) {
            row.full = true;
            return;
        }
        row.out[row.position - row.skip] = c;
    }
    ++row.position;
}

// The bytes before `skip` are only counted, so going on in a row costs
// little.
void put_text(RowOut& row, const char* text, std::size_t length)
{
    std::size_t i = 0;
    if (row.position < row.skip) {
        const std::size_t before = row.skip - row.position;
        i = before < length ? before : length;
        row.position += i;
    }
    if (i == length || row.full) {
        return;
    }
    const std::size_t room = row.capacity - (row.position - row.skip);
    const std::size_t count = length - i < room ? length - i : room;
    std::memcpy(row.out + (row.position - row.skip), text + i, count);
    row.position += count;
    row.full = count < length - i;
}

// A line end is never written (see shown_character): only a comma or a
// double quote asks for quotes.
bool needs_quotes(const unsigned char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] == ',' || bytes[i] == '"') {
            return true;
        }
    }
    return false;
}

// A cell a spreadsheet may take for a formula ("=HYPERLINK(...).sav",
// "+cmd.sav"): it gets a leading ' so that it stays text.
bool reads_as_formula(const unsigned char* bytes, std::size_t length)
{
    return length > 0 && (bytes[0] == '=' || bytes[0] == '+' || bytes[0] == '-' ||
                          bytes[0] == '@' || bytes[0] == '\t' || bytes[0] == '\r');
}

// One field of any bytes: each character as shown_character shows it,
// quoted when RFC 4180 asks, kept from reading as a formula.
void put_field(RowOut& row, const unsigned char* bytes, std::size_t length)
{
    const bool quoted = needs_quotes(bytes, length);
    if (quoted) {
        put(row, '"');
    }
    if (reads_as_formula(bytes, length)) {
        put(row, '\'');
    }
    std::size_t at = 0;
    while (at < length && !row.full) {
        const Utf8Char c = next_utf8(bytes + at, length - at);
        const std::uint32_t shown_code = shown_character(c);
        if (c.valid && shown_code == c.code_point) {
            put_text(row, reinterpret_cast<const char*>(bytes + at), c.length);
        } else {
            unsigned char encoded[4];
            put_text(row, reinterpret_cast<const char*>(encoded), encode_utf8(shown_code, encoded));
        }
        if (bytes[at] == '"') {
            put(row, '"');
        }
        at += c.length;
    }
    if (quoted) {
        put(row, '"');
    }
}

void put_text(RowOut& row, const char* text)
{
    put_text(row, text, text_length(text));
}

// The fields' names, by ShownFigure: of the whole record, and after a
// slot's name (the whole record's win rate alone has no slot field).
struct CsvNames {
    const char* whole_record;
    const char* slot;
};

constexpr CsvNames CSV_NAMES[SHOWN_FIGURE_COUNT] = {
    {"battles", " battles"}, {"wins", " wins"}, {"losses", " losses"},         {"draws", " draws"},
    {"disconnections", ""},  {"win_rate", ""},  {"average_rating", " rating"},
};

bool shown(CountsOf counts, std::size_t figure)
{
    return shows_figure(RecordView::csv, counts, static_cast<ShownFigure>(figure));
}

// The roster's UTF-8 names need neither quotes nor repair (the tests read
// the header back), so the header's fields are written as they are.
void put_header(RowOut& row)
{
    put_text(row, "\xEF\xBB\xBF", 3);
    put_text(row, "time,file");
    for (std::size_t i = 0; i < SHOWN_FIGURE_COUNT; ++i) {
        if (shown(CountsOf::whole_record, i)) {
            put(row, ',');
            put_text(row, CSV_NAMES[i].whole_record);
        }
    }
    for (const std::size_t slot : SHOWN_SLOTS) {
        for (std::size_t i = 0; i < SHOWN_FIGURE_COUNT; ++i) {
            if (shown(CountsOf::slot, i)) {
                put(row, ',');
                put_text(row, utf8_name(slot));
                put_text(row, CSV_NAMES[i].slot);
            }
        }
    }
    put_text(row, "\r\n", 2);
}

// The figures a row shows of the whole record or of a slot, in order: read
// from the view's table once, not at each figure of each row.
struct ShownList {
    ShownFigure figures[SHOWN_FIGURE_COUNT];
    std::size_t count;
};

ShownList shown_list(CountsOf of)
{
    ShownList list{};
    for (std::size_t i = 0; i < SHOWN_FIGURE_COUNT; ++i) {
        if (shown(of, i)) {
            list.figures[list.count++] = static_cast<ShownFigure>(i);
        }
    }
    return list;
}

// A comma and a figure's text. Where the row is past `skip` with room to
// spare, a short text goes in as one fixed-size copy (the bytes after it are
// written over next or lie past what is returned): a row has dozens.
void put_cell(RowOut& row, const char (&text)[NUMBER_TEXT_SIZE], std::size_t length)
{
    constexpr std::size_t SHORT = 16;
    static_assert(SHORT <= NUMBER_TEXT_SIZE);
    if (length <= SHORT && row.position >= row.skip &&
        row.capacity - (row.position - row.skip) > SHORT) {
        char* at = row.out + (row.position - row.skip);
        at[0] = ',';
        std::memcpy(at + 1, text, SHORT);
        row.position += 1 + length;
        return;
    }
    put(row, ',');
    put_text(row, text, length);
}

void put_figures(RowOut& row, const RecordCounts& counts, const ShownList& list)
{
    for (std::size_t i = 0; i < list.count; ++i) {
        char text[NUMBER_TEXT_SIZE] = {}; // put_cell copies past the text
        put_cell(row, text, write_figure(counts, list.figures[i], text));
    }
}

void put_time(RowOut& row, std::int64_t seconds)
{
    char time[UTC_TIME_TEXT_LENGTH];
    put_text(row, time, write_utc_time(seconds, time, sizeof time));
}

void put_snapshot(RowOut& row, const History& history, std::size_t index)
{
    const HistoryEntry& entry = history.entries[index];
    put_time(row, entry.time);
    put(row, ',');
    const SnapshotName name = snapshot_name(history, index);
    put_field(row, name.bytes, name.length);

    const RecordFigures figures = snapshot_figures(history, index);
    static const ShownList whole_record = shown_list(CountsOf::whole_record);
    static const ShownList slot_figures = shown_list(CountsOf::slot);
    put_figures(row, figures.overall, whole_record);
    for (const RecordCounts& slot : figures.slots) {
        if (row.full) {
            return;
        }
        put_figures(row, slot, slot_figures);
    }
    put_text(row, "\r\n", 2);
}

// The header of the sessions: the session row's codes in its order.
void put_session_header(RowOut& row)
{
    put_text(row, "\xEF\xBB\xBF", 3);
    for (std::size_t i = 0; i < SESSION_FIGURE_COUNT; ++i) {
        if (i > 0) {
            put(row, ',');
        }
        put_text(row, session_column(i).code);
    }
    put_text(row, "\r\n", 2);
}

void put_session(RowOut& row, const Session& session)
{
    for (std::size_t i = 0; i < SESSION_FIGURE_COUNT; ++i) {
        const SessionColumn& column = session_column(i);
        if (i > 0) {
            put(row, ',');
        }
        if (column.kind == SessionFigureKind::time) {
            put_time(row, session_time(session, column.figure));
        } else {
            char text[NUMBER_TEXT_SIZE];
            write_session_figure(session, column.figure, false, text);
            put_text(row, text);
        }
    }
    put_text(row, "\r\n", 2);
}

// A row put from `offset` on: its new bytes added to `written`; true when
// the row is whole (the next starts at its beginning), else `offset` moves
// past what went in and the row goes on in the next buffer.
bool row_written(const RowOut& row, std::size_t& offset, std::size_t& written)
{
    const std::size_t taken = row.position > offset ? row.position - offset : 0;
    written += taken;
    offset = row.full ? offset + taken : 0;
    return !row.full;
}

} // namespace

// `out` is written through each row's RowOut.
// NOLINTNEXTLINE(readability-non-const-parameter)
std::size_t write_history_csv(const History& history, HistoryCsvCursor& cursor, char* out,
                              std::size_t capacity)
{
    std::size_t written = 0;
    while (written < capacity && cursor.row <= history.count) {
        RowOut row = {out + written, capacity - written, cursor.offset, 0, false};
        if (cursor.row == 0) {
            put_header(row);
        } else {
            put_snapshot(row, history, cursor.row - 1);
        }
        if (row_written(row, cursor.offset, written)) {
            ++cursor.row;
        }
    }
    return written;
}

// `out` is written through each row's RowOut.
// NOLINTBEGIN(readability-non-const-parameter)
std::size_t write_sessions_csv(const History& history, std::int64_t gap_seconds,
                               SessionsCsvCursor& cursor, char* out, std::size_t capacity)
// NOLINTEND(readability-non-const-parameter)
{
    std::size_t written = 0;
    while (written < capacity && (cursor.row == 0 || cursor.first < history.count)) {
        RowOut row = {out + written, capacity - written, cursor.offset, 0, false};
        std::size_t next = cursor.first;
        if (cursor.row == 0) {
            put_session_header(row);
        } else {
            Session session{};
            if (!next_played_session(history, next, gap_seconds, session)) {
                cursor.first = next; // none left that played
                break;
            }
            put_session(row, session);
        }
        if (row_written(row, cursor.offset, written)) {
            ++cursor.row;
            cursor.first = next;
        }
    }
    return written;
}

/*
 * Describes the columns of a session's row in a fixed table and writes the text of a single figure
 * on request. A caller walks the columns with session_column, reads the kind to choose how to show
 * the figure, then takes times from session_time and the other figures from write_session_figure.
 * The characters played are written apart, since they are not a column.
 */
#include "report/session_row.h"

#include "report/evening_words.h"

namespace {

using K = SessionFigureKind;
using F = SessionFigure;

// The two average ratings share one word, so only their codes tell them apart. A code may also
// differ from the word's own code: the disconnects column has "disconnections" where the word has
// "disconnects".
constexpr SessionColumn COLUMNS[SESSION_FIGURE_COUNT] = {
    {F::start, K::time, RecordWord::start, "start"},
    {F::end, K::time, RecordWord::end, "end"},
    {F::snapshots, K::count, RecordWord::snapshots, "snapshots"},
    {F::restarts, K::count, RecordWord::restarts, "restarts"},
    {F::battles, K::played, RecordWord::battles, "battles"},
    {F::wins, K::played, RecordWord::wins, "wins"},
    {F::losses, K::played, RecordWord::losses, "losses"},
    {F::draws, K::played, RecordWord::draws, "draws"},
    {F::disconnects, K::played, RecordWord::disconnects, "disconnections"},
    {F::win_rate, K::rate, RecordWord::win_rate, "win_rate"},
    {F::average_before, K::rating_before, RecordWord::average, "average_rating_before"},
    {F::average_after, K::rating_after, RecordWord::average, "average_rating_after"},
    {F::best_win_streak, K::count, RecordWord::best_win_streak, "best_win_streak"},
    {F::rating_points, K::rating_points, RecordWord::rating_points, "rating_points"},
};

// Row i holds figure i, and a rating before is followed by its after.
constexpr bool columns_in_order()
{
    for (std::size_t i = 0; i < SESSION_FIGURE_COUNT; ++i) {
        if (static_cast<std::size_t>(COLUMNS[i].figure) != i) {
            return false;
        }
        // The test for the last column comes first, so COLUMNS[i + 1] is never read past the end.
        // Here column 10 is the rating before and column 11 its rating after.
        if (COLUMNS[i].kind == K::rating_before &&
            (i + 1 == SESSION_FIGURE_COUNT || COLUMNS[i + 1].kind != K::rating_after)) {
            return false;
        }
    }
    return true;
}
static_assert(columns_in_order());

} // namespace

const SessionColumn& session_column(std::size_t index)
{
    // An index of 14 or more gives column 13, the rating points, so the reference is valid for any
    // index.
    return COLUMNS[index < SESSION_FIGURE_COUNT ? index : SESSION_FIGURE_COUNT - 1];
}

std::int64_t session_time(const Session& session, SessionFigure figure)
{
    switch (figure) {
    case F::start:
        return session.start;
    case F::end:
        return session.end;
    // A 0 from here looks the same as a time of 0 seconds, so the column's kind, not this value,
    // tells whether a figure is a time.
    default:
        return 0;
    }
}

void write_session_figure(const Session& session, SessionFigure figure, bool signed_points,
                          char (&text)[NUMBER_TEXT_SIZE])
{
    const RecordCounts& played = session.played.overall;
    // Figures that are plain counts set this and share the write at the end; the rate and the
    // ratings write their own text and return.
    std::int64_t count = 0;
    switch (figure) {
    case F::snapshots:
        // Both ends belong to the session: first 3 and last 5 make 3 snapshots. The indices are
        // unsigned, so last must not be below first.
        count = static_cast<std::int64_t>(session.last - session.first + 1);
        break;
    case F::restarts:
        count = static_cast<std::int64_t>(session.restarts);
        break;
    case F::battles:
        count = played.battles;
        break;
    case F::wins:
        count = played.wins;
        break;
    case F::losses:
        count = played.losses;
        break;
    case F::draws:
        count = played.draws;
        break;
    case F::disconnects:
        count = played.disconnects;
        break;
    case F::win_rate:
        write_rate(Rate::win_rate, played.wins, played.battles, text);
        return;
    case F::average_before:
        write_full_digits(session.from.overall.rating, text);
        return;
    case F::average_after:
        write_full_digits(session.to.overall.rating, text);
        return;
    case F::best_win_streak:
        count = session.best_win_streak;
        break;
    case F::rating_points:
        // The flag affects this figure alone; the average ratings are written without a plus sign
        // either way.
        if (signed_points) {
            write_signed_change(session.rating_points, text);
        } else {
            write_full_digits(session.rating_points, text);
        }
        return;
    // A time figure or a value past the last leaves `count` at 0, so `text` is still filled.
    default:
        break;
    }
    write_full_digits(to_wide_integer(count), text);
}

// The ratings shown come from the session's `from` and `to` figures, and slots_played is handed on
// with them. The result is whatever write_characters_played returns.
std::size_t write_session_characters(const Session& session, Language language, char* out,
                                     std::size_t capacity)
{
    return write_characters_played(session.from, session.to, session.slots_played, language, out,
                                   capacity);
}

/*
 * Turns an OverlayRecord into the names, labels and texts of the overlay's figures. One constant
 * table, indexed by the figure's enum value, supplies the name, the kind of value and the parts of
 * the label, while a switch over the same enum picks the numbers from the record. Texts are built
 * in the caller's fixed-size buffers, often in several steps: a number is written first and the
 * rest appended after it. Compile-time checks tie the table to the enum, so a new figure needs its
 * enumerator, the count, a row and a case.
 */
#include "report/overlay_view.h"

#include <cstring>

#include "report/evening_words.h"
#include "report/roster_utf8.h"

namespace {

// `word` counts only when has_word is set; rows without it still fill the field with some
// RecordWord, which no label shows.
struct FigureRow {
    const char* name;
    OverlayFigure figure;
    OverlayValue value;
    bool of_session; // its label begins with the session's word
    bool has_word;
    RecordWord word;
};

// Rows stand in OverlayFigure order. session-best-streak leaves of_session false, so its label is
// its own word without the session's in front.
constexpr FigureRow FIGURES[] = {
    {"battles", OverlayFigure::battles, OverlayValue::number, false, true, RecordWord::battles},
    {"wins", OverlayFigure::wins, OverlayValue::number, false, true, RecordWord::wins},
    {"losses", OverlayFigure::losses, OverlayValue::number, false, true, RecordWord::losses},
    {"draws", OverlayFigure::draws, OverlayValue::number, false, true, RecordWord::draws},
    {"disconnections", OverlayFigure::disconnections, OverlayValue::number, false, true,
     RecordWord::disconnects},
    {"win-rate", OverlayFigure::win_rate, OverlayValue::text, false, true, RecordWord::win_rate},
    {"average-rating", OverlayFigure::average_rating, OverlayValue::number, false, true,
     RecordWord::average},
    {"session-battles", OverlayFigure::session_battles, OverlayValue::number, true, true,
     RecordWord::battles},
    {"session-wins", OverlayFigure::session_wins, OverlayValue::number, true, true,
     RecordWord::wins},
    {"session-losses", OverlayFigure::session_losses, OverlayValue::number, true, true,
     RecordWord::losses},
    {"session-draws", OverlayFigure::session_draws, OverlayValue::number, true, true,
     RecordWord::draws},
    {"session-rating", OverlayFigure::session_rating, OverlayValue::number, true, true,
     RecordWord::rating},
    {"session-record", OverlayFigure::session_record, OverlayValue::text, true, false,
     RecordWord::session},
    {"session-win-rate", OverlayFigure::session_win_rate, OverlayValue::text, true, true,
     RecordWord::win_rate},
    {"session-best-streak", OverlayFigure::session_best_streak, OverlayValue::number, false, true,
     RecordWord::best_win_streak},
    {"streak", OverlayFigure::streak, OverlayValue::number, false, true, RecordWord::streak},
    {"character", OverlayFigure::character, OverlayValue::character_text, false, false,
     RecordWord::rating},
    {"character-rating", OverlayFigure::character_rating, OverlayValue::character_number, false,
     true, RecordWord::rating},
    {"character-peak", OverlayFigure::character_peak, OverlayValue::character_number, false, true,
     RecordWord::peak},
    {"last-match", OverlayFigure::last_match, OverlayValue::text, false, false, RecordWord::rating},
};
// Raising the count without adding a row stops the build here, before the check below would index
// past the table.
static_assert(sizeof FIGURES / sizeof FIGURES[0] == OVERLAY_FIGURE_COUNT);

// Swapping the rows of wins and losses, for example, would put the enum value 2 at index 1 and
// fail the build, rather than give both figures each other's name and label.
constexpr bool rows_in_order()
{
    for (std::size_t i = 0; i < OVERLAY_FIGURE_COUNT; ++i) {
        if (static_cast<std::size_t>(FIGURES[i].figure) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rows_in_order());

// The index is not checked, so `figure` must be one of the declared enumerators.
const FigureRow& row(OverlayFigure figure)
{
    return FIGURES[static_cast<std::size_t>(figure)];
}

// `text` must already be terminated, since its length is where the writing starts. One byte is
// kept for the terminator: in a buffer of 64 at most 63 bytes of text stand, and what does not fit
// is dropped silently.
void append(char* text, std::size_t size, const char* more)
{
    std::size_t used = std::strlen(text);
    while (*more != '\0' && used + 1 < size) {
        text[used++] = *more++;
    }
    text[used] = '\0';
}

// "8-2", "8-2-1": wins, losses and, where there were any, draws.
void write_record(const RecordCounts& counts, char (&text)[NUMBER_TEXT_SIZE])
{
    // Later numbers go through this second buffer, because writing them straight into `text` would
    // replace the wins already there.
    char part[NUMBER_TEXT_SIZE];
    write_full_digits(to_wide_integer(counts.wins), text);
    write_full_digits(to_wide_integer(counts.losses), part);
    append(text, sizeof text, "-");
    append(text, sizeof text, part);
    if (counts.draws != 0) {
        write_full_digits(to_wide_integer(counts.draws), part);
        append(text, sizeof text, "-");
        append(text, sizeof text, part);
    }
}

// The rate has to be written first, as the sign is appended to it: "57.94" becomes "57.94%".
// Serves both the totals and the session, whichever counts are passed.
void write_percent(const RecordCounts& counts, char (&text)[NUMBER_TEXT_SIZE])
{
    write_rate(Rate::win_rate, counts.wins, counts.battles, text);
    append(text, sizeof text, "%");
}

void write_count(std::int64_t value, char (&text)[NUMBER_TEXT_SIZE])
{
    write_full_digits(to_wide_integer(value), text);
}

} // namespace

// Only the first `count` figures of a group hold. In the groups of two the third place is
// zero-initialized, which reads as OverlayFigure::battles, so a loop over all three places would
// show a figure that does not belong. Likewise `caption` holds only with has_caption.
const OverlayGroup OVERLAY_GROUPS[OVERLAY_GROUP_COUNT] = {
    {"record",
     false,
     RecordWord::overall,
     true,
     3,
     {OverlayFigure::wins, OverlayFigure::losses, OverlayFigure::win_rate}},
    {"session",
     true,
     RecordWord::session,
     false,
     2,
     {OverlayFigure::session_record, OverlayFigure::session_rating}},
    {"character",
     false,
     RecordWord::rating,
     false,
     2,
     {OverlayFigure::character, OverlayFigure::character_rating}},
};

const char* const OVERLAY_DEFAULT_CARD[OVERLAY_DEFAULT_COUNT] = {"session", "streak", "character",
                                                                 "win_rate"};

const char* overlay_figure_name(OverlayFigure figure)
{
    return row(figure).name;
}

OverlayValue overlay_figure_value(OverlayFigure figure)
{
    return row(figure).value;
}

// The session's word and the figure's own word are independent parts: session_win_rate has both
// with a space between, session_record only the first, wins only the second, and character
// neither, which leaves "".
void write_overlay_label(OverlayFigure figure, Language language, char (&text)[OVERLAY_LABEL_SIZE])
{
    const FigureRow& figure_row = row(figure);
    // Needed even when no part follows, and append measures from this terminator.
    text[0] = '\0';
    if (figure_row.of_session) {
        append(text, sizeof text, record_word(RecordWord::session, language));
    }
    if (figure_row.has_word) {
        // No space goes in front when the session's word is absent.
        if (text[0] != '\0') {
            append(text, sizeof text, " ");
        }
        append(text, sizeof text, record_word(figure_row.word, language));
    }
}

// Callers must use the returned pointer and not the buffer: for a known character it points to the
// name from utf8_name, while `text` stays empty.
const char* overlay_figure_text(OverlayFigure figure, const OverlayRecord& record,
                                char (&text)[NUMBER_TEXT_SIZE])
{
    // Cases that write nothing rely on this for their empty result.
    text[0] = '\0';
    const RecordCounts& total = record.total;
    const RecordCounts& session = record.session;
    switch (figure) {
    case OverlayFigure::battles:
        write_count(total.battles, text);
        break;
    case OverlayFigure::wins:
        write_count(total.wins, text);
        break;
    case OverlayFigure::losses:
        write_count(total.losses, text);
        break;
    case OverlayFigure::draws:
        write_count(total.draws, text);
        break;
    case OverlayFigure::disconnections:
        write_count(total.disconnects, text);
        break;
    case OverlayFigure::win_rate:
        write_percent(total, text);
        break;
    case OverlayFigure::average_rating:
        write_full_digits(total.rating, text);
        break;
    case OverlayFigure::session_battles:
        write_count(session.battles, text);
        break;
    case OverlayFigure::session_wins:
        write_count(session.wins, text);
        break;
    case OverlayFigure::session_losses:
        write_count(session.losses, text);
        break;
    case OverlayFigure::session_draws:
        write_count(session.draws, text);
        break;
    case OverlayFigure::session_rating:
        // A change rather than a total, so it is written with its sign, unlike the session's
        // counts.
        write_signed_change(record.session_rating_points, text);
        break;
    case OverlayFigure::session_record:
        write_record(session, text);
        break;
    case OverlayFigure::session_win_rate:
        write_percent(session, text);
        break;
    case OverlayFigure::session_best_streak:
        write_count(record.session_best_streak, text);
        break;
    case OverlayFigure::streak:
        write_streak(record.streak, text);
        break;
    case OverlayFigure::character:
        return record.has_character ? utf8_name(record.character_slot) : text;
    case OverlayFigure::character_rating:
        if (record.has_character) {
            write_full_digits(record.character_rating, text);
        }
        break;
    case OverlayFigure::character_peak:
        // A peak belongs to the character, so has_peak alone is not enough to show it.
        if (record.has_character && record.has_peak) {
            write_full_digits(record.character_peak, text);
        }
        break;
    case OverlayFigure::last_match:
        break;
    }
    return text;
}

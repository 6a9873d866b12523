/*
 * Lays out sessions, win runs and peaks as text lines and as pieces of one JSON document. The
 * summary and the rows are built in UTF-8 and converted to code page 932 as the last step. The
 * header and the rows read one table of count columns, so their widths agree. The JSON pieces are
 * strings to be joined in a fixed order: history_json_sessions_start, then history_json_session
 * for each session, with `first` true for the first alone, then history_json_evening_end, which
 * also closes the document.
 */
#include "cli/evening_views.h"

#include <utility>
#include <vector>

#include "cli/figure_strings.h"
#include "cli/json.h"
#include "cli/record_views.h"
#include "cli/system.h"
#include "report/peaks.h"
#include "report/record_runs.h"
#include "report/record_words.h"
#include "report/roster_utf8.h"
#include "report/shown_figures.h"

namespace {

// Padded to `width` columns, each character (the arrow) one column.
std::string left_aligned(const std::string& text, std::size_t width)
{
    // Counts the bytes that start a UTF-8 character: a continuation byte has the form 10xxxxxx, so
    // masking it with 0xC0 gives 0x80. "1500 → 1516" is 13 bytes but 11 columns; padding by size()
    // would leave it two spaces short.
    std::size_t columns = 0;
    for (const char c : text) {
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    // Text already as wide as the column comes back whole, not cut; the test also keeps the
    // unsigned subtraction from wrapping.
    return columns < width ? text + std::string(width - columns, ' ') : text;
}

// Called last, on a finished text: left_aligned recognises characters by their UTF-8 bytes and
// would miscount code page 932 ones.
std::string in_encoding(const std::string& text, bool cp932)
{
    return cp932 ? cp932_from_utf8(text) : text;
}

// A session's counts, right-aligned under their names; then its win rate
// (its wins over what it played, as the report rounds it).
struct CountColumn {
    RecordWord word;
    ShownFigure figure;
};

// The header takes each column's word from here; the row takes its figure, and the word's length
// as the width. Adding or moving an entry changes both together.
constexpr CountColumn PLAYED_COLUMNS[] = {
    {RecordWord::battles, ShownFigure::battles},
    {RecordWord::wins, ShownFigure::wins},
    {RecordWord::losses, ShownFigure::losses},
    {RecordWord::draws, ShownFigure::draws},
    {RecordWord::disconnects, ShownFigure::disconnects},
    {RecordWord::win_rate, ShownFigure::win_rate},
};

JsonValue number(std::int64_t value)
{
    return json_written(full_digits(value));
}

JsonValue number(const WideInteger& value)
{
    return json_written(full_digits(value));
}

JsonValue time_or_null(bool held, std::int64_t time)
{
    return json_written(held ? json_string(utc_text(time)) : "null");
}

// Joins one entry per played slot, in SHOWN_SLOTS order, with the separator before each entry but
// the first. No played slot gives an empty string, which session_text_row tests for.
std::string characters_text(const Session& session)
{
    std::string out;
    for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
        if (session.slots_played[k]) {
            out += (out.empty() ? "" : english(RecordWord::separator)) +
                   std::string(utf8_name(SHOWN_SLOTS[k])) + " " +
                   full_digits(session.from.slots[k].rating) + ARROW +
                   full_digits(session.to.slots[k].rating);
        }
    }
    return out;
}

// "+3", "-2", "0".
std::string streak_text(std::int64_t streak)
{
    return signed_change(to_wide_integer(streak));
}

// {"start", "end", "snapshots", "restarts", "best_win_streak", "change",
// "average_rating_before", "average_rating_before_text",
// "average_rating_after", "average_rating_after_text", "characters"}.
JsonValue session_json(const Session& session)
{
    // Holds only the slots played in this session, so the array can be empty. The index k is
    // shared by SHOWN_SLOTS, slots_played and both records, while "slot" gives the value stored in
    // SHOWN_SLOTS.
    std::vector<JsonValue> characters;
    for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
        if (session.slots_played[k]) {
            characters.push_back(json_object({
                {"slot", number(static_cast<std::int64_t>(SHOWN_SLOTS[k]))},
                {"name", json_written(json_string(utf8_name(SHOWN_SLOTS[k])))},
                {"rating_before", number(session.from.slots[k].rating)},
                {"rating_after", number(session.to.slots[k].rating)},
            }));
        }
    }
    const WideInteger& before = session.from.overall.rating;
    const WideInteger& after = session.to.overall.rating;
    // The snapshots at first and last both belong to the session, hence the + 1 below: first 4 and
    // last 9 give 6 snapshots.
    return json_object({
        {"start", json_written(json_string(utc_text(session.start)))},
        {"end", json_written(json_string(utc_text(session.end)))},
        {"snapshots", number(static_cast<std::int64_t>(session.last - session.first + 1))},
        {"restarts", number(static_cast<std::int64_t>(session.restarts))},
        {"best_win_streak", number(session.best_win_streak)},
        {"change", changes_json(session.played)},
        {"average_rating_before", number(before)},
        {"average_rating_before_text", json_written(json_string(full_digits(before)))},
        {"average_rating_after", number(after)},
        {"average_rating_after_text", json_written(json_string(full_digits(after)))},
        {"characters", json_array(std::move(characters))},
    });
}

// {"current": n, "longest_win": {"length", "start", "end"}}: start and end
// null when the length is 0.
JsonValue streaks_json(const RunState& runs)
{
    const WinRun& longest = runs.longest_win;
    return json_object({
        {"current", number(runs.current)},
        {"longest_win", json_object({
                            {"length", number(longest.length)},
                            {"start", time_or_null(longest.length > 0, longest.start)},
                            {"end", time_or_null(longest.length > 0, longest.end)},
                        })},
    });
}

// {"average_rating": {"rating", "rating_text", "time"} or null,
//  "slots": [{"slot", "name", "rating", "time"}]}.
JsonValue peaks_json(const Peaks& peaks)
{
    std::vector<JsonValue> slots;
    for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
        const Peak& peak = peaks.slots[k];
        if (peak.held) {
            slots.push_back(json_object({
                {"slot", number(static_cast<std::int64_t>(SHOWN_SLOTS[k]))},
                {"name", json_written(json_string(utf8_name(SHOWN_SLOTS[k])))},
                {"rating", number(peak.rating)},
                {"time", json_written(json_string(utc_text(peak.time)))},
            }));
        }
    }
    const Peak& average = peaks.average;
    JsonValue average_json = json_written("null");
    if (average.held) {
        average_json = json_object({
            {"rating", number(average.rating)},
            {"rating_text", json_written(json_string(full_digits(average.rating)))},
            {"time", json_written(json_string(utc_text(average.time)))},
        });
    }
    return json_object({{"average_rating", std::move(average_json)},
                        {"slots", json_array(std::move(slots), true)}},
                       true);
}

} // namespace

std::string history_summary_text(const History& history, const char* line_end, bool cp932)
{
    if (history.count == 0) {
        return "";
    }
    // The second bound is the last entry itself, so an empty history has to be gone by here: count
    // - 1 would name no entry.
    const RunState runs = history_runs(history, 0, history.count - 1);
    std::string out = std::string(line_end) + english(RecordWord::streak) + ": " +
                      streak_text(runs.current) + line_end;
    const WinRun& longest = runs.longest_win;
    out += english(RecordWord::longest_win_run) + ": " + full_digits(longest.length);
    if (longest.length > 0) {
        out += ", " + local_minute(longest.start) + " to " + local_minute(longest.end);
    }
    out += line_end;
    const Peaks peaks = history_peaks(history);
    const auto peak_line = [&](const std::string& name, const Peak& peak) {
        out += english(RecordWord::peak) + ": " + name + " " + full_digits(peak.rating) + ", " +
               local_minute(peak.time) + line_end;
    };
    peak_line(english(RecordWord::average), peaks.average);
    for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
        if (peaks.slots[k].held) {
            peak_line(utf8_name(SHOWN_SLOTS[k]), peaks.slots[k]);
        }
    }
    return in_encoding(out, cp932);
}

std::string sessions_text_header(const char* line_end)
{
    // Start and end are padded to MINUTE_WIDTH here, while the rows write local_minute's text as
    // it is; the columns line up as long as that text has this width.
    std::string out = left_aligned(english(RecordWord::start), MINUTE_WIDTH) + "  " +
                      left_aligned(english(RecordWord::end), MINUTE_WIDTH) + "  " +
                      english(RecordWord::snapshots) + "  " + english(RecordWord::restarts);
    for (const CountColumn& column : PLAYED_COLUMNS) {
        out += "  " + english(column.word);
    }
    return out + "  " + english(RecordWord::average) + "  " + english(RecordWord::best_win_streak) +
           "  " + english(RecordWord::played) + line_end;
}

std::string session_text_row(const Session& session, const char* line_end, bool cp932)
{
    std::string out =
        local_minute(session.start) + "  " + local_minute(session.end) + "  " +
        right_aligned(full_digits(static_cast<std::int64_t>(session.last - session.first + 1)),
                      english(RecordWord::snapshots).size()) +
        "  " +
        right_aligned(full_digits(static_cast<std::int64_t>(session.restarts)),
                      english(RecordWord::restarts).size());
    for (const CountColumn& column : PLAYED_COLUMNS) {
        char text[NUMBER_TEXT_SIZE];
        write_figure(session.played.overall, column.figure, text);
        out += "  " + right_aligned(text, english(column.word).size());
    }
    const std::string average =
        full_digits(session.from.overall.rating) + ARROW + full_digits(session.to.overall.rating);
    out += "  " + left_aligned(average, english(RecordWord::average).size()) + "  " +
           right_aligned(full_digits(session.best_win_streak),
                         english(RecordWord::best_win_streak).size());
    // The characters vary in length, so they stand last, where they shift no other column. With
    // none played, the two separating spaces are left out too.
    const std::string characters = characters_text(session);
    out += (characters.empty() ? "" : "  " + characters) + line_end;
    return in_encoding(out, cp932);
}

std::string history_json_sessions_start()
{
    // Leaves the bracket open with no line break after it: history_json_session puts the break
    // before each entry, and with no session the closing bracket follows at once, giving [].
    return ",\n  \"sessions\": [";
}

std::string history_json_session(const Session& session, bool first)
{
    // The comma goes before an entry, not after it, so the caller needs to know only whether one
    // came earlier, not whether another follows.
    return (first ? "\n    " : ",\n    ") + json_text(session_json(session), JsonLayout::one_line);
}

std::string history_json_evening_end(bool any_session, const History& history)
{
    const RunState runs =
        history.count > 0 ? history_runs(history, 0, history.count - 1) : RunState{};
    // One level in: a member of the document.
    const std::string peaks = json_text(peaks_json(history_peaks(history)), JsonLayout::pretty, 1);
    // any_session has to match whether a session was written: it puts the closing bracket on a
    // line of its own after entries, or straight behind the opening one. The last brace ends the
    // whole document, so nothing may be added after this.
    return std::string(any_session ? "\n  ]" : "]") +
           ",\n  \"streaks\": " + json_text(streaks_json(runs), JsonLayout::one_line) +
           ",\n  \"peaks\": " + peaks + "\n}\n";
}

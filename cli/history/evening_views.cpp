/*
 * Writes a session's figures by walking the columns that session_column gives, which set the order
 * and kind of the header's words, the row's cells and the JSON members, so the three stay in step.
 * Text is laid out in UTF-8 and converted to code page 932 last. Win runs and peaks are worked out
 * from the whole history on each call, then printed or written as JSON. The JSON strings are
 * pieces of one document: the sessions' start, one session at a time, then the evening end, which
 * closes it.
 */
#include "cli/history/evening_views.h"

#include <utility>
#include <vector>

#include "cli/json.h"
#include "cli/record/figure_strings.h"
#include "cli/record/record_views.h"
#include "cli/system/system.h"
#include "report/evening_words.h"
#include "report/peaks.h"
#include "report/record_runs.h"
#include "report/record_words.h"
#include "report/roster_utf8.h"
#include "report/session_row.h"
#include "report/shown_figures.h"

namespace {

// Padded to `width` columns, each character (the arrow) one column.
std::string left_aligned(const std::string& text, std::size_t width)
{
    // A byte of the form 10xxxxxx continues a UTF-8 character and adds no column, so the
    // three-byte arrow counts once: "1500 → 1516" has 13 bytes but 11 columns, and gets 4 spaces
    // at width 15.
    std::size_t columns = 0;
    for (const char c : text) {
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return columns < width ? text + std::string(width - columns, ' ') : text;
}

// Has to come after all padding, since left_aligned can count characters only in UTF-8.
std::string in_encoding(const std::string& text, bool cp932)
{
    return cp932 ? cp932_from_utf8(text) : text;
}

JsonValue number(std::int64_t value)
{
    return json_written(full_digits(value));
}

// The digits go out unquoted whatever their size. A reader that holds numbers as doubles is sure
// to be exact only up to 2^53; the quoted "_text" members keep the average ratings' digits whole
// for it.
JsonValue number(const WideInteger& value)
{
    return json_written(full_digits(value));
}

JsonValue time_or_null(bool held, std::int64_t time)
{
    return json_written(held ? json_string(utc_text(time)) : "null");
}

std::string characters_text(const Session& session)
{
    char text[EVENING_TEXT_SIZE];
    // Built from the returned length, so the text need not end in a zero; sizeof text gives the
    // writer its limit.
    return {text, write_session_characters(session, Language::english, text, sizeof text)};
}

// "+3", "-2", "0".
std::string streak_text(std::int64_t streak)
{
    char text[NUMBER_TEXT_SIZE];
    write_streak(streak, text);
    return text;
}

// signed_points is false for the JSON members and for the ratings in the row, true for the row's
// other figures: a JSON number may not begin with a plus sign.
std::string figure_text(const Session& session, SessionFigure figure, bool signed_points)
{
    char text[NUMBER_TEXT_SIZE];
    write_session_figure(session, figure, signed_points, text);
    return text;
}

// The session row's members in its order (report/session_row.h): times as
// UTC text, numbers as numbers (each average rating also as "_text"), what
// it played as one "change" object where its counts come, then
// "characters".
JsonValue session_json(const Session& session)
{
    std::vector<JsonMember> members;
    // Several columns tell what was played, but one object holds it all: the first such column
    // writes "change" and sets this flag, and the others add nothing. Battles, wins and a win rate
    // in turn would give one member, not three.
    bool change_put = false;
    for (std::size_t i = 0; i < SESSION_FIGURE_COUNT; ++i) {
        const SessionColumn& column = session_column(i);
        const std::string code = column.code;
        switch (column.kind) {
        case SessionFigureKind::time:
            members.push_back(
                {code, json_written(json_string(utc_text(session_time(session, column.figure))))});
            break;
        case SessionFigureKind::played:
        case SessionFigureKind::rate:
            if (!change_put) {
                members.push_back({"change", changes_json(session.played)});
                change_put = true;
            }
            break;
        // The braces give `text` its own scope; without them the jump to default would pass over
        // its initialisation, which C++ rejects.
        case SessionFigureKind::rating_before:
        case SessionFigureKind::rating_after: {
            const std::string text = figure_text(session, column.figure, false);
            members.push_back({code, json_written(text)});
            members.push_back({code + "_text", json_written(json_string(text))});
            break;
        }
        // Any other kind is written unquoted, so a new kind whose text is not a valid JSON number
        // needs a case of its own.
        default:
            members.push_back({code, json_written(figure_text(session, column.figure, false))});
            break;
        }
    }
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
    members.push_back({"characters", json_array(std::move(characters))});
    return json_object(std::move(members));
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
    // Returns before count - 1 is worked out, which for an empty history would name no entry.
    if (history.count == 0) {
        return "";
    }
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
    // An average that is not held gets no line, the same rule as for the slots below.
    if (peaks.average.held) {
        peak_line(english(RecordWord::average), peaks.average);
    }
    for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
        if (peaks.slots[k].held) {
            peak_line(utf8_name(SHOWN_SLOTS[k]), peaks.slots[k]);
        }
    }
    return in_encoding(out, cp932);
}

std::string sessions_text_header(const char* line_end)
{
    std::string out;
    for (std::size_t i = 0; i < SESSION_FIGURE_COUNT; ++i) {
        const SessionColumn& column = session_column(i);
        // Skipped here and in session_text_row alike; skipping it in one alone would shift every
        // later column against its word.
        if (column.kind == SessionFigureKind::rating_after) {
            continue; // under its before's word
        }
        const std::string word = english(column.word);
        out += (i == 0 ? "" : "  ") +
               (column.kind == SessionFigureKind::time ? left_aligned(word, MINUTE_WIDTH) : word);
    }
    return out + "  " + english(RecordWord::played) + line_end;
}

std::string session_text_row(const Session& session, const char* line_end, bool cp932)
{
    std::string out;
    for (std::size_t i = 0; i < SESSION_FIGURE_COUNT; ++i) {
        const SessionColumn& column = session_column(i);
        const std::size_t width = english(column.word).size();
        std::string cell;
        switch (column.kind) {
        case SessionFigureKind::time:
            cell = local_minute(session_time(session, column.figure));
            break;
        // Reads column i + 1, so each rating_after has to stay directly behind its rating_before.
        // Otherwise the cell would pair the wrong figures, or ask for a column past the end if the
        // before came last.
        case SessionFigureKind::rating_before:
            // The next column is its after: one cell, "1500 → 1516".
            cell = left_aligned(figure_text(session, column.figure, false) + ARROW +
                                    figure_text(session, session_column(i + 1).figure, false),
                                width);
            break;
        case SessionFigureKind::rating_after:
            // Goes on with the for loop, past the append below, so no empty cell with its two
            // spaces is added.
            continue;
        default:
            cell = right_aligned(figure_text(session, column.figure, true), width);
            break;
        }
        out += (i == 0 ? "" : "  ") + cell;
    }
    const std::string characters = characters_text(session);
    out += (characters.empty() ? "" : "  " + characters) + line_end;
    return in_encoding(out, cp932);
}

std::string history_json_sessions_start()
{
    // The bracket stays open and the line unfinished: each session brings its own line break, and
    // with none the closing bracket follows directly, giving [].
    return ",\n  \"sessions\": [";
}

std::string history_json_session(const Session& session, bool first)
{
    return (first ? "\n    " : ",\n    ") + json_text(session_json(session), JsonLayout::one_line);
}

std::string history_json_evening_end(bool any_session, const History& history)
{
    // An empty history still gets its "streaks" member, from a fresh RunState, so the document has
    // the same members either way.
    const RunState runs =
        history.count > 0 ? history_runs(history, 0, history.count - 1) : RunState{};
    // One level in: a member of the document.
    const std::string peaks = json_text(peaks_json(history_peaks(history)), JsonLayout::pretty, 1);
    // The choice is wrapped in std::string because + cannot join two C strings. The closing brace
    // ends the document's object, so this piece has to be the last one written.
    return std::string(any_session ? "\n  ]" : "]") +
           ",\n  \"streaks\": " + json_text(streaks_json(runs), JsonLayout::one_line) +
           ",\n  \"peaks\": " + peaks + "\n}\n";
}

/*
 * Builds the finished lines a watch prints and hands them back as strings. Each of the three
 * public functions branches on format.json: the JSON way passes its members to json_line, the text
 * way joins UTF-8 pieces and sends the whole line through ended. The kept name appears only in
 * JSON. Nothing is stored between calls, so the caller supplies the session and runs each time.
 */
#include "cli/watch/watch_views.h"

#include <utility>
#include <vector>

#include "cli/json.h"
#include "cli/record/figure_strings.h"
#include "cli/record/record_views.h"
#include "cli/system/system.h"
#include "report/evening_words.h"
#include "report/record_words.h"
#include "report/sessions.h"

namespace {

// The watch's own labels.
constexpr char START_LABEL[] = "Start";
constexpr char SUMMARY_LABEL[] = "Summary";
constexpr char NOTHING_PLAYED[] = "no battles";

// The figures as the report shows them.
std::string figures_text(const RecordFigures& figures)
{
    return figure_list(figures.overall, CountsOf::whole_record, RecordView::watch_line);
}

// What changed, as the core writes a step (write_step_line); a restart
// with the figures it starts again from.
std::string change_text(const RecordFigures& before, const RecordFigures& after,
                        const SnapshotStep& step)
{
    char text[EVENING_TEXT_SIZE];
    // The string copies text only after both arguments are evaluated, so write_step_line has
    // filled it by then; the returned length makes a terminator unnecessary.
    const std::string line(
        text, write_step_line(before, after, step, Language::english, text, sizeof text));
    return step.kind == StepKind::restart ? line + ": " + figures_text(after) : line;
}

std::string points_text(const RecordFigures& session)
{
    return signed_change(played_rating_points(session));
}

// The rating points first, the session's headline, then what it played and
// the average's move: "Rating points +28, Battles +2, ...".
std::string session_text(const RecordFigures& session)
{
    return english(RecordWord::rating_points) + " " + points_text(session) +
           english(RecordWord::separator) +
           change_list(session.overall, CountsOf::whole_record, RecordView::watch_session);
}

// The session as --since --json gives what it played, with its rating points.
JsonValue session_json(const RecordFigures& session)
{
    JsonValue json = changes_json(session);
    // A JSON number allows no leading plus, so the points go in through full_digits and not as the
    // signed text of points_text.
    json.members.push_back(
        {"rating_points", json_written(full_digits(played_rating_points(session)))});
    return json;
}

std::string ended(const WatchFormat& format, const std::string& text)
{
    // Code page 932 output gets a fixed CR LF, other text LINE_END. The text must arrive as
    // unconverted UTF-8 without a line end of its own.
    if (format.cp932) {
        return cp932_from_utf8(text) + "\r\n";
    }
    return text + LINE_END;
}

JsonValue time_json(std::int64_t time)
{
    return json_written(json_string(utc_text(time)));
}

JsonValue kept_json(const std::string* kept)
{
    // json_written takes text that is already JSON, so a name is quoted by json_string first,
    // while a null pointer becomes the bare word null.
    return json_written(kept != nullptr ? json_string(*kept) : "null");
}

std::string json_line(std::vector<JsonMember> members)
{
    // The line ends in a plain LF even when cp932 is set, as JSON does not pass through ended.
    return json_text(json_object(std::move(members)), JsonLayout::one_line) + "\n";
}

} // namespace

std::string watch_start_line(const WatchFormat& format, std::int64_t time, const RatingImage& image,
                             const std::string* kept)
{
    const RecordFigures figures = record_figures(image);
    if (format.json) {
        // The image is not checked here but reported as valid, so the caller must pass one that
        // has passed the check.
        const RatingCheck valid{RatingCheckReason::valid, 0, 0};
        return json_line({{"time", time_json(time)},
                          {"start", figures_json(valid, figures)},
                          {"kept", kept_json(kept)}});
    }
    return ended(format, local_second(time) + "  " + START_LABEL + ": " + figures_text(figures));
}

std::string watch_change_line(const WatchFormat& format, std::int64_t time,
                              const RecordFigures& before, const RecordFigures& after,
                              const SnapshotStep& step, const RecordFigures& session,
                              const WatchRuns& runs, const std::string* kept)
{
    if (format.json) {
        // A restart's changes too are the difference, as --since gives it.
        const RecordFigures changes =
            step.kind == StepKind::change ? step.change : figures_difference(after, before);
        // session_json leaves the best win streak out; it is added here, before the object is
        // moved into the line.
        JsonValue session_members = session_json(session);
        session_members.members.push_back(
            {"best_win_streak", json_written(full_digits(runs.best_win_streak))});
        return json_line(
            {{"time", time_json(time)},
             {"changes", changes_json(changes)},
             {"restart", json_written(step.kind == StepKind::restart ? "true" : "false")},
             {"streak", json_written(full_digits(runs.streak))},
             {"session", std::move(session_members)},
             {"kept", kept_json(kept)}});
    }
    // A streak of one says nothing a result does not.
    char streak_figure[NUMBER_TEXT_SIZE];
    write_streak(runs.streak, streak_figure);
    // The two leading spaces belong to the streak, so a line without one has no trailing blanks.
    // Streaks of -1, 0 and 1 are left out of the text, while JSON carries them too.
    const std::string streak = runs.streak >= 2 || runs.streak <= -2
                                   ? "  " + english(RecordWord::streak) + " " + streak_figure
                                   : "";
    // The names go in as UTF-8 and the whole line is converted once.
    return ended(format, local_second(time) + "  " + change_text(before, after, step) + "  " +
                             english(RecordWord::session) + ": " + session_text(session) + streak);
}

std::string watch_summary_line(const WatchFormat& format, std::int64_t time,
                               const RecordFigures& session, std::int64_t best_win_streak)
{
    // Battles alone decide: a session whose other figures moved while its battles stayed at 0
    // still counts as not played.
    const bool played = session.overall.battles > 0;
    const std::string best = full_digits(best_win_streak);
    if (format.json) {
        JsonValue summary = json_written("null");
        if (played) {
            summary = session_json(session);
            summary.members.push_back({"best_win_streak", json_written(best)});
        }
        return json_line({{"time", time_json(time)}, {"summary", std::move(summary)}});
    }
    const std::string text = played ? session_text(session) + english(RecordWord::separator) +
                                          english(RecordWord::best_win_streak) + " " + best
                                    : NOTHING_PLAYED;
    return ended(format, local_second(time) + "  " + SUMMARY_LABEL + ": " + text);
}

#include "cli/watch_views.h"

#include <utility>
#include <vector>

#include "cli/figure_strings.h"
#include "cli/json.h"
#include "cli/record_views.h"
#include "cli/system.h"
#include "report/match_step.h"
#include "report/record_words.h"

namespace {

// The watch's own labels.
constexpr char START_LABEL[] = "Start";
constexpr char SUMMARY_LABEL[] = "Summary";
constexpr char NOTHING_PLAYED[] = "nothing played";

// The figures as the report shows them.
std::string figures_text(const RecordFigures& figures)
{
    return figure_list(figures.overall, CountsOf::whole_record, RecordView::watch_line);
}

// What changed: one match (match_step) as its result with its character
// and its rating before and after, or, where the file does not say which
// character played it, with the characters played; anything else as the
// overall changes and the characters played.
std::string change_text(const RecordFigures& before, const RecordFigures& after,
                        const SnapshotStep& step)
{
    if (step.kind == StepKind::restart) {
        return english(RecordWord::restart) + ": " + figures_text(after);
    }
    const std::string played = played_ratings(before, after, step, Language::english);
    const std::string in_brackets = played.empty() ? "" : " (" + played + ")";
    const MatchStep match = match_step(step.kind, before, after);
    if (match.is_match) {
        // A known character is the one slot played, so `played` names it alone.
        return english(match_result_word(match.result)) +
               (match.has_character ? ": " + played : in_brackets);
    }
    return change_list(step.change.overall, CountsOf::whole_record, RecordView::watch_line) +
           in_brackets;
}

std::string session_text(const RecordFigures& session)
{
    return change_list(session.overall, CountsOf::whole_record, RecordView::watch_session);
}

std::string ended(const WatchFormat& format, const std::string& text)
{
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
    return json_written(kept != nullptr ? json_string(*kept) : "null");
}

std::string json_line(std::vector<JsonMember> members)
{
    return json_text(json_object(std::move(members)), JsonLayout::one_line) + "\n";
}

} // namespace

std::string watch_start_line(const WatchFormat& format, std::int64_t time, const RatingImage& image,
                             const std::string* kept)
{
    const RecordFigures figures = record_figures(image);
    if (format.json) {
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
        JsonValue session_json = changes_json(session);
        session_json.members.push_back(
            {"best_win_streak", json_written(full_digits(runs.best_win_streak))});
        return json_line(
            {{"time", time_json(time)},
             {"changes", changes_json(changes)},
             {"restart", json_written(step.kind == StepKind::restart ? "true" : "false")},
             {"streak", json_written(full_digits(runs.streak))},
             {"session", std::move(session_json)},
             {"kept", kept_json(kept)}});
    }
    // A streak of one says nothing a result does not.
    const std::string streak =
        runs.streak >= 2 || runs.streak <= -2
            ? "  " + english(RecordWord::streak) + " " + signed_change(to_wide_integer(runs.streak))
            : "";
    // The names go in as UTF-8 and the whole line is converted once.
    return ended(format, local_second(time) + "  " + change_text(before, after, step) + "  " +
                             english(RecordWord::session) + ": " + session_text(session) + streak);
}

std::string watch_summary_line(const WatchFormat& format, std::int64_t time,
                               const Session* session)
{
    if (format.json) {
        JsonValue summary = json_written("null");
        if (session != nullptr) {
            summary = changes_json(session->played);
            summary.members.push_back(
                {"best_win_streak", json_written(full_digits(session->best_win_streak))});
        }
        return json_line({{"time", time_json(time)}, {"summary", std::move(summary)}});
    }
    const std::string text =
        session == nullptr ? NOTHING_PLAYED
                           : session_text(session->played) + "  " +
                                 english(RecordWord::best_win_streak) + " " +
                                 full_digits(session->best_win_streak);
    return ended(format, local_second(time) + "  " + SUMMARY_LABEL + ": " + text);
}

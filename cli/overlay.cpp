/*
 * Renders a watch's figures into small files and replaces the ones that changed. Two things live
 * between looks: the OverlayFigures, which overlay_at_start makes and overlay_after_step carries
 * from save to save, and the Overlay, which remembers what each file should hold and what was last
 * written. start_overlay comes first, as it sets the folder; update_overlay then renders and
 * writes, and retry_overlay goes back to files that a reader held or a failure stopped.
 */
#include "cli/overlay.h"

#include <vector>

#include "cli/figure_strings.h"
#include "cli/json.h"
#include "cli/system.h"
#include "cli/tool_output.h"
#include "report/change_list.h"
#include "report/match_step.h"
#include "report/record_words.h"
#include "report/roster_utf8.h"

namespace {

// The overlay's files, in the order they are written (the page last).
const char* const OVERLAY_FILE_NAMES[OVERLAY_FILE_COUNT] = {
    "battles.txt",        "wins.txt",           "losses.txt",           "draws.txt",
    "disconnections.txt", "win-rate.txt",       "average-rating.txt",   "session-battles.txt",
    "session-wins.txt",   "session-losses.txt", "session-draws.txt",    "session-rating.txt",
    "streak.txt",         "character.txt",      "character-rating.txt", "last-match.txt",
    "overlay.json",       "overlay-data.js",
};

// The files by their place in OVERLAY_FILE_NAMES.
enum File : std::size_t {
    battles,
    wins,
    losses,
    draws,
    disconnections,
    win_rate,
    average_rating,
    session_battles,
    session_wins,
    session_losses,
    session_draws,
    session_rating,
    streak,
    character,
    character_rating,
    last_match,
    // Each text file comes before this one, so its number is also the count of text files; a new
    // figure goes above it, at the same place as its name in the list.
    json,
    data,
};
static_assert(data + 1 == OVERLAY_FILE_COUNT);
// Bounds the loop in figures_json to the plain texts. Were the loop to reach `json`, overlay_text
// would call figures_json again without end.
inline constexpr std::size_t TEXT_FILE_COUNT = json;

// The text of one file for `figures`, by its place in OVERLAY_FILE_NAMES.
std::string overlay_text(std::size_t file, const OverlayFigures& figures, Language language);

// "1728 → 1736 (+8)".
std::string rating_move(const WideInteger& before, const WideInteger& after,
                        const WideInteger& change)
{
    return full_digits(before) + ARROW + full_digits(after) + " (" + signed_change(change) + ")";
}

// A save of several matches: the watch's change list, then each character
// played with its rating before and after, as the watch's line shows them.
std::string several_matches(const RecordFigures& previous, const RecordFigures& after,
                            const SnapshotStep& step, Language language)
{
    char list[FIGURE_LIST_SIZE];
    std::string out(list, write_change_list(step.change.overall, CountsOf::whole_record,
                                            RecordView::watch_line, language, list, sizeof list));
    const std::string played = played_ratings(previous, after, step, language);
    return played.empty() ? out : out + " (" + played + ")";
}

// The figures as one object, members named as the files: numbers as
// numbers, the win rate and the last match as the texts shown, no
// character as null.
JsonValue figures_json(const OverlayFigures& figures, Language language)
{
    std::vector<JsonMember> members;
    for (std::size_t file = 0; file < TEXT_FILE_COUNT; ++file) {
        std::string name(OVERLAY_FILE_NAMES[file]);
        // "win-rate.txt" becomes the member "win_rate"; the cut of four relies on each text file's
        // name ending in ".txt".
        name.resize(name.size() - 4); // ".txt"
        for (char& c : name) {
            c = c == '-' ? '_' : c;
        }
        std::string value = overlay_text(file, figures, language);
        // Without a character the text is empty, which is no JSON value, so it becomes null. The
        // win rate is quoted because it ends in "%"; the remaining figures go in unquoted, as
        // numbers.
        if ((file == character || file == character_rating) && !figures.has_character) {
            value = "null";
        } else if (file == win_rate || file == last_match || file == character) {
            value = json_string(value);
        } else if (!value.empty() && value[0] == '+') {
            value.erase(0, 1); // a JSON number has no plus sign
        }
        members.push_back({name, json_written(value)});
    }
    return json_object(std::move(members), true);
}

// The page's words and the figures, as one global the page reads.
std::string data_text(const OverlayFigures& figures, Language language)
{
    struct Label {
        const char* code;
        RecordWord word;
    };
    constexpr Label LABELS[] = {
        {"wins", RecordWord::wins},         {"losses", RecordWord::losses},
        {"win_rate", RecordWord::win_rate}, {"session", RecordWord::session},
        {"streak", RecordWord::streak},
    };
    std::vector<JsonMember> words;
    // The codes stay the same in both languages and only the words change, so a lookup by code
    // does not depend on the language.
    for (const Label& label : LABELS) {
        words.push_back({label.code, json_written(json_string(record_word(label.word, language)))});
    }
    const JsonValue value = json_object({
        {"language", json_written(language == Language::english ? "\"en\"" : "\"ja\"")},
        {"words", json_object(std::move(words))},
        {"figures", figures_json(figures, language)},
    });
    return "window.quillmereOverlay = " + json_text(value, JsonLayout::one_line) + ";\n";
}

// The folder, the files and the page share one flag, and it stays raised after a later success, so
// a lasting failure gives one line and not one per look.
void say_failed(Overlay& overlay, const std::string& error)
{
    if (!overlay.said_failed) {
        report_error(overlay.folder + ": cannot write the overlay: " + error);
        overlay.said_failed = true;
    }
}

// The page, once, never over a page that is there (a streamer's own).
void write_page(Overlay& overlay)
{
    std::string error;
    const std::string page(OVERLAY_PAGE);
    // The temporary name has the shape is_overlay_temporary looks for, so a later start can remove
    // one left behind. After a failure `page_there` stays false, which makes retry_overlay try
    // again.
    switch (write_new_file(overlay.folder, OVERLAY_PAGE_NAME, ".overlay-overlay.html.tmp",
                           reinterpret_cast<const unsigned char*>(page.data()), page.size(),
                           error)) {
    case WriteResult::written:
    case WriteResult::name_taken:
        overlay.page_there = true;
        break;
    case WriteResult::failed:
        say_failed(overlay, error);
        break;
    }
}

void write_files(Overlay& overlay)
{
    std::string error;
    if (!make_folders(overlay.folder, error)) {
        say_failed(overlay, error);
        return;
    }
    for (std::size_t file = 0; file < OVERLAY_FILE_COUNT; ++file) {
        // `is_written` is needed beside the texts: last-match.txt is empty at the start, equal to
        // the empty `written`, and would otherwise not be created. The comparison is with the
        // remembered text, not the disk.
        if (overlay.is_written[file] && overlay.written[file] == overlay.wanted[file]) {
            continue;
        }
        const std::string name = OVERLAY_FILE_NAMES[file];
        switch (replace_file(overlay.folder, name, ".overlay-" + name + ".tmp",
                             overlay.wanted[file], error)) {
        case ReplaceResult::written:
            // Remembered only after success, so a busy or failed file keeps its old state here and
            // is tried again.
            overlay.written[file] = overlay.wanted[file];
            overlay.is_written[file] = true;
            break;
        case ReplaceResult::busy:
            if (!overlay.said_busy[file]) {
                report_error(path_in(overlay.folder, name) + ": " + error +
                             ", written when it is free");
                overlay.said_busy[file] = true;
            }
            break;
        case ReplaceResult::failed:
            say_failed(overlay, error);
            break;
        }
    }
    // Comes after the loop, so the data the page reads has been attempted before the page appears.
    if (!overlay.page_there) {
        write_page(overlay);
    }
}

bool is_overlay_temporary(const std::string& name)
{
    // 13 is the 9 characters of the prefix plus the 4 of the suffix, so the two cannot overlap and
    // something must stand between: ".overlay-wins.txt.tmp" passes, ".overlay-.tmp" does not.
    return name.size() > 13 && name.compare(0, 9, ".overlay-") == 0 &&
           name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// Older than this, a temporary file is a killed watch's.
constexpr std::int64_t STALE_SECONDS = 60;

// The text files and the JSON members both take their figures from here, so they agree.
// `character_slot` and `character_rating` are read only under `has_character`, as they mean
// nothing before a character is seen.
std::string overlay_text(std::size_t file, const OverlayFigures& figures, Language language)
{
    const RecordCounts& total = figures.total;
    const RecordCounts& session = figures.session;
    switch (file) {
    case battles:
        return full_digits(total.battles);
    case wins:
        return full_digits(total.wins);
    case losses:
        return full_digits(total.losses);
    case draws:
        return full_digits(total.draws);
    case disconnections:
        return full_digits(total.disconnects);
    case win_rate:
        return win_rate_text(total) + "%";
    case average_rating:
        return full_digits(total.rating);
    case session_battles:
        return full_digits(session.battles);
    case session_wins:
        return full_digits(session.wins);
    case session_losses:
        return full_digits(session.losses);
    case session_draws:
        return full_digits(session.draws);
    case session_rating:
        return signed_change(session.rating);
    case streak:
        return signed_change(to_wide_integer(figures.runs.current));
    case character:
        return figures.has_character ? utf8_name(figures.character_slot) : "";
    case character_rating:
        return figures.has_character ? full_digits(figures.character_rating) : "";
    case last_match:
        return figures.last_match;
    case json:
        return json_document(figures_json(figures, language), JsonLayout::pretty);
    case data:
        return data_text(figures, language);
    default:
        return "";
    }
}

} // namespace

OverlayFigures overlay_at_start(const RecordFigures& figures)
{
    // The braces matter: `has_character` and `character_slot` have no default of their own and
    // would be indeterminate without them.
    OverlayFigures start{};
    start.total = figures.overall;
    return start;
}

OverlayFigures overlay_after_step(const OverlayFigures& before, const RecordFigures& previous,
                                  const RecordFigures& after, const SnapshotStep& step,
                                  const RecordFigures& session, Language language)
{
    // Starting from a copy keeps what this step does not touch: after a save of several matches
    // the last character known stays shown.
    OverlayFigures next = before;
    next.total = after.overall;
    next.session = session.overall;
    // The times of the steps play no part in the current streak.
    follow_run(next.runs, step, 0, 0, 0, 0);
    // A restart keeps the character as it was and skips match_step, since its text is a single
    // word. follow_run has already seen the step.
    if (step.kind == StepKind::restart) {
        next.last_match = record_word(RecordWord::restart, language);
        return next;
    }
    const MatchStep match = match_step(step.kind, previous, after);
    if (match.is_match) {
        std::string text = record_word(match_result_word(match.result), language);
        if (match.has_character) {
            // The name goes by `match.slot`, while the rating's change is looked up by
            // `match.shown`, a separate index; the two must not be swapped.
            next.has_character = true;
            next.character_slot = match.slot;
            next.character_rating = match.rating_after;
            text += std::string(" ") + utf8_name(match.slot) + " " +
                    rating_move(match.rating_before, match.rating_after,
                                step.change.slots[match.shown].rating);
        } else {
            // No character known: the match's move of the average rating.
            text += ' ';
            text += rating_move(previous.overall.rating, after.overall.rating,
                                step.change.overall.rating);
        }
        next.last_match = text;
    } else if (any_change(step.change)) {
        // A step without any change sets nothing, so the former text of the last match stays.
        next.last_match = several_matches(previous, after, step, language);
    }
    return next;
}

void start_overlay(Overlay& overlay, const std::string& folder, Language language)
{
    overlay.folder = folder;
    overlay.language = language;
    std::string error;
    std::vector<std::string> names;
    // Folder and language are set before this return, so a watch that begins without its folder
    // can still write later.
    if (!make_folders(folder, error) || !list_files(folder, names, error)) {
        return;
    }
    const std::int64_t now = current_time_seconds();
    for (const std::string& name : names) {
        if (!is_overlay_temporary(name)) {
            continue;
        }
        const std::string path = path_in(folder, name);
        FileState state{};
        bool missing = false;
        // With a `now` of 1000, a file modified at 939 is removed and one at 940 stays. A file
        // whose state cannot be read is left alone, and a failed removal is ignored.
        if (file_state(path, state, missing, error) &&
            state.modified_seconds < now - STALE_SECONDS) {
            remove_file(path, error);
        }
    }
}

void update_overlay(Overlay& overlay, const OverlayFigures& figures)
{
    for (std::size_t file = 0; file < OVERLAY_FILE_COUNT; ++file) {
        overlay.wanted[file] = overlay_text(file, figures, overlay.language);
    }
    // Until this is set, retry_overlay does nothing: `wanted` is still empty, and writing it would
    // make blank files.
    overlay.updated = true;
    overlay.page_there = false; // written again if it went
    write_files(overlay);
}

void retry_overlay(Overlay& overlay)
{
    if (!overlay.updated) {
        return;
    }
    if (!overlay.page_there) {
        write_files(overlay);
        return;
    }
    // One pending file is enough: write_files goes through them all and skips those up to date.
    for (std::size_t file = 0; file < OVERLAY_FILE_COUNT; ++file) {
        if (!overlay.is_written[file] || overlay.written[file] != overlay.wanted[file]) {
            write_files(overlay);
            return;
        }
    }
}

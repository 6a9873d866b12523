#include "cli/overlay.h"

#include <vector>

#include "cli/figure_strings.h"
#include "cli/json.h"
#include "cli/system.h"
#include "cli/tool_output.h"
#include "report/record_words.h"
#include "report/roster.h"

const char* const OVERLAY_FILE_NAMES[OVERLAY_FILE_COUNT] = {
    "battles.txt",        "wins.txt",           "losses.txt",           "draws.txt",
    "disconnections.txt", "win-rate.txt",       "average-rating.txt",   "session-battles.txt",
    "session-wins.txt",   "session-losses.txt", "session-draws.txt",    "session-rating.txt",
    "streak.txt",         "character.txt",      "character-rating.txt", "last-match.txt",
    "overlay.json",       "overlay-data.js",
};

namespace {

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
    json,
    data,
};
static_assert(data + 1 == OVERLAY_FILE_COUNT);
inline constexpr std::size_t TEXT_FILE_COUNT = json;

// The overlay's words that the record's table does not hold yet.
enum class OverlayWord : unsigned char { win, loss, draw, disconnection, win_rate, streak };

// clang-format off
constexpr WordRow OVERLAY_WORDS[] = {
    {"win", {"Win", "勝ち"}},
    {"loss", {"Loss", "負け"}},
    {"draw", {"Draw", "引き分け"}},
    {"disconnection", {"Disconnection", "切断"}},
    {"win_rate", {"Win rate", "勝率"}},
    {"streak", {"Streak", "連続"}},
};
// clang-format on

const char* word(OverlayWord which, Language language)
{
    return text_in(OVERLAY_WORDS[static_cast<std::size_t>(which)], language);
}

constexpr char ARROW[] = " \xE2\x86\x92 "; // " → "

bool is_one(const WideInteger& value)
{
    return !value.negative && value.high == 0 && value.low == 1;
}

bool is_zero(const WideInteger& value)
{
    return value.high == 0 && value.low == 0;
}

// The four results, in the order of the totals.
constexpr CountField RESULT_FIELDS[] = {CountField::wins, CountField::losses, CountField::draws,
                                        CountField::disconnects};

// One match: total battles +1 and exactly one result +1, the other three
// unchanged. Its result's place in RESULT_FIELDS, or -1.
int match_result(const SnapshotStep& step)
{
    const RecordCounts& change = step.change.overall;
    if (step.kind != StepKind::change || change.battles != 1) {
        return -1;
    }
    int result = -1;
    for (int i = 0; i < 4; ++i) {
        const WideInteger value = count_field(change, RESULT_FIELDS[i]);
        if (is_one(value) && result < 0) {
            result = i;
        } else if (!is_zero(value)) {
            return -1;
        }
    }
    return result;
}

// The one shown slot whose battles rose by exactly 1, or -1 (none rose, or several).
int match_character(const SnapshotStep& step)
{
    if (step.played_count != 1) {
        return -1;
    }
    const std::size_t shown = step.played[0].shown;
    return step.change.slots[shown].battles == 1 ? static_cast<int>(shown) : -1;
}

// A run of wins grows by the wins of a step that only won, a run of losses
// likewise; a step that raised no total leaves the run; any other step and a
// restart end it.
std::int64_t streak_after(std::int64_t streak, const SnapshotStep& step)
{
    if (step.kind != StepKind::change) {
        return 0;
    }
    const RecordCounts& change = step.change.overall;
    const bool won = change.wins > 0;
    const bool lost = change.losses > 0;
    const bool other = change.draws > 0 || change.disconnects > 0;
    if (won && !lost && !other) {
        return (streak > 0 ? streak : 0) + change.wins;
    }
    if (lost && !won && !other) {
        return (streak < 0 ? streak : 0) - change.losses;
    }
    return won || lost || other ? 0 : streak;
}

// "1728 → 1736 (+8)".
std::string rating_move(const WideInteger& before, const WideInteger& after,
                        const WideInteger& change)
{
    return full_digits(before) + ARROW + full_digits(after) + " (" + signed_change(change) + ")";
}

// A save of several matches: the overall changes by name, then each
// character played with its rating before and after.
std::string change_list(const RecordFigures& previous, const RecordFigures& after,
                        const SnapshotStep& step, Language language)
{
    const char* separator = record_word(RecordWord::separator, language);
    std::string out;
    for (std::size_t i = 0; i < COUNT_FIELD_COUNT; ++i) {
        const auto field = static_cast<CountField>(i);
        const WideInteger value = count_field(step.change.overall, field);
        if (!is_zero(value)) {
            out += (out.empty() ? "" : separator) +
                   std::string(
                       record_word(count_field_word(field, CountsOf::whole_record), language)) +
                   " " + signed_change(value);
        }
    }
    std::string played;
    for (std::size_t i = 0; i < step.played_count; ++i) {
        const std::size_t shown = step.played[i].shown;
        played += (i == 0 ? "" : separator) + std::string(ROSTER[step.played[i].slot].utf8_name) +
                  " " + full_digits(previous.slots[shown].rating) + ARROW +
                  full_digits(after.slots[shown].rating);
    }
    return played.empty() ? out : out + " (" + played + ")";
}

std::string digits_or_empty(bool has, const WideInteger& value)
{
    return has ? full_digits(value) : std::string();
}

std::string json_text(const OverlayFigures& figures, Language language)
{
    std::string out = "{";
    for (std::size_t file = 0; file < TEXT_FILE_COUNT; ++file) {
        std::string name(OVERLAY_FILE_NAMES[file]);
        name.resize(name.size() - 4); // ".txt"
        for (char& c : name) {
            c = c == '-' ? '_' : c;
        }
        std::string value = overlay_text(file, figures, language);
        if (file == win_rate || file == last_match) {
            value = json_string(value);
        } else if (file == character) {
            value = figures.has_character ? json_string(value) : "null";
        } else if (file == character_rating) {
            value = figures.has_character ? value : "null";
        } else if (!value.empty() && value[0] == '+') {
            value.erase(0, 1); // a JSON number has no plus sign
        }
        out += (file == 0 ? "\n  \"" : ",\n  \"") + name + "\": " + value;
    }
    return out + "\n}\n";
}

// The page's words and the figures, as one global the page reads.
std::string data_text(const OverlayFigures& figures, Language language)
{
    struct Label {
        const char* code;
        const char* text;
    };
    const Label labels[] = {
        {"wins", record_word(RecordWord::wins, language)},
        {"losses", record_word(RecordWord::losses, language)},
        {"win_rate", word(OverlayWord::win_rate, language)},
        {"session", record_word(RecordWord::session, language)},
        {"streak", word(OverlayWord::streak, language)},
    };
    std::string words;
    for (const Label& label : labels) {
        words +=
            (words.empty() ? "" : ", ") + json_string(label.code) + ": " + json_string(label.text);
    }
    return "window.quillmereOverlay = {\"language\": \"" +
           std::string(language == Language::english ? "en" : "ja") + "\", \"words\": {" + words +
           "}, \"figures\": " + one_line(json_text(figures, language)) + "};\n";
}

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
        if (overlay.is_written[file] && overlay.written[file] == overlay.wanted[file]) {
            continue;
        }
        const std::string name = OVERLAY_FILE_NAMES[file];
        switch (replace_file(overlay.folder, name, ".overlay-" + name + ".tmp",
                             overlay.wanted[file], error)) {
        case ReplaceResult::written:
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
    if (!overlay.page_there) {
        write_page(overlay);
    }
}

bool is_overlay_temporary(const std::string& name)
{
    return name.size() > 13 && name.compare(0, 9, ".overlay-") == 0 &&
           name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// Older than this, a temporary file is a killed watch's.
constexpr std::int64_t STALE_SECONDS = 60;

} // namespace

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
        return signed_change(to_wide_integer(figures.streak));
    case character:
        return figures.has_character ? ROSTER[figures.character_slot].utf8_name : "";
    case character_rating:
        return digits_or_empty(figures.has_character, figures.character_rating);
    case last_match:
        return figures.last_match;
    case json:
        return json_text(figures, language);
    case data:
        return data_text(figures, language);
    default:
        return "";
    }
}

OverlayFigures overlay_at_start(const RecordFigures& figures)
{
    OverlayFigures start{};
    start.total = figures.overall;
    return start;
}

OverlayFigures overlay_after_step(const OverlayFigures& before, const RecordFigures& previous,
                                  const RecordFigures& after, const SnapshotStep& step,
                                  const RecordFigures& session, Language language)
{
    OverlayFigures next = before;
    next.total = after.overall;
    next.session = session.overall;
    next.streak = streak_after(before.streak, step);
    if (step.kind == StepKind::restart) {
        next.last_match = record_word(RecordWord::restart, language);
        return next;
    }
    const int result = match_result(step);
    const int shown = match_character(step);
    if (result >= 0) {
        std::string text = word(static_cast<OverlayWord>(result), language);
        if (shown >= 0) {
            const auto at = static_cast<std::size_t>(shown);
            next.has_character = true;
            next.character_slot = SHOWN_SLOTS[at];
            next.character_rating = after.slots[at].rating;
            text += std::string(" ") + ROSTER[SHOWN_SLOTS[at]].utf8_name + " " +
                    rating_move(previous.slots[at].rating, after.slots[at].rating,
                                step.change.slots[at].rating);
        } else {
            text += " " + rating_move(previous.overall.rating, after.overall.rating,
                                      step.change.overall.rating);
        }
        next.last_match = text;
    } else if (any_change(step.change)) {
        next.last_match = change_list(previous, after, step, language);
    }
    return next;
}

void start_overlay(Overlay& overlay, const std::string& folder, Language language)
{
    overlay.folder = folder;
    overlay.language = language;
    std::string error;
    std::vector<std::string> names;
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
    for (std::size_t file = 0; file < OVERLAY_FILE_COUNT; ++file) {
        if (!overlay.is_written[file] || overlay.written[file] != overlay.wanted[file]) {
            write_files(overlay);
            return;
        }
    }
}

#include "cli/watch/watch.h"

#include <cstring>

#include "cli/record/figure_strings.h"
#include "cli/record/record_views.h"
#include "cli/system/system.h"
#include "cli/tool_output.h"
#include "cli/watch/kept_files.h"
#include "cli/watch/overlay.h"
#include "cli/watch/watch_evening.h"
#include "cli/watch/watch_views.h"
#include "rating/load_rating_image.h"
#include "rating/rating_check.h"
#include "report/history.h"
#include "report/peaks.h"
#include "report/sessions.h"
#include "report/utc_time.h"

namespace {

// How long a state that reads invalid is read again at each look: on a file
// system that keeps whole seconds (FAT keeps two) a save may finish within
// the same second and leave size, time and identity as they were.
constexpr std::uint64_t RETRY_MICROSECONDS = 2000000;

// After each trouble said: the watch goes on.
constexpr char WAITING[] = "; waiting for a valid file";

// What a watch stands on between two looks at the file.
struct Watch {
    std::string path;
    WatchFormat format{};
    std::uint64_t interval = 1000000;
    KeptFolder kept; // with keeping
    Overlay overlay; // with overlaying
    OverlayFigures shown{};
    // The last snapshot reported, from the first valid read on (once
    // started), and its time: its kept name's.
    unsigned char last[RATING_IMAGE_SIZE] = {};
    RecordFigures last_figures{};
    std::int64_t last_time = 0;
    // Every state seen, after the kept folder's copies: the core's history,
    // whose last step is each save's step, and whose newest session is the
    // watch's.
    SeenStates seen;
    std::int64_t gap_seconds = SESSION_GAP_SECONDS;
    bool session_open = false;
    // Keeping that failed: said once until it works again; the states not
    // kept meanwhile, and whether the last one reported is among them (kept
    // as soon as there is room).
    bool keep_failing = false;
    std::uint64_t unkept = 0;
    bool last_unkept = false;
    // The file's state when it was last read and taken as seen (have_read:
    // valid, or invalid for RETRY_MICROSECONDS), and a changed state seen
    // once (have_candidate).
    FileState read_state{};
    FileState candidate{};
    // The invalid reads of one state so far.
    FileState tried_state{};
    std::uint64_t tries = 0;
    // What the file's trouble was at the last look (empty when none), for
    // how many looks, and whether it was said and not yet followed by
    // "readable again".
    std::string trouble;
    std::uint64_t trouble_looks = 0;
    bool keeping = false;
    bool overlaying = false;
    bool started = false;
    bool have_read = false;
    bool read_valid = false;
    bool have_candidate = false;
    bool said = false;
    bool time_said = false; // a file time no line can carry, said once
};

// The file cannot be read as a rating file. Said once the same trouble has
// held for RETRY_MICROSECONDS (a save being written is not trouble), or at
// the first look, and then not again until the file has been readable.
void trouble(Watch& watch, const std::string& previous, const std::string& line, bool at_once)
{
    watch.trouble_looks = line == previous ? watch.trouble_looks + 1 : 1;
    watch.trouble = line;
    if (!watch.said && (at_once || (watch.trouble_looks >= 2 &&
                                    watch.trouble_looks * watch.interval >= RETRY_MICROSECONDS))) {
        report_error(line + WAITING);
        watch.said = true;
    }
}

// The folder where the watch looks for its file, in full: a player who
// started it from the wrong folder sees where.
std::string folder_looked_in(const std::string& path)
{
    const std::size_t end = path.find_last_of("/\\");
    const bool absolute =
        !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
    if (absolute) {
        return path.substr(0, end == 0 ? 1 : end);
    }
    return end == std::string::npos ? current_folder()
                                    : path_in(current_folder(), path.substr(0, end));
}

void readable(Watch& watch)
{
    if (watch.said) {
        report_error(watch.path + ": readable again");
        watch.said = false;
    }
}

std::string snapshots_not_kept(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " snapshot" : " snapshots") + " not kept";
}

// Keeps a state under the kept name of `time`; true with its name there.
// A failure is said once, until keeping works again, which says how many
// states were not kept meanwhile.
bool keep(Watch& watch, const unsigned char* bytes, std::int64_t time, std::string& name)
{
    std::string error;
    if (keep_snapshot(watch.kept, bytes, time, name, error) == KeepOutcome::failed) {
        if (!watch.keep_failing) {
            report_error(watch.kept.folder + ": cannot keep the snapshot: " + error);
            watch.keep_failing = true;
        }
        return false;
    }
    if (watch.keep_failing) {
        watch.keep_failing = false;
        report_error(watch.kept.folder + ": keeping again; " + snapshots_not_kept(watch.unkept));
        watch.unkept = 0;
    }
    return true;
}

// While keeping fails, the state last reported is tried again at each look.
void keep_again(Watch& watch)
{
    if (!watch.last_unkept) {
        return;
    }
    --watch.unkept;
    std::string name;
    if (keep(watch, watch.last, watch.last_time, name)) {
        watch.last_unkept = false;
    } else {
        ++watch.unkept;
    }
}

// The time of a state: its file time, or, where that is earlier than the
// newest state seen (a backup copied back keeps its old time), the moment
// it is read; either way its place is after every state seen.
std::int64_t state_time(Watch& watch, std::int64_t file_time)
{
    const std::int64_t now = current_time_seconds();
    if (!utc_time_in_range(file_time)) {
        // No line or kept name can carry such a time: the moment of reading can.
        if (!watch.time_said) {
            report_error(watch.path + ": " + english(RecordWord::time_out_of_range) +
                         "; the time it was read is used");
            watch.time_said = true;
        }
        file_time = now;
    }
    const History& history = watch.seen.history;
    if (history.count > 0) {
        const std::int64_t newest = history.entries[history.count - 1].time;
        if (file_time < newest) {
            file_time = now > newest ? now : newest;
        }
    }
    return file_time;
}

// A valid image with other bytes than the last: its line, and its copy kept.
bool report_snapshot(Watch& watch, const unsigned char* bytes, const RatingCheck& check,
                     std::int64_t file_time)
{
    const std::int64_t time = state_time(watch, file_time);
    const RatingImage image = rating_image_after_check(bytes, check);
    const RecordFigures figures = record_figures(image);
    const History& history = watch.seen.history;
    std::string name;
    bool in_folder = false;
    std::size_t index = 0;
    if (history.count > 0 && history.entries[history.count - 1].key == snapshot_key(bytes)) {
        // Started on the state the folder's newest copy holds: nothing new.
        index = history.count - 1;
        const SnapshotName newest = snapshot_name(history, index);
        name.assign(reinterpret_cast<const char*>(newest.bytes), newest.length);
        in_folder = true;
    } else {
        in_folder = watch.keeping && keep(watch, bytes, time, name);
        if (!in_folder) {
            name = unkept_name(watch.seen, time);
        }
        watch.unkept += watch.keeping && !in_folder ? 1 : 0;
        watch.last_unkept = watch.keeping && !in_folder;
        index = take_state(watch.seen, bytes, name);
        if (index == history.count) {
            return true; // the state before it again: no step
        }
    }
    const std::string* kept = in_folder ? &name : nullptr;
    const SeenEvening evening = evening_at_newest(watch.seen, watch.gap_seconds);
    const RecordFigures& session = evening.session.played;
    std::string line;
    if (!watch.started) {
        line = watch_start_line(watch.format, time, image, kept);
        watch.started = true;
        // The character's peak over the kept copies too (none without --keep).
        watch.shown = overlay_at_start(figures, history_peaks(history));
    } else {
        const SnapshotStep step = snapshot_step(history, index);
        const WatchRuns runs{evening.runs.current, evening.session.best_win_streak};
        line = watch_change_line(watch.format, time, watch.last_figures, figures, step, session,
                                 runs, kept);
        watch.shown = overlay_after_step(watch.shown, watch.last_figures, figures, step, session,
                                         watch.overlay.language);
    }
    // The overlay's streak and session are the newest session's, as --history reads them.
    watch.shown.record.session = session.overall;
    watch.shown.record.session_rating_points = evening.session.rating_points;
    watch.shown.record.streak = evening.runs.current;
    watch.shown.record.session_best_streak = evening.session.best_win_streak;
    if (watch.overlaying) {
        update_overlay(watch.overlay, watch.shown);
    }
    std::memcpy(watch.last, bytes, RATING_IMAGE_SIZE);
    watch.last_figures = figures;
    watch.last_time = time;
    watch.session_open = true;
    return print(line, watch.format.cp932, VALID) == VALID;
}

// The summary of the newest session, or none when it played nothing.
bool print_summary(const Watch& watch, std::int64_t now, bool open)
{
    const SeenEvening evening = evening_at_newest(watch.seen, watch.gap_seconds);
    const Session none{};
    const Session& session = open && session_played(evening.session) ? evening.session : none;
    return print(watch_summary_line(watch.format, now, session.played, session.best_win_streak),
                 watch.format.cp932, VALID) == VALID;
}

// Whether another save may still come with this very state: a file time of
// whole seconds (the file system keeps no more; FAT keeps two) that is
// still this second or the one before. Such a state is read at each look
// until its time is past.
bool may_hide_a_save(const FileState& state)
{
    return state.modified_nanoseconds == 0 &&
           current_time_seconds() - state.modified_seconds <=
               static_cast<std::int64_t>(RETRY_MICROSECONDS / 1000000);
}

// A state that read invalid: read again at each look while it holds, for
// RETRY_MICROSECONDS, then taken as seen until it changes.
void read_invalid(Watch& watch, const std::string& previous, const FileState& state,
                  const RatingCheck& check, bool first)
{
    if (watch.tries == 0 || !same_state(state, watch.tried_state)) {
        watch.tried_state = state;
        watch.tries = 0;
    }
    ++watch.tries;
    trouble(watch, previous, watch.path + ": invalid: " + check_line(check), first);
    if (watch.tries * watch.interval >= RETRY_MICROSECONDS) {
        watch.read_state = state;
        watch.have_read = true;
        watch.read_valid = false;
        watch.have_candidate = false;
        return;
    }
    watch.candidate = state;
    watch.have_candidate = true;
}

// One look at the file. It is read only when its state has changed since the
// last read and then held still for one interval (the first look reads at
// once); false when the output failed.
bool look(Watch& watch, bool first)
{
    if (watch.overlaying) {
        retry_overlay(watch.overlay);
    }
    keep_again(watch);
    const std::string previous = std::move(watch.trouble);
    watch.trouble.clear();
    FileState state{};
    bool missing = false;
    std::string error;
    if (!file_state(watch.path, state, missing, error)) {
        const std::string where =
            missing && !watch.started ? " (looked in " + folder_looked_in(watch.path) + ")" : "";
        trouble(watch, previous, watch.path + ": " + error + where, first);
        watch.have_candidate = false;
        return true;
    }
    if (watch.have_read && same_state(state, watch.read_state) &&
        !(watch.read_valid && may_hide_a_save(state))) {
        watch.have_candidate = false;
        if (watch.read_valid) {
            readable(watch);
        } else {
            watch.trouble = previous; // invalid as it was
        }
        return true;
    }
    const bool again = watch.have_read && same_state(state, watch.read_state);
    if (!first && !again && !(watch.have_candidate && same_state(state, watch.candidate))) {
        watch.candidate = state;
        watch.have_candidate = true;
        return true;
    }
    unsigned char bytes[RATING_IMAGE_SIZE];
    std::size_t count = 0;
    std::int64_t opened_time = 0;
    if (!read_shared(watch.path, bytes, count, opened_time, error)) {
        // Held by its writer, or gone meanwhile: tried again while the state holds.
        trouble(watch, previous, watch.path + ": " + error, first);
        watch.candidate = state;
        watch.have_candidate = true;
        return true;
    }
    FileState after{};
    if (!file_state(watch.path, after, missing, error) || !same_state(after, state)) {
        watch.have_candidate = false; // written while it was read
        return true;
    }
    const RatingCheck check = check_rating_bytes(bytes, count);
    if (check.reason != RatingCheckReason::valid) {
        // A save still being written, or a damaged file.
        read_invalid(watch, previous, state, check, first);
        return true;
    }
    watch.have_candidate = false;
    watch.read_state = state;
    watch.have_read = true;
    watch.read_valid = true;
    watch.tries = 0;
    readable(watch);
    if (watch.started && std::memcmp(bytes, watch.last, RATING_IMAGE_SIZE) == 0) {
        return true;
    }
    return report_snapshot(watch, bytes, check, state.modified_seconds);
}

} // namespace

int run_watch(const Options& options)
{
    catch_interruptions();
    Watch watch;
    watch.path = *options.watch;
    watch.format = {options.json, options.cp932};
    watch.interval = options.interval_microseconds;
    watch.keeping = options.keep.has_value();
    watch.kept.folder = options.keep.value_or("");
    watch.gap_seconds = options.gap_seconds;
    // Made and cleaned now; when that fails, each snapshot tries again. Its
    // copies begin the history the watch's steps go on from.
    if (watch.keeping) {
        std::string error;
        prepare_kept_folder(watch.kept, error);
        read_kept_states(watch.seen, watch.kept.folder);
        const History& history = watch.seen.history;
        if (history.count > 0) {
            // The next kept name of the newest copy's second comes after it.
            const SnapshotName newest = snapshot_name(history, history.count - 1);
            watch.kept.last_second = history.entries[history.count - 1].time;
            watch.kept.last_number = kept_number(newest.bytes, newest.length);
        }
    }
    if (options.overlay.has_value()) {
        watch.overlaying = true;
        start_overlay(watch.overlay, *options.overlay, options.language);
    }
    bool first = true;
    do {
        if (!look(watch, first)) {
            return FAILED;
        }
        if (first && !watch.started && watch.overlaying && !overlay_there(watch.overlay)) {
            // Something to point a streaming program at before the first
            // valid read: the figures the window shows for a missing file.
            update_overlay(watch.overlay,
                           overlay_at_start(record_figures(default_rating_image()), Peaks{}));
        }
        first = false;
        // A gap without a save ends the session: its summary now, when it
        // played, and the next save begins another.
        const std::int64_t now = current_time_seconds();
        if (watch.session_open && session_ended(watch.last_time, now, watch.gap_seconds)) {
            watch.session_open = false;
            if (watch.overlaying) {
                // The session in progress, empty until the next match.
                overlay_new_session(watch.shown);
                update_overlay(watch.overlay, watch.shown);
            }
            const SeenEvening evening = evening_at_newest(watch.seen, watch.gap_seconds);
            if (session_played(evening.session) && !print_summary(watch, now, true)) {
                return FAILED;
            }
        }
    } while (wait_unless_interrupted(options.interval_microseconds));
    if (watch.keep_failing && watch.unkept > 0) {
        report_error(watch.kept.folder + ": " + snapshots_not_kept(watch.unkept));
    }
    return print_summary(watch, current_time_seconds(), watch.started && watch.session_open)
               ? VALID
               : FAILED;
}

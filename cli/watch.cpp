#include "cli/watch.h"

#include <cstring>

#include "cli/kept_files.h"
#include "cli/record_views.h"
#include "cli/system.h"
#include "cli/tool_output.h"
#include "cli/watch_views.h"
#include "rating/load_rating_image.h"
#include "rating/rating_check.h"

namespace {

// What a watch stands on between two looks at the file.
struct Watch {
    std::string path;
    WatchFormat format{};
    bool keeping = false;
    KeptFolder kept;
    // The last snapshot reported, from the first valid read on.
    bool started = false;
    unsigned char last[RATING_IMAGE_SIZE] = {};
    RecordFigures last_figures{};
    // The session: the figures where its current stretch began (the start,
    // or the latest restart) and what the stretches before it added.
    RecordFigures stretch_start{};
    RecordFigures earlier_stretches{};
    // The file's state when it was last read, and a changed state seen once.
    bool have_read = false;
    FileState read_state{};
    bool have_candidate = false;
    FileState candidate{};
    std::string said; // the last waiting message, so each is said once
};

RecordFigures session_of(const Watch& watch, const RecordFigures& now)
{
    return figures_sum(watch.earlier_stretches, figures_difference(now, watch.stretch_start));
}

// Before the first valid snapshot, why there is none yet: once for each reason.
void say_once(Watch& watch, const std::string& line)
{
    if (!watch.started && line != watch.said) {
        report_error(line);
        watch.said = line;
    }
}

// The kept file's name for the snapshot, or null when it was not saved.
const std::string* keep(Watch& watch, const unsigned char* bytes, std::int64_t time,
                        std::string& name)
{
    if (!watch.keeping) {
        return nullptr;
    }
    std::string error;
    switch (keep_snapshot(watch.kept, bytes, time, name, error)) {
    case KeepOutcome::kept:
        return &name;
    case KeepOutcome::already_there:
        return nullptr;
    case KeepOutcome::failed:
        break;
    }
    report_error(watch.kept.folder + ": cannot keep the snapshot: " + error);
    return nullptr;
}

// A valid image with other bytes than the last: its line, and its copy kept.
bool report_snapshot(Watch& watch, const unsigned char* bytes, const RatingCheck& check,
                     std::int64_t time)
{
    std::string name;
    const std::string* kept = keep(watch, bytes, time, name);
    const RatingImage image = rating_image_after_check(bytes, check);
    const RecordFigures figures = record_figures(image);
    std::string line;
    if (!watch.started) {
        line = watch_start_line(watch.format, time, image, kept);
        watch.stretch_start = figures;
        watch.started = true;
    } else {
        const SnapshotStep step = step_between(watch.last_figures, figures);
        if (step.kind == StepKind::restart) {
            // The session goes on from the new file.
            watch.earlier_stretches = session_of(watch, watch.last_figures);
            watch.stretch_start = figures;
        }
        line = watch_change_line(watch.format, time, watch.last_figures, figures, step,
                                 session_of(watch, figures), kept);
    }
    std::memcpy(watch.last, bytes, RATING_IMAGE_SIZE);
    watch.last_figures = figures;
    return print(line, watch.format.cp932, VALID) == VALID;
}

// One look at the file. It is read only when its state has changed since the
// last read and then held still for one interval (the first look reads at
// once); false when the output failed.
bool look(Watch& watch, bool first)
{
    FileState state{};
    bool missing = false;
    std::string error;
    if (!file_state(watch.path, state, missing, error)) {
        say_once(watch, watch.path + ": " + error + (missing ? ", waiting for it" : ""));
        watch.have_candidate = false;
        return true;
    }
    if (watch.have_read && same_state(state, watch.read_state)) {
        watch.have_candidate = false;
        return true;
    }
    if (!first && !(watch.have_candidate && same_state(state, watch.candidate))) {
        watch.candidate = state;
        watch.have_candidate = true;
        return true;
    }
    unsigned char bytes[RATING_IMAGE_SIZE];
    std::size_t count = 0;
    std::int64_t opened_time = 0;
    if (!read_shared(watch.path, bytes, count, opened_time, error)) {
        // Held by its writer, or gone meanwhile: tried again while the state holds.
        say_once(watch, watch.path + ": " + error);
        watch.candidate = state;
        watch.have_candidate = true;
        return true;
    }
    FileState after{};
    if (!file_state(watch.path, after, missing, error) || !same_state(after, state)) {
        watch.have_candidate = false; // written while it was read
        return true;
    }
    watch.have_candidate = false;
    watch.read_state = state;
    watch.have_read = true;
    const RatingCheck check = check_rating_bytes(bytes, count);
    if (check.reason != RatingCheckReason::valid) {
        // A write in progress (or a file not yet valid): read again once it changes.
        say_once(watch, watch.path + ": invalid, waiting for a valid one: " + check_line(check));
        return true;
    }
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
    watch.path = options.watch;
    watch.format = {options.json, options.cp932};
    watch.keeping = options.has_keep;
    watch.kept.folder = options.keep;
    // Made and cleaned now; when that fails, each snapshot tries again and
    // says why it was not kept.
    if (watch.keeping) {
        std::string error;
        prepare_kept_folder(watch.kept, error);
    }
    bool first = true;
    do {
        if (!look(watch, first)) {
            return FAILED;
        }
        first = false;
    } while (wait_unless_interrupted(options.interval_microseconds));
    const RecordFigures session =
        watch.started ? session_of(watch, watch.last_figures) : RecordFigures{};
    return print(watch_summary_line(watch.format, current_time_seconds(), session), options.cp932,
                 VALID);
}

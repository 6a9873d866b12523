/*
 * Splits an ordered history into sessions by the gaps between neighbouring snapshots, and totals
 * one session per call. session_at asks begins_session about each following snapshot to find the
 * last one, then walks the steps once for sums, restarts and win runs.
 */
#include "report/sessions.h"

#include "report/record_runs.h"

// An index at or past the count answers true before any entry is read.
bool begins_session(const History& history, std::size_t index, std::int64_t gap_seconds)
{
    // The times are years 1970 ... 9999 in seconds: no difference overflows.
    return index == 0 || index >= history.count ||
           history.entries[index].time - history.entries[index - 1].time > gap_seconds;
}

Session session_at(const History& history, std::size_t first, std::int64_t gap_seconds)
{
    Session session{};
    if (first >= history.count) {
        return session;
    }
    std::size_t last = first;
    while (last + 1 < history.count && !begins_session(history, last + 1, gap_seconds)) {
        ++last;
    }
    session.first = first;
    session.last = last;
    session.before = first > 0 ? first - 1 : 0;
    session.start = history.entries[first].time;
    session.end = history.entries[last].time;
    RunState runs{};
    // Starting at before + 1 takes in the step across the gap; with first 0 it starts at 1, since
    // entry 0 has no step into it.
    for (std::size_t i = session.before + 1; i <= last; ++i) {
        const SnapshotStep step = snapshot_step(history, i);
        follow_run(runs, step, i - 1, history.entries[i - 1].time, i, history.entries[i].time);
        if (step.kind == StepKind::restart) {
            ++session.restarts;
        } else if (step.kind == StepKind::change) {
            session.played = figures_sum(session.played, step.change);
            for (std::size_t p = 0; p < step.played_count; ++p) {
                session.slots_played[step.played[p].shown] = true;
            }
        }
    }
    session.best_win_streak = runs.longest_win.length;
    session.from = snapshot_figures(history, session.before);
    session.to = snapshot_figures(history, last);
    return session;
}

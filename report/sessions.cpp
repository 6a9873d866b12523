/*
 * Cuts an ordered history into sessions at the time gaps between neighbouring snapshots and totals
 * what was played in them. next_played_session walks forward through session_at, which extends a
 * session until begins_session says the next snapshot starts another, then adds up the steps. No
 * state is kept between calls: the caller's `first` is the cursor and must be passed back as it
 * was left to continue.
 */
#include "report/sessions.h"

#include "report/record_runs.h"

namespace {

// A slot's rating change is the difference of two 32-bit ratings: its
// magnitude is in `low`.
std::int64_t small_value(const WideInteger& value)
{
    const auto magnitude = static_cast<std::int64_t>(value.low);
    return value.negative ? -magnitude : magnitude;
}

} // namespace

// The comparison is strict: with a gap of 14400 seconds, a snapshot 14400 later stays in the
// session and one 14401 later ends it.
bool ends_session(std::int64_t last_time, std::int64_t time, std::int64_t gap_seconds)
{
    // The times are years 1970 ... 9999 in seconds: no difference overflows.
    return time - last_time > gap_seconds;
}

std::int64_t step_rating_points(const SnapshotStep& step)
{
    if (step.kind != StepKind::change) {
        return 0;
    }
    std::int64_t points = 0;
    for (const RecordCounts& slot : step.change.slots) {
        points += small_value(slot.rating);
    }
    return points;
}

bool begins_session(const History& history, std::size_t index, std::int64_t gap_seconds)
{
    // The two index tests come first so that neither entry is read outside the history.
    return index == 0 || index >= history.count ||
           ends_session(history.entries[index - 1].time, history.entries[index].time, gap_seconds);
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
    WideSum points{};
    // Step i leads from entry i - 1 to entry i. A session at entries 5 to 7 has before 4 and takes
    // steps 5, 6 and 7; one at entries 0 to 2 has before 0 and takes only steps 1 and 2.
    for (std::size_t i = session.before + 1; i <= last; ++i) {
        const SnapshotStep step = snapshot_step(history, i);
        follow_run(runs, step, i - 1, history.entries[i - 1].time, i, history.entries[i].time);
        if (step.kind == StepKind::restart) {
            ++session.restarts;
        } else if (step.kind == StepKind::change) {
            session.played = figures_sum(session.played, step.change);
            add_to_sum(points, step_rating_points(step));
            for (std::size_t p = 0; p < step.played_count; ++p) {
                session.slots_played[step.played[p].shown] = true;
            }
        }
    }
    session.best_win_streak = runs.longest_win.length;
    session.rating_points = sum_value(points);
    session.from = snapshot_figures(history, session.before);
    session.to = snapshot_figures(history, last);
    return session;
}

WideInteger played_rating_points(const RecordFigures& played)
{
    WideSum points{};
    for (const RecordCounts& slot : played.slots) {
        add_to_sum(points, small_value(slot.rating));
    }
    return sum_value(points);
}

bool session_played(const Session& session)
{
    return session.played.overall.battles > 0;
}

bool next_played_session(const History& history, std::size_t& first, std::int64_t gap_seconds,
                         Session& session)
{
    while (first < history.count) {
        session = session_at(history, first, gap_seconds);
        // Moved on before the test, so that a session without play is passed over; on false,
        // `session` may still hold the last one passed over.
        first = session.last + 1;
        if (session_played(session)) {
            return true;
        }
    }
    return false;
}

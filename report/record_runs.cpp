/*
 * Reduces each step to its effect on a streak, then applies that effect to a state carried from
 * step to step. The steps must be fed in time order, since the running win streak, the signed
 * current streak and the longest win run all build on the step before.
 */
#include "report/record_runs.h"

RunStep run_step(const SnapshotStep& step)
{
    if (step.kind == StepKind::restart) {
        return {RunEffect::ends, 0};
    }
    if (step.kind != StepKind::change) {
        return {RunEffect::none, 0};
    }
    const RecordCounts& change = step.change.overall;
    // Only rises count: wins +3 with losses -1 still extends a win run by 3.
    const bool wins = change.wins > 0;
    const bool losses = change.losses > 0;
    const bool others = change.draws > 0 || change.disconnects > 0;
    if (wins && !losses && !others) {
        return {RunEffect::wins, change.wins};
    }
    if (losses && !wins && !others) {
        return {RunEffect::losses, change.losses};
    }
    // With no result risen, the step leaves the run alone only if battles did not rise either;
    // battles +1 here falls through and ends it.
    if (!wins && !losses && !others && change.battles <= 0) {
        return {RunEffect::none, 0};
    }
    return {RunEffect::ends, 0};
}

void follow_run(RunState& state, const SnapshotStep& step, std::size_t before,
                std::int64_t before_time, std::size_t after, std::int64_t after_time)
{
    const RunStep run = run_step(step);
    switch (run.effect) {
    case RunEffect::none:
        return;
    case RunEffect::wins:
        // Only a run's first winning step sets its start; later steps move just its end.
        if (state.running.length == 0) {
            state.running.first = before;
            state.running.start = before_time;
        }
        state.running.length += run.count;
        state.running.last = after;
        state.running.end = after_time;
        state.current = state.running.length;
        // Strictly greater, so a later run of equal length does not displace the earlier one.
        if (state.running.length > state.longest_win.length) {
            state.longest_win = state.running;
        }
        return;
    case RunEffect::losses:
        state.running = {};
        // A win streak is dropped before the losses are counted: +4 and then 2 losses gives -2,
        // and 1 more loss gives -3.
        state.current = (state.current < 0 ? state.current : 0) - run.count;
        return;
    case RunEffect::ends:
        state.running = {};
        state.current = 0;
        return;
    }
}

RunState history_runs(const History& history, std::size_t first, std::size_t last)
{
    RunState state{};
    if (last >= history.count) {
        return state;
    }
    // Starts one past first because each step is named by its later snapshot, which also keeps i -
    // 1 a valid index.
    for (std::size_t i = first + 1; i <= last; ++i) {
        follow_run(state, snapshot_step(history, i), i - 1, history.entries[i - 1].time, i,
                   history.entries[i].time);
    }
    return state;
}

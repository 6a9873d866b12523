// Runs of wins and losses over the steps between snapshots: the current
// streak and the longest run of wins. One rule for the history, a session
// and a watch, each step by step.
//
// A restart ends a run. A step whose wins rose by w >= 1 while losses,
// draws and disconnections did not rise extends a run of wins by w; a step
// whose losses rose by l >= 1 while wins, draws and disconnections did not
// rise extends a run of losses by l. A step in which no total rose
// (battles, wins, losses, draws, disconnections) neither extends nor ends a
// run. Any other step ends it: a draw, a disconnection, wins and losses
// together (whose order is unknown), battles without a result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/history.h"

enum class RunEffect : unsigned char { none, wins, losses, ends };

struct RunStep {
    RunEffect effect;
    std::int64_t count; // the wins or losses it adds; 0 otherwise
};

// What `step` does to a run.
RunStep run_step(const SnapshotStep& step);

// A run of wins: its length, the snapshot before its first step and its
// last step's snapshot (indices and times). All zero when length is 0.
struct WinRun {
    std::int64_t length;
    std::size_t first;
    std::size_t last;
    std::int64_t start;
    std::int64_t end;
};

// The runs so far. Start from a zero RunState.
struct RunState {
    std::int64_t current; // signed: +n wins, -n losses, 0
    WinRun running;       // the win run going on now (length 0 when none)
    WinRun longest_win;   // the longest so far; of equal runs the earliest
};

// Adds the step from the snapshot (index `before`, time `before_time`) to
// the next one (index `after`, time `after_time`).
void follow_run(RunState& state, const SnapshotStep& step, std::size_t before,
                std::int64_t before_time, std::size_t after, std::int64_t after_time);

// The runs over the steps to entries[first + 1 ... last] of an ordered
// history (the steps to first and before are not counted); a zero state
// when last <= first or past the end.
RunState history_runs(const History& history, std::size_t first, std::size_t last);

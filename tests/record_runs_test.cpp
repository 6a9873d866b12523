/*
 * Checks how history_runs turns a stretch of snapshots into the current streak and the longest win
 * run, and how run_step classes one step between neighbours. Tables of snapshots go through
 * read_set into a history; the run's length, its first and last snapshot and their times are then
 * compared. Totals are all a snapshot holds, so a run is judged from how they rise between
 * snapshots, not from single battles.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "report/record_runs.h"
#include "tests/support/snapshot_sets.h"

namespace {

// From a record of 10 wins and 10 losses, a snapshot a minute: the totals
// after each step, slot 0 playing every battle.
Snap after(std::int64_t minute, std::int32_t wins, std::int32_t losses, std::int32_t draws = 0,
           std::int32_t disconnects = 0, std::int32_t no_result = 0, std::int32_t aux = 0)
{
    // A battle without a result raises this sum alone, so it shows as battles risen with no win,
    // loss, draw or disconnect to match.
    const std::int32_t battles = wins + losses + draws + disconnects + no_result;
    return {minute * 60,          wins, losses, draws,     disconnects, battles,
            1500 + wins - losses, 0,    1500,   no_result, aux};
}

// A fresh file: fewer battles.
Snap fresh(std::int64_t minute, std::int32_t wins, std::int32_t losses)
{
    // Built like any other snapshot; what marks the restart is the fall in battles, from 22 to 1
    // in the row with a restart inside a run.
    return after(minute, wins, losses);
}

} // namespace

TEST(RecordRuns, StreaksAndTheLongestWinRunOverSnapshotSets)
{
    struct Row {
        const char* what;
        std::vector<Snap> snaps;
        // Signed: wins count up from zero, losses count down, and 0 means no streak.
        std::int64_t current;
        std::int64_t longest;
        // The first is the snapshot before the run's first win, so three wins in three steps span
        // 0 to 3.
        std::size_t first; // the longest run's snapshots
        std::size_t last;
    };
    // A step may bring several battles: 3 wins and then 1 make a streak of 4 over two steps. Where
    // wins and losses rise together their order is unknown, so the run ends and neither counts. A
    // step that raises no total leaves the run open, so 2 wins can span snapshots 0 to 3. A win
    // already in the fresh file after a restart is not counted, and an equal later run does not
    // replace the earlier one.
    const Row rows[] = {
        {"one snapshot", {after(0, 10, 10)}, 0, 0, 0, 0},
        {"three wins",
         {after(0, 10, 10), after(1, 11, 10), after(2, 12, 10), after(3, 13, 10)},
         3,
         3,
         0,
         3},
        {"two losses", {after(0, 10, 10), after(1, 10, 11), after(2, 10, 12)}, -2, 0, 0, 0},
        {"wins in one step and then one more",
         {after(0, 10, 10), after(1, 13, 10), after(2, 14, 10)},
         4,
         4,
         0,
         2},
        {"losses in one step", {after(0, 10, 10), after(1, 11, 10), after(2, 11, 13)}, -3, 1, 0, 1},
        {"a loss ends a win run",
         {after(0, 10, 10), after(1, 11, 10), after(2, 11, 11)},
         -1,
         1,
         0,
         1},
        {"a draw ends it",
         {after(0, 10, 10), after(1, 11, 10), after(2, 12, 10), after(3, 12, 10, 1),
          after(4, 13, 10, 1)},
         1,
         2,
         0,
         2},
        {"a disconnection ends it",
         {after(0, 10, 10), after(1, 11, 10), after(2, 11, 10, 0, 1), after(3, 12, 10, 0, 1)},
         1,
         1,
         0,
         1},
        {"wins and losses in one step end it",
         {after(0, 10, 10), after(1, 11, 10), after(2, 12, 11), after(3, 13, 11)},
         1,
         1,
         0,
         1},
        {"a battle without a result ends it",
         {after(0, 10, 10), after(1, 11, 10), after(2, 11, 10, 0, 0, 1), after(3, 12, 10, 0, 0, 1)},
         1,
         1,
         0,
         1},
        {"a step with no total risen goes on",
         {after(0, 10, 10), after(1, 11, 10), after(2, 11, 10, 0, 0, 0, 5), after(3, 12, 10)},
         2,
         2,
         0,
         3},
        {"a restart inside a run ends it",
         {after(0, 10, 10), after(1, 11, 10), after(2, 12, 10), fresh(3, 1, 0), fresh(4, 2, 0)},
         1,
         2,
         0,
         2},
        {"a restart after losses",
         {after(0, 10, 10), after(1, 10, 11), fresh(2, 0, 0)},
         0,
         0,
         0,
         0},
        {"of equal runs the earliest",
         {after(0, 10, 10), after(1, 11, 10), after(2, 12, 10), after(3, 12, 11), after(4, 13, 11),
          after(5, 14, 11)},
         2,
         2,
         0,
         2},
        {"a later longer run",
         {after(0, 10, 10), after(1, 11, 10), after(2, 11, 11), after(3, 12, 11), after(4, 13, 11)},
         2,
         2,
         2,
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SnapshotSet set;
        read_set(set, row.snaps);
        // Every snapshot must have become an entry, or the rows' indices would point at the wrong
        // ones.
        ASSERT_EQ(set.history.count, row.snaps.size());
        const RunState runs = history_runs(set.history, 0, set.history.count - 1);
        EXPECT_EQ(runs.current, row.current);
        EXPECT_EQ(runs.longest_win.length, row.longest);
        EXPECT_EQ(runs.longest_win.first, row.first);
        EXPECT_EQ(runs.longest_win.last, row.last);
        if (row.longest > 0) {
            EXPECT_EQ(runs.longest_win.start, set.history.entries[row.first].time);
            EXPECT_EQ(runs.longest_win.end, set.history.entries[row.last].time);
        } else {
            // Without a win run the times are zero, and so are the indices, which alone would look
            // like snapshot 0; the length tells them apart.
            EXPECT_EQ(runs.longest_win.start, 0);
            EXPECT_EQ(runs.longest_win.end, 0);
        }
    }
}

TEST(RecordRuns, OnlyTheStepsAskedFor)
{
    SnapshotSet set;
    read_set(set, {after(0, 10, 10), after(1, 11, 10), after(2, 12, 10), after(3, 13, 10)});
    // The steps to snapshots 2 and 3: the win to 1 is not counted.
    const RunState part = history_runs(set.history, 1, 3);
    // The first index is only the starting point, so the steps from 1 to 3 hold two wins.
    EXPECT_EQ(part.current, 2);
    EXPECT_EQ(part.longest_win.first, 1u);
    EXPECT_EQ(history_runs(set.history, 2, 2).current, 0);
    // Four snapshots end at index 3. A last index of 4 gives an empty result, not the 3 wins that
    // cutting it back would give.
    EXPECT_EQ(history_runs(set.history, 0, 4).current, 0); // past the end
}

TEST(RecordRuns, WhatEachStepDoes)
{
    SnapshotStep step{};
    step.kind = StepKind::change;
    step.change.overall = {2, 2, 0, 0, 0, {}};
    EXPECT_EQ(run_step(step).effect, RunEffect::wins);
    EXPECT_EQ(run_step(step).count, 2);
    // Falls are ignored and only rises are weighed, so one win risen is enough although battles
    // stand still.
    step.change.overall = {0, 1, 0, -1, 0, {}}; // a draw taken back, a win: still a win run
    EXPECT_EQ(run_step(step).effect, RunEffect::wins);
    step.change.overall = {-1, 0, 0, 0, 0, {}}; // battles fell but no restart: nothing rose
    EXPECT_EQ(run_step(step).effect, RunEffect::none);
    step.kind = StepKind::first;
    EXPECT_EQ(run_step(step).effect, RunEffect::none);
    // The counts are still those of the step above, so the kind alone makes this end the run.
    step.kind = StepKind::restart;
    EXPECT_EQ(run_step(step).effect, RunEffect::ends);
}

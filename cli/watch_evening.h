// The evening a watch follows, by the core's rules (report/record_runs.h,
// report/sessions.h): the streak over every step, the session's own best
// win streak, the gap that ends a session, and a session that a kept folder
// carries into a watch started within the gap of its newest copy.
#pragma once

#include <cstdint>
#include <string>

#include "report/history.h"
#include "report/peaks.h"
#include "report/record_counts.h"
#include "report/record_runs.h"

struct WatchEvening {
    RunState runs{};         // every step so far, across sessions
    RunState session_runs{}; // the current session's steps only
    std::size_t steps = 0;   // steps followed: the snapshots' places for the runs
};

// Follows the step to the snapshot at `after_time` from the one at `before_time`.
void follow_evening(WatchEvening& evening, const SnapshotStep& step, std::int64_t before_time,
                    std::int64_t after_time);

// A new session begins: its best win streak starts again at 0.
void begin_session(WatchEvening& evening);

// Whether a session whose last snapshot has `last_time` has ended at `now`:
// more than gap_seconds later.
bool session_ended(std::int64_t last_time, std::int64_t now, std::int64_t gap_seconds);

// The last session of the kept copies in a folder, for a watch that starts
// within the gap of the newest.
struct CarriedSession {
    bool found = false;           // a valid copy in the folder
    std::int64_t newest_time = 0; // the newest copy's time
    RecordFigures newest{};       // its figures
    RecordFigures played{};       // what its session played up to it
    WatchEvening evening{};       // the runs up to it, and the session's own
    Peaks peaks{};                // each slot's peak over all the copies
};

// Reads the .sav files directly in `folder` as --history does (unreadable
// and invalid ones passed over in silence: the watch says nothing of them).
CarriedSession last_kept_session(const std::string& folder, std::int64_t gap_seconds);

// The states a watch has seen, read by the core's rules (report/history.h,
// report/sessions.h, report/record_runs.h): the copies its kept folder
// held when it started, then each state it reports under its kept name, as
// one history. So the watch's step for a save is by construction the last
// step of the folder's history with that save, and its session and streak
// are the ones --history reads from the folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "report/history.h"
#include "report/record_runs.h"
#include "report/sessions.h"

struct SeenStates {
    std::vector<HistoryEntry> entries;
    std::vector<unsigned char> names;
    History history{}; // over entries and names; ordered
};

// Takes the .sav files directly in `folder` as --history does (unreadable
// and invalid ones passed over in silence: the watch says nothing of them).
void read_kept_states(SeenStates& seen, const std::string& folder);

// Takes a valid image under `name` (a kept name: it gives the time) and
// puts the history in order. Returns the state's place, the last when its
// time is the newest; history.count when it has the bytes of the snapshot
// before it (no step).
std::size_t take_state(SeenStates& seen, const unsigned char* bytes, const std::string& name);

// The kept name of a state of `time` that no folder holds: after every
// kept name of that time in the history, so that it comes after them.
std::string unkept_name(const SeenStates& seen, std::int64_t time);

// The number of a kept name (1 without one); 0 for a name that is not kept.
std::uint32_t kept_number(const unsigned char* name, std::size_t length);

// The newest snapshot's session (for a gap of gap_seconds) and the runs of
// every step up to it. A zero session and runs when nothing is seen.
struct SeenEvening {
    Session session;
    RunState runs;
};
SeenEvening evening_at_newest(const SeenStates& seen, std::int64_t gap_seconds);

// Whether a session whose last snapshot has `last_time` has ended at `now`:
// more than gap_seconds later.
bool session_ended(std::int64_t last_time, std::int64_t now, std::int64_t gap_seconds);

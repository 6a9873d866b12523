/*
 * Keeps two sets of runs step by step, one across sessions and one for the current session, and
 * can rebuild both from a folder's copies. A rebuilt evening continues through follow_evening,
 * with begin_session called where a new session starts.
 */
#include "cli/watch_evening.h"

#include <vector>

#include "cli/copy_folder.h"
#include "cli/system.h"
#include "report/sessions.h"

void follow_evening(WatchEvening& evening, const SnapshotStep& step, std::int64_t before_time,
                    std::int64_t after_time)
{
    follow_run(evening.runs, step, evening.steps, before_time, evening.steps + 1, after_time);
    follow_run(evening.session_runs, step, evening.steps, before_time, evening.steps + 1,
               after_time);
    ++evening.steps;
}

void begin_session(WatchEvening& evening)
{
    // The overall runs and the step count are left alone, so a streak can cross the gap between
    // sessions.
    evening.session_runs = {};
}

bool session_ended(std::int64_t last_time, std::int64_t now, std::int64_t gap_seconds)
{
    return ends_session(last_time, now, gap_seconds);
}

CarriedSession last_kept_session(const std::string& folder, std::int64_t gap_seconds)
{
    CarriedSession carried;
    std::vector<std::string> names;
    std::string error;
    if (!rating_files_in(folder, names, error) || names.empty()) {
        return carried;
    }
    std::size_t name_bytes = 1;
    for (const std::string& name : names) {
        name_bytes += name.size();
    }
    // Sized once for all the names: the history borrows both vectors, so they must not be resized
    // while it is in use.
    std::vector<HistoryEntry> entries(names.size());
    std::vector<unsigned char> pool(name_bytes);
    History history = make_history(entries.data(), entries.size(), pool.data(), pool.size());
    for (const std::string& name : names) {
        unsigned char bytes[RATING_IMAGE_SIZE];
        std::size_t count = 0;
        std::int64_t time = 0;
        if (read_shared(path_in(folder, name), bytes, count, time, error)) {
            const SnapshotSource source{reinterpret_cast<const unsigned char*>(name.data()),
                                        name.size(), time, bytes, count};
            offer_snapshot(history, source);
        }
    }
    order_history(history);
    if (history.count == 0) {
        return carried;
    }
    const std::size_t last = history.count - 1;
    std::size_t first = last;
    while (!begins_session(history, first, gap_seconds)) {
        --first;
    }
    const Session session = session_at(history, first, gap_seconds);
    carried.found = true;
    carried.newest_time = history.entries[last].time;
    carried.newest = session.to;
    carried.played = session.played;
    carried.evening.runs = history_runs(history, 0, last);
    carried.evening.session_runs = history_runs(history, session.before, last);
    // With three snapshots last is 2, so the next step followed goes from place 2 to place 3 and
    // continues the rebuilt runs without a break in the numbering.
    carried.evening.steps = last;
    return carried;
}

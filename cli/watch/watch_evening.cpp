/*
 * Holds the states a watch has seen in one time-ordered history, whose storage the caller's
 * SeenStates owns, and answers from it where a state falls, which kept name comes next and which
 * session is current. A snapshot enters through offer, which makes room first; order_history must
 * follow before a lookup, since lookups start at the newest end.
 */
#include "cli/watch/watch_evening.h"

#include "cli/history/copy_folder.h"
#include "cli/system/system.h"
#include "report/kept_name.h"

namespace {

// Room for one more copy named `name_length` bytes: the history's storage
// grown (the used parts copied over) when full.
void make_room(SeenStates& seen, std::size_t name_length)
{
    History& history = seen.history;
    // An empty history counts as full too: 0 of 0 entries grows to 16, then 48, then 112.
    if (history.count == seen.entries.size()) {
        seen.entries.resize(seen.entries.size() * 2 + 16);
    }
    if (history.names_used + name_length > seen.names.size()) {
        seen.names.resize((history.names_used + name_length) * 2 + 64);
    }
    // A resize may move the vectors' storage, so the pointers and capacities are set again before
    // the history is used.
    history.entries = seen.entries.data();
    history.capacity = seen.entries.size();
    history.names = seen.names.data();
    history.names_capacity = seen.names.size();
}

SnapshotOffered offer(SeenStates& seen, const std::string& name, std::int64_t file_time,
                      const unsigned char* bytes, std::size_t count)
{
    make_room(seen, name.size());
    const SnapshotSource source{reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                                file_time, bytes, count};
    return offer_snapshot(seen.history, source);
}

} // namespace

void read_kept_states(SeenStates& seen, const std::string& folder)
{
    std::vector<std::string> names;
    std::string error;
    if (!rating_files_in(folder, names, error)) {
        return;
    }
    for (const std::string& name : names) {
        unsigned char bytes[RATING_IMAGE_SIZE];
        std::size_t count = 0;
        std::int64_t time = 0;
        if (read_shared(path_in(folder, name), bytes, count, time, error)) {
            offer(seen, name, time, bytes, count);
        }
    }
    order_history(seen.history);
}

std::size_t take_state(SeenStates& seen, const unsigned char* bytes, const std::string& name)
{
    // A kept name gives the time: the file time is not read.
    if (offer(seen, name, 0, bytes, RATING_IMAGE_SIZE).outcome != SnapshotOutcome::taken) {
        return seen.history.count;
    }
    // Ordering may move the new entry, so its offer number is noted first and then searched for
    // from the newest end.
    const std::uint32_t source = seen.history.offered - 1;
    order_history(seen.history);
    for (std::size_t i = seen.history.count; i > 0; --i) {
        if (seen.history.entries[i - 1].source == source) {
            return i - 1;
        }
    }
    return seen.history.count;
}

std::uint32_t kept_number(const unsigned char* name, std::size_t length)
{
    const KeptName kept = read_kept_name(name, length);
    if (!kept.kept) {
        return 0;
    }
    // No digits means 1; the digits 12 go 0, 1, 12. The loop stops once the number reaches the
    // 32-bit maximum, so a long run of digits cannot overflow, and the result stays one below it
    // so that unkept_name can add 1 without wrapping to 0.
    std::uint64_t number = kept.number_length == 0 ? 1 : 0;
    for (std::size_t i = 0; i < kept.number_length && number < 0xFFFFFFFFu; ++i) {
        number = number * 10 + (name[kept.number_at + i] - '0');
    }
    return number < 0xFFFFFFFFu ? static_cast<std::uint32_t>(number) : 0xFFFFFFFEu;
}

std::string unkept_name(const SeenStates& seen, std::int64_t time)
{
    // Numbers 1 and 3 under this time give 4, and none gives 1: gaps are not filled.
    std::uint32_t highest = 0;
    // In time order: the names of that time are at the end.
    for (std::size_t i = seen.history.count; i > 0 && seen.history.entries[i - 1].time >= time;
         --i) {
        const HistoryEntry& entry = seen.history.entries[i - 1];
        if (entry.time == time && entry.time_from_name != 0) {
            const SnapshotName name = snapshot_name(seen.history, i - 1);
            const std::uint32_t number = kept_number(name.bytes, name.length);
            highest = number > highest ? number : highest;
        }
    }
    char text[KEPT_NAME_MAX_LENGTH];
    return {text, write_kept_name(time, highest + 1, text, sizeof text)};
}

SeenEvening evening_at_newest(const SeenStates& seen, std::int64_t gap_seconds)
{
    SeenEvening evening{};
    const History& history = seen.history;
    if (history.count == 0) {
        return evening;
    }
    const std::size_t last = history.count - 1;
    std::size_t first = last;
    // begins_session must hold at place 0 at the latest, or the unsigned index would wrap.
    while (!begins_session(history, first, gap_seconds)) {
        --first;
    }
    evening.session = session_at(history, first, gap_seconds);
    // Counted from place 0, not from first, so a streak may reach back into earlier sessions.
    evening.runs = history_runs(history, 0, last);
    return evening;
}

bool session_ended(std::int64_t last_time, std::int64_t now, std::int64_t gap_seconds)
{
    return ends_session(last_time, now, gap_seconds);
}

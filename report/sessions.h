// The evenings of play in a history: a session ends where the next snapshot
// comes more than a gap after the one before. One rule for every face.
//
// A restart inside a session does not end it: what a session played is the
// sum of its steps that are not restarts, and it counts its restarts. The
// step to its first snapshot belongs to it when there is a snapshot before
// it (the one before the gap), so an evening's first save counts; the
// history's very first snapshot plays nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/history.h"
#include "report/record_counts.h"
#include "report/roster.h"

// Four hours, the gap unless a face is told another.
inline constexpr std::int64_t SESSION_GAP_SECONDS = std::int64_t{4} * 60 * 60;

struct Session {
    std::size_t first; // entries[first ... last] are the session's own snapshots
    std::size_t last;
    std::size_t before;   // the snapshot before its first step: first - 1, or 0 for the very first
    std::int64_t start;   // entries[first].time
    std::int64_t end;     // entries[last].time
    std::size_t restarts; // its steps that are restarts
    RecordFigures played; // the sum of its other steps' changes
    bool slots_played[SHOWN_SLOT_COUNT]; // shown slots whose battles rose in one of those steps
    std::int64_t best_win_streak;        // the longest win run of its own steps
    RecordFigures from;                  // entries[before]'s figures: the ratings before
    RecordFigures to;                    // entries[last]'s figures: the ratings after
};

// The session of an ordered history that begins at entries[first], with a
// gap of `gap_seconds` (a snapshot more than that after the one before
// begins the next session, which begins at last + 1). A zero Session when
// first is past the end.
Session session_at(const History& history, std::size_t first, std::int64_t gap_seconds);

// Whether entries[index] begins a session: the first, or more than
// gap_seconds after the one before.
bool begins_session(const History& history, std::size_t index, std::int64_t gap_seconds);

// The evenings of play in a history: a session ends where the next snapshot
// comes more than a gap after the one before. One rule for every face.
//
// A restart inside a session does not end it: what a session played is the
// sum of its steps that are not restarts, and it counts its restarts. The
// step to its first snapshot belongs to it when there is a snapshot before
// it (the one before the gap), so an evening's first save counts; the
// history's very first snapshot plays nothing.
//
// A session's rating points are what a player gained or lost in it: the sum,
// over its steps that are not restarts, of every shown slot's rating change
// (slot 11 too, which the average rating leaves out). Two wins of +14 on a
// fresh character are +28 points, though the average may fall.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/history.h"
#include "report/record_counts.h"
#include "report/roster.h"
#include "report/wide_integer.h"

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
    WideInteger rating_points;           // the sum of its other steps' step_rating_points
};

// Whether a snapshot at `time` ends the session whose last snapshot came at
// `last_time`: it comes more than gap_seconds later. The one rule for the
// history's sessions and a watch's gap without a save (`time` the present).
bool ends_session(std::int64_t last_time, std::int64_t time, std::int64_t gap_seconds);

// A step's rating points: the sum of every shown slot's rating change for a
// change, 0 for a restart or the first snapshot. Exact: eleven changes of
// 32-bit ratings. Sum a session's with add_to_sum (report/wide_integer.h).
std::int64_t step_rating_points(const SnapshotStep& step);

// The session of an ordered history that begins at entries[first], with a
// gap of `gap_seconds` (a snapshot more than that after the one before
// begins the next session, which begins at last + 1). A zero Session when
// first is past the end.
Session session_at(const History& history, std::size_t first, std::int64_t gap_seconds);

// The rating points of a sum of steps that are not restarts (`played`, as
// a Session's or a watch's session's): the sum of its shown slots' rating
// changes. A Session's rating_points are played_rating_points(played).
WideInteger played_rating_points(const RecordFigures& played);

// Whether a session played: battles rose in one of its steps. A session that
// did not (a first snapshot alone, copies without play, only restarts) is
// not listed among the sessions, nor summed up.
bool session_played(const Session& session);

// The next session that played, from the one that begins at entries[first]
// on: true with it in `session` and `first` moved past it (to the session
// after); false when none is left (`first` then past the end).
bool next_played_session(const History& history, std::size_t& first, std::int64_t gap_seconds,
                         Session& session);

// Whether entries[index] begins a session: the first, or one that
// ends_session after the one before.
bool begins_session(const History& history, std::size_t index, std::int64_t gap_seconds);

// The lines a watch prints, as text or as JSON Lines (one object a line):
// the start, each new snapshot, and the summary at the end. Each ends with
// its line end; times are the file's modification time (the summary's the
// present).
#pragma once

#include <cstdint>
#include <string>

#include "rating/rating_check.h"
#include "rating/rating_image.h"
#include "report/history.h"
#include "report/record_counts.h"

struct WatchFormat {
    bool json;
    bool cp932; // text with names as code page 932 bytes, CR LF
};

// The starting figures: {"time", "start", "kept"} with "start" the figures
// as --json gives them.
std::string watch_start_line(const WatchFormat& format, std::int64_t time, const RatingImage& image,
                             const std::string* kept);

// The runs a watch has seen: the current streak (signed) and the
// session's best win streak.
struct WatchRuns {
    std::int64_t streak;
    std::int64_t best_win_streak;
};

// A new snapshot: what changed (the step as write_step_line writes it: one
// match as "Win NAME 1728 → 1736 (+8)"; a restart with the figures it
// starts from; anything else as the changes a watch line shows and the
// characters played), the session so far (`session`: the sum of its steps
// that are not restarts) as its rating points and then as
// RecordView::watch_session shows it, and, when it is 2 or more either way,
// the streak (write_streak: "+3", "-2"):
// {"time", "changes", "restart", "streak", "session", "kept"}, "changes" and
// "session" as --since --json gives them, "session" with "rating_points"
// and "best_win_streak".
std::string watch_change_line(const WatchFormat& format, std::int64_t time,
                              const RecordFigures& before, const RecordFigures& after,
                              const SnapshotStep& step, const RecordFigures& session,
                              const WatchRuns& runs, const std::string* kept);

// The session at the end, or once a gap without a save has ended it, as the
// change line's, with its best win streak: {"time", "summary"}, "summary"
// with "rating_points" and "best_win_streak". A session in which no
// battles rose says so ("Summary: no battles") and is null in JSON; a face
// gives a gap's summary only for a session that played.
std::string watch_summary_line(const WatchFormat& format, std::int64_t time,
                               const RecordFigures& session, std::int64_t best_win_streak);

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
#include "report/sessions.h"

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

// A new snapshot: what changed (one match, as match_step tells it, as its
// result with its character and its rating before and after; a restart as
// such; anything else as the changes a watch line shows), the session so
// far, as RecordView::watch_session shows it, and, when it is 2 or more
// either way, the streak ("+3", "-2"):
// {"time", "changes", "restart", "streak", "session", "kept"}, "changes" and
// "session" as --since --json gives them, "session" with "best_win_streak".
std::string watch_change_line(const WatchFormat& format, std::int64_t time,
                              const RecordFigures& before, const RecordFigures& after,
                              const SnapshotStep& step, const RecordFigures& session,
                              const WatchRuns& runs, const std::string* kept);

// The session at the end, or once a gap without a save has ended it, with
// its best win streak: {"time", "summary"}, "summary" as --since --json
// gives what it played, with "best_win_streak". Null `session` when none
// played: "Summary: nothing played", "summary": null.
std::string watch_summary_line(const WatchFormat& format, std::int64_t time,
                               const Session* session);

// What --history shows of the evenings in an ordered history: the summary
// after its rows (the current streak, the longest win run, the peaks), a row
// per session, and the same as JSON members. The rules are the core's
// (report/record_runs.h, report/sessions.h, report/peaks.h); this lays them
// out.
#pragma once

#include <string>

#include "report/history.h"
#include "report/sessions.h"

// After the rows: a blank line, "Streak: +3", "Longest win run: 5, FROM to
// TO" and a "Peak: NAME RATING, TIME" line for the average rating and for
// each shown slot that reached one by play (report/peaks.h), times on this
// computer's clock.
// Nothing for an empty history. UTF-8, or code page 932 bytes when `cp932`.
std::string history_summary_text(const History& history, const char* line_end, bool cp932);

// The sessions' header and one session's row: the session row's figures in
// its order under their words (report/session_row.h), start and end on this
// computer's clock, the average rating before → after under one word, the
// rating points signed, then each character played with its rating before →
// after. The caller lists only the sessions that played.
std::string sessions_text_header(const char* line_end);
std::string session_text_row(const Session& session, const char* line_end, bool cp932);

// The history document's members after "skipped": "sessions" (one a
// line, each the session row's members in its order with "rating_points",
// then "characters"), "streaks" and "peaks" ("average_rating" null where no
// snapshot has battles), and the document's end.
std::string history_json_sessions_start();
std::string history_json_session(const Session& session, bool first);
std::string history_json_evening_end(bool any_session, const History& history);

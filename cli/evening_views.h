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
// each shown slot that ever had battles, times on this computer's clock.
// Nothing for an empty history. UTF-8, or code page 932 bytes when `cp932`.
std::string history_summary_text(const History& history, const char* line_end, bool cp932);

// The sessions' header and one session's row: start and end (local), its
// snapshots and restarts, what it played, its win rate, its average rating
// before → after, its best win streak, and each character played with its
// rating before → after.
std::string sessions_text_header(const char* line_end);
std::string session_text_row(const Session& session, const char* line_end, bool cp932);

// The history document's members after "skipped": "sessions" (one a
// line), "streaks" and "peaks", and the document's end.
std::string history_json_sessions_start();
std::string history_json_session(const Session& session, bool first);
std::string history_json_evening_end(bool any_session, const History& history);

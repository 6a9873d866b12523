// What --history prints of an ordered history, row by row so that a long
// history is written as it goes: text (a header, then one row per snapshot
// with its local time), JSON (one document, a snapshot a line) and the
// core's CSV.
#pragma once

#include <cstddef>
#include <string>

#include "cli/history/skipped_copy.h"
#include "report/history.h"

// The text's header row and the row of entries[index]: local date and time,
// the figures a history row shows (RecordView::history_row), then the change
// since the row before (its change list, each character played with its
// rating before → after) or "restart". UTF-8, or code page 932 bytes when `cp932`.
std::string history_text_header(const char* line_end);
std::string history_text_row(const History& history, std::size_t index, const char* line_end,
                             bool cp932);

// {"snapshots": [...], "skipped": [...], ...}: the document's start, the
// snapshot entries[index] on a line of its own, the part between the lists,
// one skipped copy, and the skipped list's end; the evening's members and
// the document's end follow (cli/history/evening_views.h).
std::string history_json_start();
std::string history_json_snapshot(const History& history, std::size_t index);
std::string history_json_between(bool any_snapshot);
std::string history_json_skipped(const SkippedCopy& skipped, bool first);
std::string history_json_skipped_end(bool any_skipped);

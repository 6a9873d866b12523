// What the report tool prints besides the report itself: the check line, the
// changes as text, and the JSON forms. Names come in code page 932 and go out
// as UTF-8.
#pragma once

#include <string>

#include "rating/rating_check.h"
#include "report/record_counts.h"

// "valid", or the reason's code, its words and figures:
// "byte_sum_mismatch: the byte sum does not match (stored 1, computed 2)".
std::string check_line(const RatingCheck& check);

// One line of overall changes and one per changed slot, or "No change.",
// in the record's English words; the names in UTF-8, or as their code page
// 932 bytes when `cp932`.
std::string changes_text(const RecordFigures& change, const char* line_end, bool cp932);

// {"valid": ..., "reason": ..., ...}: the reason and its figures alone.
std::string check_json(const RatingCheck& check);

// The reason beside the figures of the image shown.
std::string figures_json(const RatingCheck& check, const RecordFigures& figures);

std::string changes_json(const RecordFigures& change);

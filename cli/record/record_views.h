// What the report tool shows of one record besides the report itself: the
// check line, the changes as text, and the check, the figures and the
// changes as JSON. Names are the core's UTF-8 ones.
#pragma once

#include <string>

#include "cli/json.h"
#include "rating/rating_check.h"
#include "report/record_counts.h"

// "valid", or the reason's code, its words and figures:
// "byte_sum_mismatch: the byte sum does not match (stored 1, computed 2)".
std::string check_line(const RatingCheck& check);

// One line of overall changes and one per changed slot, or "No change.",
// in the record's English words; UTF-8, or code page 932 bytes when
// `cp932`.
std::string changes_text(const RecordFigures& change, const char* line_end, bool cp932);

// {"valid": ..., "reason": ..., ...}: the reason and its figures alone.
JsonValue check_json(const RatingCheck& check);

// The reason beside the figures of the image shown.
JsonValue figures_json(const RatingCheck& check, const RecordFigures& figures);

// {"changed": ..., the whole record's changes, "slots": the changed slots}.
JsonValue changes_json(const RecordFigures& change);

// The tool's views of a record's figures and of a change, in the one shape
// (RecordFigures): the same text and JSON as the views of an image and of
// two images, which they pass on to.
#pragma once

#include <string>

#include "rating/rating_check.h"
#include "report/record_counts.h"

std::string figures_json(const RatingCheck& check, const RecordFigures& figures);
std::string changes_json(const RecordFigures& change);
std::string changes_text(const RecordFigures& change, const char* line_end, bool cp932);

// Why a copy offered to a history is not in it, in the player's words, for
// every face that lists the files it passed over.
#pragma once

#include <cstddef>

#include "report/history.h"
#include "report/language.h"

// The reason's fixed ASCII code: the check's code for invalid bytes
// ("byte_sum_mismatch"), "time_out_of_range"; "" for a copy taken, or one
// refused for want of room (the caller's matter, not the copy's).
const char* skip_reason_code(const SnapshotOffered& offered);

// The reason's line in `language` into `line`, NUL-terminated, as
// write_check_line writes it (cut the same way): the check's line for
// invalid bytes, "the file's time is outside the years 1970 to 9999" for a
// time outside them; "" where skip_reason_code gives "". Returns the bytes
// written before the terminator.
std::size_t write_skip_line(const SnapshotOffered& offered, Language language, char* line,
                            std::size_t capacity);

// A check's reason in the player's words, for every program that tells a
// player why a file was refused: the reason's code, its sentence, and the
// line that gives the sentence with the reason's two figures.
#pragma once

#include <cstddef>

#include "rating/rating_check.h"
#include "report/language.h"

// Room for any check's line in any language, with its terminator.
inline constexpr std::size_t CHECK_LINE_SIZE = 256;

// The reason's fixed ASCII code for machines, the same in every language
// ("byte_sum_mismatch"); "" for a reason past the last.
const char* check_reason_code(RatingCheckReason reason);

// What happened, without the figures ("the byte sum does not match";
// "valid"); "" for a reason past the last.
const char* check_reason_text(RatingCheckReason reason, Language language);

// The check's line in `language` into `line`, NUL-terminated: what happened,
// and for a refused file its two figures by name, "the byte sum does not
// match (stored 4700, computed 4676)"; "valid" for a valid file. A reason
// past the last gives "" (nothing, never another reason's words). A line
// longer than `capacity` - 1 bytes is cut before the character that does
// not fit. Returns the bytes written before the terminator. Formats through
// the shared piece buffer (format_piece).
std::size_t write_check_line(const RatingCheck& check, Language language, char* line,
                             std::size_t capacity);

// One match between two snapshots: what a step that played exactly one
// match was, so that every face names it the same way ("Win", the
// character, its rating before and after).
#pragma once

#include <cstddef>

#include "report/history.h"
#include "report/record_counts.h"
#include "report/record_words.h"
#include "report/wide_integer.h"

enum class MatchResult : unsigned char { win, loss, draw, disconnection };

struct MatchStep {
    bool is_match;      // the rest holds only when set
    MatchResult result; // the total that rose by one
    bool has_character; // whether the match's character is known
    std::size_t shown;  // index into SHOWN_SLOTS (report order)
    std::size_t slot;   // the roster slot, SHOWN_SLOTS[shown]
    WideInteger rating_before;
    WideInteger rating_after;
};

// The step from `before` to `after`, of `kind` (a restored copy is a
// restart whatever its battles), as one match: not a restart, total battles
// +1, and exactly one of wins, losses, draws and disconnections +1 with the
// other three unchanged; that one is its result. Its character is the one
// shown slot whose battles rose, when it rose by exactly 1; none when no
// slot's battles rose or several did (the file does not say whether a
// disconnection counts in a slot). is_match false for any other step.
MatchStep match_step(StepKind kind, const RecordFigures& before, const RecordFigures& after);

// The character a step played: the one shown slot whose battles rose in a
// change, whatever the number of matches. None for a restart, a step in
// which no slot's battles rose, or one in which several rose: a face then
// keeps the character it showed last (the file does not say which came last).
struct StepCharacter {
    bool known;        // the rest holds only when set
    std::size_t shown; // index into SHOWN_SLOTS (report order)
    std::size_t slot;  // the roster slot, SHOWN_SLOTS[shown]
};
StepCharacter step_character(const SnapshotStep& step);

// The word that names `result` ("Win").
RecordWord match_result_word(MatchResult result);

/*
 * Reduces the change between two snapshots to one match, or to the one character that played, by
 * requiring that a single counter moved. match_step settles the result from the overall totals
 * first and looks at the shown slots only afterwards, so a match can hold while its character
 * stays unknown. step_character accepts any number of matches and relies on the played list its
 * step already carries.
 */
#include "report/match_step.h"

#include <cstdint>
#include <iterator>

namespace {

// Indexed by MatchResult, so the order must follow that enum.
constexpr RecordWord RESULT_WORDS[] = {RecordWord::win, RecordWord::loss, RecordWord::draw,
                                       RecordWord::disconnection};

} // namespace

MatchStep match_step(StepKind kind, const RecordFigures& before, const RecordFigures& after)
{
    MatchStep match{};
    if (kind != StepKind::change) {
        return match;
    }
    const RecordCounts change = counts_difference(after.overall, before.overall);
    if (change.battles != 1) {
        return match;
    }
    // The totals a result can raise, in MatchResult order.
    const std::int64_t rises[] = {change.wins, change.losses, change.draws, change.disconnects};
    std::size_t risen = 0;
    for (std::size_t i = 0; i < std::size(rises); ++i) {
        const std::int64_t rise = rises[i];
        // Wins +1 with the rest unchanged is a win; wins +1 and losses +1 leave risen at 2,
        // refused after the loop. A rise of 2 or a fall is refused at once.
        if (rise == 1) {
            ++risen;
            match.result = static_cast<MatchResult>(i);
        } else if (rise != 0) {
            return match;
        }
    }
    if (risen != 1) {
        return match;
    }
    match.is_match = true;
    std::size_t slots_risen = 0;
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        const std::int64_t rise = after.slots[i].battles - before.slots[i].battles;
        if (rise > 0) {
            ++slots_risen;
            match.has_character = rise == 1;
            match.shown = i;
        }
    }
    // Two slots at +1 each would leave has_character true for the later one, so the count decides.
    if (slots_risen != 1) {
        match.has_character = false;
    }
    if (match.has_character) {
        match.slot = SHOWN_SLOTS[match.shown];
        match.rating_before = before.slots[match.shown].rating;
        match.rating_after = after.slots[match.shown].rating;
    } else {
        match.shown = 0;
    }
    return match;
}

StepCharacter step_character(const SnapshotStep& step)
{
    if (step.kind != StepKind::change || step.played_count != 1) {
        return {};
    }
    return {true, step.played[0].shown, step.played[0].slot};
}

RecordWord match_result_word(MatchResult result)
{
    const auto index = static_cast<std::size_t>(result);
    return index < std::size(RESULT_WORDS) ? RESULT_WORDS[index]
                                           : static_cast<RecordWord>(RECORD_WORD_COUNT);
}

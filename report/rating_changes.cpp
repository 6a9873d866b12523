/*
 * Subtracts one image's figures from another's, first the header totals and the exact average,
 * then the roster slots that are shown. Slots with a difference are packed at the front of the
 * list, so its count is both the place of the next entry and a sign of change that any_change
 * reads.
 */
#include "report/rating_changes.h"

#include "report/average_rating.h"

RatingChanges rating_changes(const RatingImage& before, const RatingImage& after)
{
    const RatingHeader& old_header = before.header;
    const RatingHeader& new_header = after.header;
    RatingChanges changes{};
    // Widening the first operand makes the subtraction run in 64 bits: 2147483647 - (-1) gives
    // 2147483648, which 32 bits could not hold.
    changes.total_battles = std::int64_t{new_header.total_battles} - old_header.total_battles;
    changes.total_wins = std::int64_t{new_header.total_wins} - old_header.total_wins;
    changes.total_losses = std::int64_t{new_header.total_losses} - old_header.total_losses;
    changes.total_draws = std::int64_t{new_header.total_draws} - old_header.total_draws;
    changes.total_disconnects =
        std::int64_t{new_header.total_disconnects} - old_header.total_disconnects;
    changes.average_rating = wide_difference(average_rating(after), average_rating(before));
    write_full_digits(changes.average_rating, changes.average_digits);

    // k walks the whole roster because hidden slots lie between or around the shown ones; the
    // second condition keeps the writes inside slots.
    for (std::size_t k = 0; k < ROSTER_SIZE && changes.slot_count < SHOWN_SLOT_COUNT; ++k) {
        if (!ROSTER[k].shown) {
            continue;
        }
        const CharacterRecord& old_record = before.characters[k];
        const CharacterRecord& new_record = after.characters[k];
        const SlotChange change{
            k,
            ROSTER[k].name,
            std::int64_t{new_record.battles} - old_record.battles,
            std::int64_t{new_record.wins} - old_record.wins,
            std::int64_t{new_record.losses} - old_record.losses,
            std::int64_t{new_record.draws} - old_record.draws,
            std::int64_t{new_record.rating} - old_record.rating,
        };
        if (change.battles != 0 || change.wins != 0 || change.losses != 0 || change.draws != 0 ||
            change.rating != 0) {
            changes.slots[changes.slot_count++] = change;
        }
    }
    return changes;
}

bool any_change(const RatingChanges& changes)
{
    // Both halves must be zero for a zero average; the sign alone does not count as a change.
    const WideInteger& average = changes.average_rating;
    return changes.total_battles != 0 || changes.total_wins != 0 || changes.total_losses != 0 ||
           changes.total_draws != 0 || changes.total_disconnects != 0 || average.high != 0 ||
           average.low != 0 || changes.slot_count != 0;
}

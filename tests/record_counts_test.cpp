/*
 * Checks record_figures, which turns a rating image into plain counts and a wide rating overall
 * and for the shown slots, and the arithmetic on its results. Rates are not stored there, so the
 * helpers work them out from the counts with write_rate before comparing them with the report's
 * lines. Changes come from figures_difference and are joined again by figures_sum; the tests hold
 * the two to being exact inverses, even where an average passes 64 bits. Slots in these results
 * are found by report position, and SHOWN_SLOTS turns a position into the index used by the image
 * and ROSTER.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures.h"
#include "report/figure_text.h"
#include "report/record_counts.h"
#include "report/roster.h"
#include "tests/support/wide_digits.h"

namespace {

// The report's lines without their CR LF.
std::vector<std::string> report_lines(const RatingImage& image)
{
    const std::string text = report_text(image);
    std::vector<std::string> lines;
    // An empty text gives no lines. Otherwise the last line needs its CR LF too, because the next
    // start is worked out from where the pair was found.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

bool ends_with(const std::string& text, const std::string& end)
{
    // A text shorter than the ending is turned away before its size is used in the subtraction.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A fixed sequence (xorshift), so a failing image can be found again.
std::uint32_t next_random(std::uint32_t& state)
{
    // The three shifts update the caller's state in place, so two images drawn in a row differ.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Mostly small counts, where rounding ties happen, now and then any word.
std::int32_t random_word(std::uint32_t& random)
{
    // One draw picks the kind of word and a second gives its value, so a call moves the sequence
    // on by two steps either way.
    if (next_random(random) % 8 == 0) {
        return static_cast<std::int32_t>(next_random(random));
    }
    return static_cast<std::int32_t>(next_random(random) % 3000) - 3;
}

RatingImage random_image(std::uint32_t& random)
{
    RatingImage image = default_rating_image();
    image.header.total_battles = random_word(random);
    image.header.total_wins = random_word(random);
    image.header.total_losses = random_word(random);
    image.header.total_draws = random_word(random);
    image.header.total_disconnects = random_word(random);
    for (CharacterRecord& record : image.characters) {
        // Braced values are evaluated left to right, which fixes the field that gets each draw.
        // The remainder keeps its sign and lies within -999 to 999, so ratings run from 1 to 1999.
        record = {1000 + random_word(random) % 1000,
                  random_word(random),
                  random_word(random),
                  random_word(random),
                  random_word(random),
                  {}};
    }
    return image;
}

// The two bytes between a slot's share and its name in the report, given as escapes so that the
// match is on bytes, whatever the encoding of the source.
const std::string FULL_WIDTH_SPACE = "\x81\x40";

std::string rate(Rate kind, std::int64_t numerator, std::int64_t total_battles)
{
    // write_rate fills a buffer of the caller's; returning a std::string copies the text out
    // before the array goes away.
    char text[NUMBER_TEXT_SIZE];
    write_rate(kind, numerator, total_battles, text);
    return text;
}

std::string win_rate(const RecordFigures& figures)
{
    return rate(Rate::win_rate, figures.overall.wins, figures.overall.battles);
}

// The index is a position among the shown slots, not a roster slot. The share is of the overall
// battles, not of the sum over the slots.
std::string share(const RecordFigures& figures, std::size_t index)
{
    return rate(Rate::share, figures.slots[index].battles, figures.overall.battles);
}

// The shown slots whose counts changed, by roster slot.
std::vector<std::size_t> changed_slots(const RecordFigures& change)
{
    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        // A difference keeps an entry for every shown slot, with zeros where nothing changed, so
        // the changed ones have to be picked out here.
        if (!counts_are_zero(change.slots[i])) {
            slots.push_back(SHOWN_SLOTS[i]);
        }
    }
    return slots;
}

RecordFigures change_between(const RatingImage& before, const RatingImage& after)
{
    // The later image goes first, since the second argument is subtracted: 45 battles after and 40
    // before give 5.
    return figures_difference(record_figures(after), record_figures(before));
}

} // namespace

TEST(RecordFigures, ShowEveryNumberAsTheReportDoes)
{
    std::uint32_t random = 20240601;
    for (int round = 0; round < 300; ++round) {
        // The default image has no battles, which puts the zero total through both the report and
        // the rates.
        const RatingImage image = round == 0 ? default_rating_image() : random_image(random);
        SCOPED_TRACE(round);
        const RecordFigures figures = record_figures(image);
        const std::vector<std::string> lines = report_lines(image);
        ASSERT_EQ(lines.size(), 3 + SHOWN_SLOT_COUNT);
        // The colon pins down the whole number; without it a rate of 8.33 would pass against a
        // line ending in 58.33%.
        EXPECT_TRUE(ends_with(lines[0], std::string(":") + win_rate(figures) + "%"));
        EXPECT_EQ(figures.overall.wins, image.header.total_wins);
        EXPECT_EQ(figures.overall.disconnects, image.header.total_disconnects);
        for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
            const RecordCounts& slot = figures.slots[i];
            // Position 10 reads character 11, as slot 10 is left out of the report.
            const CharacterRecord& record = image.characters[SHOWN_SLOTS[i]];
            EXPECT_TRUE(ends_with(lines[3 + i], std::string(" (") + share(figures, i) + "%)" +
                                                    FULL_WIDTH_SPACE +
                                                    ROSTER[SHOWN_SLOTS[i]].name));
            EXPECT_EQ(slot.battles, record.battles);
            EXPECT_EQ(slot.losses, record.losses);
            EXPECT_EQ(slot.draws, record.draws);
            // Records carry no count of disconnects, so a slot's field stays zero and just the
            // overall one can be filled.
            EXPECT_EQ(slot.disconnects, 0);
            // The rating is a WideInteger even for one slot, so it is compared through its decimal
            // digits.
            EXPECT_EQ(digits(slot.rating), std::to_string(record.rating));
        }
    }
}

TEST(RecordFigures, KnownFigures)
{
    RatingImage worked = default_rating_image();
    worked.header = {1396, 0, 12, 7, 4, 1, 0};
    worked.characters[2] = {1532, 3, 2, 0, 1, {}};
    const RecordFigures figures = record_figures(worked);
    EXPECT_EQ(win_rate(figures), "58.33");
    EXPECT_EQ(figures.overall.battles, 12);
    // The other slots hold 1500 with no battles and so have no weight: 1532 * 3 / 3.
    EXPECT_EQ(digits(figures.overall.rating), "1532");
    const RecordCounts& slot = figures.slots[2];
    EXPECT_EQ(slot.battles, 3);
    EXPECT_EQ(slot.wins, 2);
    EXPECT_EQ(slot.losses, 1);
    EXPECT_EQ(slot.draws, 0);
    EXPECT_EQ(share(figures, 2), "25.0");

    // 2^24 + 1 battles divide as 2^24: 50.005 and 50.05, not 50.0049... and 50.0499...
    RatingImage float_total = default_rating_image();
    // write_rate takes 64-bit counts, yet must still divide as a float does, because the report's
    // digits depend on it. An exact division would show 50.00 and 50.0.
    float_total.header.total_battles = 16777217;
    float_total.header.total_wins = 8389447;
    float_total.characters[0].battles = 8396997;
    EXPECT_EQ(win_rate(record_figures(float_total)), "50.01");
    EXPECT_EQ(share(record_figures(float_total), 0), "50.1");
    // No battles: both rates show zero.
    EXPECT_EQ(rate(Rate::win_rate, 5, 0), "0.00");
    // A zero total gives zero even with 5 on top, still with the decimals of its kind: two for the
    // win rate, one for the share.
    EXPECT_EQ(rate(Rate::share, 5, 0), "0.0");
}

TEST(ShownSlots, AreTheRosterSlotsButTenAndTwelveInReportOrder)
{
    // Spelled out rather than derived, so a change to SHOWN_SLOTS or its order fails here.
    // Positions 0 to 9 equal their slots; position 10 is slot 11.
    const std::size_t slots[SHOWN_SLOT_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
    EXPECT_TRUE(std::equal(std::begin(SHOWN_SLOTS), std::end(SHOWN_SLOTS), std::begin(slots),
                           std::end(slots)));
}

// Five slots of -2^31 RP over 2^31 - 1 battles, the rest of the battles
// cancelled by negative counts: 1 battle in all, an average past 2^64.
RatingImage widest_average_image()
{
    RatingImage image = default_rating_image();
    for (std::size_t k = 0; k < 5; ++k) {
        image.characters[k].rating = INT32_MIN;
        image.characters[k].battles = INT32_MAX;
    }
    for (std::size_t k = 5; k < 10; ++k) {
        image.characters[k].rating = 0;
        // Slot 9 takes 2147483642 rather than 2^31, leaving one battle: 5 * (2^31 - 1) - 4 * 2^31
        // = 2147483643, less 2147483642. Dividing by 1 keeps the weighted sum whole.
        image.characters[k].battles = k == 9 ? -2147483642 : INT32_MIN;
    }
    return image;
}

TEST(RecordFigures, AverageInFullDigitsPast64Bits)
{
    EXPECT_EQ(digits(record_figures(widest_average_image()).overall.rating),
              "-23058430081399521280");
}

TEST(RecordCounts, EachFieldByItsPlace)
{
    // The wide rating is a sign, a high word and a low word of the magnitude: {true, 1, 6} is
    // -(2^64 + 6).
    const RecordCounts counts{1, -2, 3, -4, 5, {true, 1, 6}};
    const char* const expected[COUNT_FIELD_COUNT] = {"1",  "-2", "3",
                                                     "-4", "5",  "-18446744073709551622"};
    for (std::size_t i = 0; i < COUNT_FIELD_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(digits(count_field(counts, static_cast<CountField>(i))), expected[i]);
    }
    // A value one past the last field reads as zero instead of reaching outside the counts.
    EXPECT_EQ(digits(count_field(counts, static_cast<CountField>(COUNT_FIELD_COUNT))), "0");
    EXPECT_FALSE(holds_field(CountsOf::slot, CountField::disconnects));
    EXPECT_TRUE(holds_field(CountsOf::whole_record, CountField::disconnects));
    EXPECT_TRUE(holds_field(CountsOf::slot, CountField::rating));
}

TEST(RecordCounts, AChangeInAnyOneFieldIsAChange)
{
    // The rating's change as a whole number of 2^64: its low word is zero.
    const WideInteger past_64_bits{false, 1, 0};
    for (std::size_t i = 0; i < COUNT_FIELD_COUNT; ++i) {
        SCOPED_TRACE(i);
        RecordCounts counts{0, 0, 0, 0, 0, {false, 0, 0}};
        std::int64_t* const fields[] = {&counts.battles, &counts.wins, &counts.losses,
                                        &counts.draws, &counts.disconnects};
        // The first five places are 64-bit counts reached through the pointers; the one after them
        // is the rating, which has another type.
        if (i < std::size(fields)) {
            *fields[i] = -1;
        } else {
            counts.rating = past_64_bits;
        }
        EXPECT_FALSE(counts_are_zero(counts));
        RecordFigures change{};
        change.overall = counts;
        EXPECT_TRUE(any_change(change));
        // Clearing the overall counts leaves the change in the last shown slot alone, so a check
        // that skipped the slots or stopped one short would miss it.
        change.overall = {};
        change.slots[SHOWN_SLOT_COUNT - 1] = counts;
        EXPECT_TRUE(any_change(change));
    }
    EXPECT_TRUE(counts_are_zero(RecordCounts{}));
    EXPECT_FALSE(any_change(RecordFigures{}));
}

TEST(RecordChanges, OverallAndOnlyTheShownSlotsThatChanged)
{
    RatingImage before = default_rating_image();
    before.header = {1396, 0, 40, 20, 18, 1, 1};
    before.characters[0] = {1600, 30, 15, 1, 14, {}};
    // Slot 11 is listed when it changes but does not weigh in the average, which is why the
    // average below moves by slot 0's 30 alone.
    before.characters[11] = {1550, 10, 5, 0, 5, {}};
    RatingImage after = before;
    after.header = {1396, 0, 45, 23, 19, 2, 1};
    after.characters[0] = {1630, 33, 17, 1, 15, {}};   // three battles: 2 wins, 1 loss
    after.characters[11] = {1540, 12, 5, 1, 6, {}};    // two battles: a draw and a loss
    after.characters[5].rating = 1490;                 // only the rating: listed
    after.characters[10] = {9999, 99, 99, 99, 99, {}}; // hidden: not listed
    after.characters[3].extra[0] = 5;                  // never read: not a change

    const RecordFigures change = change_between(before, after);
    EXPECT_TRUE(any_change(change));
    EXPECT_EQ(change.overall.battles, 5);
    EXPECT_EQ(change.overall.wins, 3);
    EXPECT_EQ(change.overall.losses, 1);
    EXPECT_EQ(change.overall.draws, 1);
    EXPECT_EQ(change.overall.disconnects, 0);
    // (1630 * 33) / 33 - (1600 * 30) / 30
    EXPECT_EQ(digits(change.overall.rating), "30");
    EXPECT_EQ(changed_slots(change), (std::vector<std::size_t>{0, 5, 11}));
    const RecordCounts& first = change.slots[0];
    EXPECT_EQ(first.battles, 3);
    EXPECT_EQ(first.wins, 2);
    EXPECT_EQ(first.losses, 1);
    EXPECT_EQ(first.draws, 0);
    EXPECT_EQ(digits(first.rating), "30");
    EXPECT_EQ(change.slots[5].battles, 0);
    EXPECT_EQ(digits(change.slots[5].rating), "-10");
    // Slot 11 is at the last position here; index 11 would be past the end.
    const RecordCounts& last = change.slots[SHOWN_SLOT_COUNT - 1];
    EXPECT_EQ(last.losses, 1);
    EXPECT_EQ(last.draws, 1);
    EXPECT_EQ(digits(last.rating), "-10");
}

TEST(RecordChanges, NothingShownChanged)
{
    RatingImage before = default_rating_image();
    before.characters[4] = {1700, 8, 4, 0, 4, {}};
    RatingImage after = before;
    // Slots 12 and 19 are not shown. Their battles must reach neither the list nor the average,
    // which stays at slot 4's 1700.
    after.characters[12] = {1, 2, 3, 4, 5, {}};
    after.characters[19].battles = 7;
    after.header.header_aux = 3;
    const RecordFigures change = change_between(before, after);
    EXPECT_FALSE(any_change(change));
    EXPECT_TRUE(changed_slots(change).empty());
    EXPECT_EQ(digits(change.overall.rating), "0");
}

TEST(RecordChanges, ExtremeWordsChangeExactly)
{
    RatingImage before = default_rating_image();
    before.header = {1396, 0, INT32_MIN, INT32_MAX, 0, 0, 0};
    // With one battle the average before is this rating itself, 2^31 - 1, so the change in the
    // average is the widest average less that.
    before.characters[0] = {INT32_MAX, 1, 0, 0, 0, {}};
    RatingImage after = widest_average_image();
    after.header = {1396, 0, INT32_MAX, INT32_MIN, 0, 0, 0};
    const RecordFigures change = change_between(before, after);
    EXPECT_EQ(change.overall.battles, std::int64_t{UINT32_MAX});
    EXPECT_EQ(change.overall.wins, -std::int64_t{UINT32_MAX});
    EXPECT_EQ(digits(change.overall.rating), "-23058430083547004927"); // minus 2^31 - 1
    // Widened before subtracting: the result, -(2^32 - 1), does not fit in 32 bits.
    EXPECT_EQ(digits(change.slots[0].rating), std::to_string(std::int64_t{INT32_MIN} - INT32_MAX));
    // The other way round on purpose: the same change, negated.
    const RecordFigures back =
        change_between(after, before); // NOLINT(readability-suspicious-call-argument)
    EXPECT_EQ(digits(back.overall.rating), "23058430083547004927");
}

TEST(RecordSums, FieldByFieldAndExactPast64Bits)
{
    // Two stretches of an evening: 3 battles, then 2 with a rating fall.
    RecordFigures first{};
    first.overall = {3, 2, 1, 0, 0, to_wide_integer(12)};
    first.slots[0] = {3, 2, 1, 0, 0, to_wide_integer(12)};
    RecordFigures second{};
    second.overall = {2, 0, 1, 0, 1, to_wide_integer(-20)};
    second.slots[0] = {1, 0, 1, 0, 0, to_wide_integer(-8)};
    // This slot has a draw while second.overall has none. The mismatch shows that the overall sum
    // adds the two overall entries and is not rebuilt from the slots.
    second.slots[SHOWN_SLOT_COUNT - 1] = {1, 0, 0, 1, 0, to_wide_integer(5)};
    const RecordFigures sum = figures_sum(first, second);
    EXPECT_EQ(sum.overall.battles, 5);
    EXPECT_EQ(sum.overall.wins, 2);
    EXPECT_EQ(sum.overall.losses, 2);
    EXPECT_EQ(sum.overall.draws, 0);
    EXPECT_EQ(sum.overall.disconnects, 1);
    EXPECT_EQ(digits(sum.overall.rating), "-8");
    EXPECT_EQ(sum.slots[0].battles, 4);
    EXPECT_EQ(digits(sum.slots[0].rating), "4");
    EXPECT_EQ(sum.slots[SHOWN_SLOT_COUNT - 1].draws, 1);
    EXPECT_EQ(digits(sum.slots[SHOWN_SLOT_COUNT - 1].rating), "5");
    // Subtracting from empty figures negates them, and adding the negation must cancel every
    // field.
    EXPECT_FALSE(any_change(figures_sum(first, figures_difference(RecordFigures{}, first))));

    // before + (after - before) is after, averages past 2^64 and all.
    RatingImage before = default_rating_image();
    before.header = {1396, 0, INT32_MIN, INT32_MAX, 0, 0, 0};
    before.characters[0] = {INT32_MAX, 1, 0, 0, 0, {}};
    const RatingImage after = widest_average_image();
    // The average goes from 2147483647 by -23058430083547004927 to -23058430081399521280, so the
    // sum is exact across 2^64 and across a change of sign.
    const RecordFigures back = figures_sum(record_figures(before), change_between(before, after));
    EXPECT_EQ(digits(back.overall.rating), "-23058430081399521280");
    EXPECT_EQ(back.overall.battles, record_figures(after).overall.battles);
    // Slot 0 runs the same way: 2^31 - 1 less 2^32 - 1 is -2^31.
    EXPECT_EQ(digits(back.slots[0].rating), std::to_string(INT32_MIN));
    const RecordFigures zero_sum = figures_sum(
        record_figures(after), figures_difference(RecordFigures{}, record_figures(after)));
    EXPECT_FALSE(any_change(zero_sum));
    EXPECT_FALSE(zero_sum.overall.rating.negative); // never a negative zero
}

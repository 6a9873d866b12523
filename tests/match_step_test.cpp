/*
 * Checks how the difference between two states of a record is read as a match: its result, its
 * character and the words for each result. The step tests copy one shared baseline, change some
 * counts on the copy, and pass both to match_step, or to step_between and then step_character. The
 * overall totals decide whether there was a match and how it ended, while the slots' battle counts
 * decide the character, so a match may be found with no character known.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/match_step.h"
#include "report/record_words.h"
#include "report/roster.h"
#include "tests/support/wide_digits.h"

namespace {

// A record part way through an evening: every slot has played.
RecordFigures evening()
{
    RecordFigures figures{};
    // The results add up to the battles: 110 + 80 + 6 + 4 = 200. Starting above zero lets a row
    // lower a count, such as draws from 6 to 5, without going negative.
    figures.overall = {200, 110, 80, 6, 4, to_wide_integer(1650)};
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        // Every slot has its own rating (1600, 1610, 1620 and so on), so a match credited to the
        // wrong slot also shows up as a wrong rating.
        figures.slots[i] = {18, 10, 7, 1, 0, to_wide_integer(1600 + std::int64_t(i) * 10)};
    }
    return figures;
}

// A change to one slot. `shown` is the position in the slots array, not the roster slot number,
// and `battles` is added to the slot's count, so it may be zero or negative.
struct SlotRise {
    std::size_t shown;
    std::int64_t battles;
};

struct Case {
    const char* name;
    // The whole record's rise: battles, wins, losses, draws, disconnections.
    std::int64_t overall[5];
    std::vector<SlotRise> slots; // each also gains 8 RP
    StepKind kind;
    // Left out, a row is no match and names no character.
    bool is_match = false;
    // Compared only when is_match is true, so the default of win says nothing about rows that
    // leave it out.
    MatchResult result = MatchResult::win;
    bool has_character = false;
    std::size_t shown = 0;
};

} // namespace

// A step is a match when its kind is change, battles rise by one and a single result rises by one
// while the others stay put. The character is named only when exactly one slot rose, and by one; a
// slot that fell or only changed rating does not count against it. Failing the slot rule loses the
// character but keeps the match and its result.
TEST(MatchStep, OneMatchByTheTotalsAndOneSlot)
{
    const Case cases[] = {
        {"win", {1, 1, 0, 0, 0}, {{2, 1}}, StepKind::change, true, MatchResult::win, true, 2},
        {"loss", {1, 0, 1, 0, 0}, {{0, 1}}, StepKind::change, true, MatchResult::loss, true, 0},
        {"draw", {1, 0, 0, 1, 0}, {{10, 1}}, StepKind::change, true, MatchResult::draw, true, 10},
        {"disconnection counted in its slot",
         {1, 0, 0, 0, 1},
         {{4, 1}},
         StepKind::change,
         true,
         MatchResult::disconnection,
         true,
         4},
        {"disconnection in no slot",
         {1, 0, 0, 0, 1},
         {},
         StepKind::change,
         true,
         MatchResult::disconnection,
         false,
         0},
        {"two slots rose",
         {1, 1, 0, 0, 0},
         {{1, 1}, {3, 1}},
         StepKind::change,
         true,
         MatchResult::win,
         false,
         0},
        {"one slot rose by two",
         {1, 1, 0, 0, 0},
         {{1, 2}},
         StepKind::change,
         true,
         MatchResult::win,
         false,
         0},
        {"one slot rose, one fell",
         {1, 0, 1, 0, 0},
         {{5, 1}, {6, -1}},
         StepKind::change,
         true,
         MatchResult::loss,
         true,
         5},
        {"a rating moved without battles",
         {1, 1, 0, 0, 0},
         {{7, 0}, {8, 1}},
         StepKind::change,
         true,
         MatchResult::win,
         true,
         8},
        {"a restart of one battle more", {1, 1, 0, 0, 0}, {{2, 1}}, StepKind::restart},
        {"the first snapshot", {1, 1, 0, 0, 0}, {{2, 1}}, StepKind::first},
        {"two battles", {2, 1, 1, 0, 0}, {{2, 2}}, StepKind::change},
        {"a win and a loss in one battle", {1, 1, 1, 0, 0}, {{2, 1}}, StepKind::change},
        {"a battle with no result", {1, 0, 0, 0, 0}, {{2, 1}}, StepKind::change},
        {"a win as draws fell", {1, 1, 0, -1, 0}, {{2, 1}}, StepKind::change},
        {"two wins in one battle", {1, 2, 0, 0, 0}, {{2, 1}}, StepKind::change},
        {"nothing rose", {0, 0, 0, 0, 0}, {}, StepKind::change},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordFigures before = evening();
        // Starting from a full copy means the row's own changes are the only differences
        // match_step can see.
        RecordFigures after = before;
        RecordCounts& overall = after.overall;
        overall.battles += c.overall[0];
        overall.wins += c.overall[1];
        overall.losses += c.overall[2];
        overall.draws += c.overall[3];
        overall.disconnects += c.overall[4];
        for (const SlotRise& rise : c.slots) {
            after.slots[rise.shown].battles += rise.battles;
            // Set even when the battles rise by 0 or fall. In the row where slot 7 gains no
            // battles, its rating still goes from 1670 to 1678, and slot 8, from 1680 to 1688,
            // must be the one chosen.
            after.slots[rise.shown].rating =
                to_wide_integer(1600 + std::int64_t(rise.shown) * 10 + 8);
        }
        const MatchStep match = match_step(c.kind, before, after);
        EXPECT_EQ(match.is_match, c.is_match);
        EXPECT_EQ(match.has_character, c.has_character);
        if (c.is_match) {
            EXPECT_EQ(match.result, c.result);
        }
        if (c.has_character) {
            EXPECT_EQ(match.shown, c.shown);
            // The match carries both numbers: the position among the shown slots and the roster
            // slot that SHOWN_SLOTS holds at that position.
            EXPECT_EQ(match.slot, SHOWN_SLOTS[c.shown]);
            // For position 4 the ratings expected are 1640 before and 1648 after.
            EXPECT_EQ(digits(match.rating_before), std::to_string(1600 + c.shown * 10));
            EXPECT_EQ(digits(match.rating_after), std::to_string(1608 + c.shown * 10));
        }
    }
}

TEST(MatchStep, TheLastShownSlotIsTheRosterSlotEleven)
{
    const RecordFigures before = evening();
    RecordFigures after = before;
    // No rating changes here, so the character has to be found from the battle counts alone.
    after.overall.battles += 1;
    after.overall.wins += 1;
    after.slots[SHOWN_SLOT_COUNT - 1].battles += 1;
    const MatchStep match = match_step(StepKind::change, before, after);
    // Stops the test here on failure, since the slot means nothing without a character.
    ASSERT_TRUE(match.has_character);
    EXPECT_EQ(match.slot, 11u);
}

TEST(MatchStep, EachResultHasItsWord)
{
    struct Word {
        MatchResult result;
        const char* code;
        const char* english;
        const char* japanese;
    };
    const Word words[] = {
        {MatchResult::win, "win", "Win", "勝ち"},
        {MatchResult::loss, "loss", "Loss", "負け"},
        {MatchResult::draw, "draw", "Draw", "引き分け"},
        {MatchResult::disconnection, "disconnection", "Disconnection", "切断"},
    };
    for (const Word& w : words) {
        SCOPED_TRACE(w.code);
        const RecordWord word = match_result_word(w.result);
        EXPECT_STREQ(record_word_code(word), w.code);
        EXPECT_STREQ(record_word(word, Language::english), w.english);
        EXPECT_STREQ(record_word(word, Language::japanese), w.japanese);
    }
    // A value outside the table above must still give an empty string: EXPECT_STREQ does not treat
    // a null pointer as equal to "".
    EXPECT_STREQ(record_word_code(match_result_word(static_cast<MatchResult>(4))), "");
}

// Unlike match_step, this accepts a rise of several battles, as long as one slot alone rose: slot
// 3 going from 18 to 20 names its character. In the restart row the total drops from 200 to 195,
// so slot 2's rise names nobody.
TEST(MatchStep, TheCharacterOfAStepOfAnyNumberOfMatches)
{
    struct Row {
        const char* what;
        std::int64_t battles;        // the whole record's rise
        std::vector<SlotRise> slots; // each also gains 8 RP
        bool known;
        std::size_t shown;
    };
    const Row rows[] = {
        {"two wins with one character", 2, {{3, 2}}, true, 3},
        {"one match", 1, {{0, 1}}, true, 0},
        {"the last shown slot", 1, {{SHOWN_SLOT_COUNT - 1, 1}}, true, SHOWN_SLOT_COUNT - 1},
        {"two characters: the last one stays", 2, {{1, 1}, {4, 1}}, false, 0},
        {"no slot rose", 1, {}, false, 0},
        {"a restart", -5, {{2, 1}}, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RecordFigures before = evening();
        RecordFigures after = before;
        // Wins, losses and draws keep their baseline values, so a character found here does not
        // depend on any result.
        after.overall.battles += row.battles;
        for (const SlotRise& rise : row.slots) {
            after.slots[rise.shown].battles += rise.battles;
        }
        const StepCharacter character = step_character(step_between(before, after));
        EXPECT_EQ(character.known, row.known);
        if (row.known) {
            EXPECT_EQ(character.shown, row.shown);
            EXPECT_EQ(character.slot, SHOWN_SLOTS[row.shown]);
        }
    }
}

/*
 * Checks the exact English and Japanese text written for a step between two records, for a streak
 * and for a gap in hours. The step cases start from one fixed record: evening() builds it, after()
 * moves its totals and slots, and step_between() turns the pair into the step that the writers put
 * into words. Buffers belong to the tests, and the writers return the length they wrote. The
 * expected ratings and changes depend on the figures in evening(), so altering those means
 * reworking the expected texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "report/evening_words.h"
#include "report/utf8_text.h"

namespace {

// A record in which shown slots 0 and 7 have played; the average is 1600.
RecordFigures evening()
{
    RecordFigures figures{};
    figures.overall = {40, 20, 18, 1, 1, to_wide_integer(1600)};
    // Runs before slots 0 and 7 are set, since it would overwrite their ratings. The other slots
    // keep zero battles at 1500.
    for (RecordCounts& slot : figures.slots) {
        slot.rating = to_wide_integer(1500);
    }
    figures.slots[0] = {20, 10, 9, 1, 0, to_wide_integer(1632)};
    figures.slots[7] = {18, 10, 8, 0, 0, to_wide_integer(1728)};
    return figures;
}

// `before` after wins, losses and disconnections, each slot's battles and
// rating moved as given.
struct Move {
    std::size_t shown;
    std::int64_t battles;
    // A signed change added to the slot's rating, not the new rating: 8 takes slot 7 from 1728 to
    // 1736.
    std::int64_t rating;
};

// Totals and slots move independently, so a case can make them disagree: a disconnection that no
// slot counts, or one win with two slots each a battle up. The average is left alone, hence
// "Average rating 0" in the step text.
RecordFigures after(std::int64_t wins, std::int64_t losses, std::int64_t disconnects,
                    std::initializer_list<Move> moves)
{
    RecordFigures out = evening();
    out.overall.battles += wins + losses + disconnects;
    out.overall.wins += wins;
    out.overall.losses += losses;
    out.overall.disconnects += disconnects;
    for (const Move& move : moves) {
        out.slots[move.shown].battles += move.battles;
        out.slots[move.shown].wins += move.battles;
        // Adds by subtracting the negated change: 1500 - (12) gives 1488 for a move of -12.
        out.slots[move.shown].rating =
            wide_difference(out.slots[move.shown].rating, to_wide_integer(-move.rating));
    }
    return out;
}

using Writer = std::size_t (*)(const RecordFigures&, const RecordFigures&, const SnapshotStep&,
                               Language, char*, std::size_t);

std::string written(Writer writer, const RecordFigures& later, Language language)
{
    char text[EVENING_TEXT_SIZE];
    const RecordFigures before = evening();
    const std::size_t length =
        writer(before, later, step_between(before, later), language, text, sizeof text);
    // The returned length leaves out the terminating zero, and the text must be terminated exactly
    // there.
    EXPECT_EQ(length, std::string(text).size());
    return {text, length};
}

} // namespace

TEST(EveningWords, TheStreakSigned)
{
    const std::pair<std::int64_t, const char*> cases[] = {{3, "+3"}, {-2, "-2"}, {0, "0"}};
    for (const auto& [streak, text] : cases) {
        char out[NUMBER_TEXT_SIZE];
        write_streak(streak, out);
        EXPECT_STREQ(out, text);
    }
}

// One match names its character with its move; where the file does not say
// which character, the characters played follow in brackets; any other step
// is its changes and the characters played, a restart its word.
TEST(EveningWords, OneMatchAndAnyStepInBothLanguages)
{
    struct Row {
        const char* what;
        RecordFigures later;
        const char* match;    // English, "" when no one match
        const char* step;     // English
        const char* match_ja; // Japanese
    };
    // One more battle in the totals makes a match line; two wins leave it empty and give the list
    // of changes instead. With slots 0 and 7 both moved by a single win, neither can be named as
    // its character, so both go in brackets, parted by ", " in English and "、" in Japanese.
    const Row rows[] = {
        {"a win", after(1, 0, 0, {{7, 1, 8}}), "Win リゼ・オルフェリア 1728 → 1736 (+8)",
         "Win リゼ・オルフェリア 1728 → 1736 (+8)", "勝ち リゼ・オルフェリア 1728 → 1736 (+8)"},
        {"a loss by the last shown slot", after(0, 1, 0, {{10, 1, -12}}),
         "Loss 鴇ヶ峰 葉月 1500 → 1488 (-12)", "Loss 鴇ヶ峰 葉月 1500 → 1488 (-12)",
         "負け 鴇ヶ峰 葉月 1500 → 1488 (-12)"},
        {"a disconnection counted in no slot", after(0, 0, 1, {}), "Disconnection", "Disconnection",
         "切断"},
        {"a win where two slots rose", after(1, 0, 0, {{0, 1, 6}, {7, 1, -2}}),
         "Win (鴇ヶ峰 瑛士 1632 → 1638, リゼ・オルフェリア 1728 → 1726)",
         "Win (鴇ヶ峰 瑛士 1632 → 1638, リゼ・オルフェリア 1728 → 1726)",
         "勝ち (鴇ヶ峰 瑛士 1632 → 1638、リゼ・オルフェリア 1728 → 1726)"},
        {"two wins", after(2, 0, 0, {{7, 2, 16}}), "",
         "Battles +2, Wins +2, Losses 0, Draws 0, Disconnections 0, Average rating 0 "
         "(リゼ・オルフェリア 1728 → 1744)",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(written(write_match_line, row.later, Language::english), row.match);
        EXPECT_EQ(written(write_step_line, row.later, Language::english), row.step);
        EXPECT_EQ(written(write_match_line, row.later, Language::japanese), row.match_ja);
    }
    // Two battles after forty: a total that falls cannot be play continued, so the step is a
    // restart and has no match line.
    RecordFigures fresh{};
    fresh.overall.battles = 2;
    EXPECT_EQ(written(write_step_line, fresh, Language::english), "restart");
    EXPECT_EQ(written(write_step_line, fresh, Language::japanese), "リスタート");
    EXPECT_EQ(written(write_match_line, fresh, Language::english), "");
}

// Cut to whole characters when the room is short.
TEST(EveningWords, TheCharactersPlayedCutToWholeCharacters)
{
    const RecordFigures before = evening();
    const RecordFigures later = after(2, 0, 0, {{0, 1, 6}, {7, 1, 8}});
    bool played[SHOWN_SLOT_COUNT];
    step_played_slots(step_between(before, later), played);
    char text[EVENING_TEXT_SIZE];
    write_characters_played(before, later, played, Language::japanese, text, sizeof text);
    // A copy, because the loop below writes over the same buffer.
    const std::string whole = text;
    EXPECT_EQ(whole, "鴇ヶ峰 瑛士 1632 → 1638、リゼ・オルフェリア 1728 → 1736");
    // The first character takes three bytes and the length must stay below the capacity, so room
    // for 3 can hold no character, while room for 4 can hold one.
    for (const std::size_t capacity : {1, 3, 4, 5, 8}) {
        SCOPED_TRACE(capacity);
        const std::size_t length =
            write_characters_played(before, later, played, Language::japanese, text, capacity);
        EXPECT_LT(length, capacity);
        EXPECT_EQ(whole.substr(0, length), std::string(text, length));
        // A cut is whole when the next byte is not a UTF-8 continuation byte, one of the form
        // 10xxxxxx.
        EXPECT_TRUE(length == whole.size() ||
                    (static_cast<unsigned char>(whole[length]) & 0xC0) != 0x80);
    }
    const bool none[SHOWN_SLOT_COUNT] = {};
    EXPECT_EQ(write_characters_played(before, later, none, Language::english, text, sizeof text),
              0u);
}

TEST(EveningWords, TheGapInHours)
{
    struct Row {
        std::int64_t seconds;
        const char* english;
        const char* japanese;
    };
    // Hours are rounded to two decimals and lose trailing zeros: 8099 / 3600 = 2.2497 gives 2.25,
    // and 5400 gives 1.5, not 1.50. Exactly one hour takes the singular in English; zero takes the
    // plural.
    const Row rows[] = {
        {std::int64_t{4} * 3600, "4 hours", "4 時間"},
        {3600, "1 hour", "1 時間"},
        {5400, "1.5 hours", "1.5 時間"},
        {36, "0.01 hours", "0.01 時間"},
        {3780, "1.05 hours", "1.05 時間"},
        {8099, "2.25 hours", "2.25 時間"},
        {0, "0 hours", "0 時間"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        char text[EVENING_TEXT_SIZE];
        write_gap_words(row.seconds, Language::english, text, sizeof text);
        EXPECT_STREQ(text, row.english);
        write_gap_words(row.seconds, Language::japanese, text, sizeof text);
        EXPECT_STREQ(text, row.japanese);
    }
}

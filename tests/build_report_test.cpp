/*
 * Checks the report's text at three levels: the byte literals it is made of, the separate pieces
 * build_report hands to its callback, and the joined text from report_text. Expected text is
 * written readably and converted by sjis, so comparisons are byte for byte in code page 932. The
 * images start from the default one, with the header and slots changed to reach hidden slots,
 * padding, signs and zero totals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "cp932.h"
#include "fixtures.h"
#include "report/build_report.h"
#include "report/figure_text.h"
#include "report/report_text.h"
#include "report/roster.h"

namespace {

// Receives each piece from build_report; context must point to the vector that pieces_of passes.
// The text is copied by its length, so no terminator is relied on.
void collect(ReportPiece piece, void* context)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(piece.text, piece.length);
}

std::vector<std::string> pieces_of(const RatingImage& image)
{
    std::vector<std::string> pieces;
    build_report(image, collect, &pieces);
    return pieces;
}

// Readable names of the roster's slots; 10 and 12 are hidden.
const char* const NAMES[ROSTER_SIZE] = {
    "鴇ヶ峰 瑛士", "鴇ヶ峰 千鶴",        "澪那",       "瑞葉",         "グラディナ", "ヴェルナ207",
    "ザルヴァ",    "リゼ・オルフェリア", "フェルミナ", "オルフェリア", "鴇ヶ峰 ",    "鴇ヶ峰 葉月",
    "鴇ヶ峰 "};

bool is_hidden(std::size_t slot)
{
    return slot == 10 || slot == 12;
}

// An empty conversion marks the test as failed but does not stop it, so a later comparison may
// fail as well.
std::string sjis(const std::string& utf8)
{
    std::string bytes = cp932_from_utf8(utf8);
    EXPECT_FALSE(bytes.empty()) << "no code page 932 form for " << utf8;
    return bytes;
}

} // namespace

TEST(ReportText, EveryLiteralIsTheCodePage932FormOfItsText)
{
    EXPECT_EQ(OVERALL_FORMAT, sjis("通算成績 %d戦 %d勝 %d敗 %d分 %d切断"));
    EXPECT_EQ(WIN_RATE_FORMAT, sjis("　　勝率:%.2f%%\r\n"));
    EXPECT_EQ(AVERAGE_FORMAT, sjis("平均RP:%04d\r\n"));
    EXPECT_EQ(std::string(EMPTY_LINE), "\r\n");
    EXPECT_EQ(SLOT_COUNTS_FORMAT, sjis("%4d戦 %4d勝 %4d敗 %4d分　RP:%04d"));
    EXPECT_EQ(SLOT_SHARE_FORMAT, sjis(" (%.1f%%)　%s\r\n"));

    for (std::size_t k = 0; k < ROSTER_SIZE; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ROSTER[k].name, sjis(NAMES[k]));
        // Ties SHOWN_SLOTS to is_hidden in both directions: a hidden slot listed there fails, and
        // so does a visible one left out. The order of the list is not checked here.
        const auto* const shown = std::find(std::begin(SHOWN_SLOTS), std::end(SHOWN_SLOTS), k);
        EXPECT_EQ(shown != std::end(SHOWN_SLOTS), !is_hidden(k));
    }
}

TEST(BuildReport, DefaultImageShowsZerosAndTheBaseRating)
{
    std::string expected =
        sjis("通算成績 0戦 0勝 0敗 0分 0切断　　勝率:0.00%\r\n平均RP:1500\r\n\r\n");
    for (std::size_t k = 0; k < ROSTER_SIZE; ++k) {
        if (!is_hidden(k)) {
            expected += sjis(std::string("   0戦    0勝    0敗    0分　RP:1500 (0.0%)　") +
                             NAMES[k] + "\r\n");
        }
    }
    EXPECT_EQ(report_text(default_rating_image()), expected);
}

TEST(BuildReport, PiecesComeInTheFixedOrder)
{
    const std::vector<std::string> pieces = pieces_of(default_rating_image());
    // Four opening pieces (overall counts, win rate, average, empty line), then two for each of
    // the 11 shown slots: 26 in all.
    ASSERT_EQ(pieces.size(), 4u + 2u * 11u);
    EXPECT_EQ(pieces[0], sjis("通算成績 0戦 0勝 0敗 0分 0切断")); // no line break of its own
    EXPECT_EQ(pieces[1], sjis("　　勝率:0.00%\r\n"));
    EXPECT_EQ(pieces[2], sjis("平均RP:1500\r\n"));
    EXPECT_EQ(pieces[3], "\r\n");
    EXPECT_EQ(pieces[4], sjis("   0戦    0勝    0敗    0分　RP:1500"));
    EXPECT_EQ(pieces[5], sjis(" (0.0%)　鴇ヶ峰 瑛士\r\n"));
    // Index 25 is 4 + 2 * 10 + 1, the second piece of the eleventh shown slot. That is slot 11,
    // because slot 10 is skipped.
    EXPECT_EQ(pieces[25], sjis(" (0.0%)　鴇ヶ峰 葉月\r\n"));
}

TEST(BuildReport, WorkedExample)
{
    RatingImage image = default_rating_image();
    // The header holds losses before draws, while a character record holds draws before losses;
    // the report prints losses first for both. The win rate is 7 / 12 = 58.33%, and slot 2's share
    // is 3 / 12 = 25.0%.
    image.header = {1396, 0, 12, 7, 4, 1, 0};
    image.characters[2] = {1532, 3, 2, 0, 1, {}};
    const std::vector<std::string> pieces = pieces_of(sealed(image));
    EXPECT_EQ(pieces[0] + pieces[1], sjis("通算成績 12戦 7勝 4敗 1分 0切断　　勝率:58.33%\r\n"));
    EXPECT_EQ(pieces[2], sjis("平均RP:1532\r\n"));
    EXPECT_EQ(pieces[8] + pieces[9],
              sjis("   3戦    2勝    1敗    0分　RP:1532 (25.0%)　澪那\r\n"));
}

TEST(BuildReport, HiddenSlotsAndSlotEleven)
{
    RatingImage image = default_rating_image();
    image.header.total_battles = 40;
    for (const std::size_t hidden :
         {std::size_t{10}, std::size_t{12}, std::size_t{13}, std::size_t{19}}) {
        image.characters[hidden] = {7777, 777, 777, 777, 777, {}};
    }
    image.characters[11] = {2345, 10, 6, 1, 3, {}};
    const std::string text = report_text(image);
    // One search covers both the rating 7777 and the counts of 777. Slots 13 and 19 lie past the
    // roster and must not show either.
    EXPECT_EQ(text.find("777"), std::string::npos);
    EXPECT_NE(text.find(sjis("平均RP:1500\r\n")), std::string::npos); // slot 11 is not averaged
    EXPECT_NE(text.find(sjis("  10戦    6勝    3敗    1分　RP:2345 (25.0%)　鴇ヶ峰 葉月\r\n")),
              std::string::npos);
}

TEST(BuildReport, PaddingWideningAndSigns)
{
    RatingImage image = default_rating_image();
    image.header = {1396, 0, 20000, 21, -3, 12345, -2147483647 - 1};
    image.characters[0] = {987, 12345, 10000, 1, 2, {}};
    image.characters[1] = {10000, -5, 0, 0, 0, {}};
    image.characters[2] = {-5, 0, 0, 0, 0, {}};
    const std::string text = report_text(image);
    // Widths are minimums, so 12345 and 10000 print in full, and the sign counts toward the width:
    // -5 becomes -005. Slot 0's share is 12345 / 20000 = 61.725%, shown as 61.7. Slot 1's is
    // -0.025%, which rounds to zero but keeps its minus sign.
    const std::string expected_start =
        sjis("通算成績 20000戦 21勝 -3敗 12345分 -2147483648切断　　勝率:0.11%\r\n") + // 0.105: up
        sjis("平均RP:0983\r\n\r\n") + // (987*12345 - 5*10000) / 12340
        sjis("12345戦 10000勝    2敗    1分　RP:0987 (61.7%)　鴇ヶ峰 瑛士\r\n") +
        sjis("  -5戦    0勝    0敗    0分　RP:10000 (-0.0%)　鴇ヶ峰 千鶴\r\n") +
        sjis("   0戦    0勝    0敗    0分　RP:-005 (0.0%)　澪那\r\n");
    EXPECT_EQ(text.substr(0, expected_start.size()), expected_start);
}

TEST(BuildReport, ZeroTotalBattlesShowZeroRatesWhateverTheCounts)
{
    RatingImage image = default_rating_image();
    // Wins of 5 and battles of 4 and -4 over a total of 0 would divide to infinities; the checks
    // below expect plain zero rates instead.
    image.header = {1396, 0, 0, 5, -3, 0, 0};
    image.characters[0] = {1500, 4, 0, 0, 0, {}};
    image.characters[1] = {1500, -4, 0, 0, 0, {}};
    const std::string text = report_text(image);
    EXPECT_NE(text.find(sjis("勝率:0.00%\r\n")), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("-0.0"), std::string::npos);
    std::size_t shares = 0;
    for (std::size_t at = text.find(" (0.0%)"); at != std::string::npos;
         at = text.find(" (0.0%)", at + 1)) {
        ++shares;
    }
    // One share for each shown slot, including the two whose battles are not zero.
    EXPECT_EQ(shares, 11u);
}

TEST(SharePercent, TotalIsTakenAsASingleFloat)
{
    // 16777217 has no float form: it becomes 16777216.
    EXPECT_EQ(share_percent(1, 16777217), 1.0 / 16777216.0 * 100.0);
    // Shows that the total really is narrowed: dividing by the exact 16777217 in double gives a
    // different result.
    EXPECT_NE(share_percent(1, 16777217), 1.0 / 16777217.0 * 100.0);
    EXPECT_EQ(share_percent(7, 12), 7.0 / 12.0 * 100.0);
    EXPECT_EQ(share_percent(-1, -4), 25.0);
    EXPECT_EQ(share_percent(3, 0), 0.0);
}

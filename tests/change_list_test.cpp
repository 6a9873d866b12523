#include <gtest/gtest.h>

#include <string>

#include "report/change_list.h"
#include "report/utf8_text.h"

namespace {

// A whole record of 214 battles (124 won) averaging 1500, and a slot.
constexpr RecordCounts RECORD = {214, 124, 80, 6, 4, {false, 0, 1500}};
constexpr RecordCounts SLOT = {30, 17, 12, 1, 0, {false, 0, 1612}};
// A change with every field moving, the average falling.
constexpr RecordCounts CHANGE = {7, 4, 2, 0, 1, {true, 0, 9}};

std::string change_list(const RecordCounts& counts, CountsOf of, RecordView view, Language language)
{
    char out[FIGURE_LIST_SIZE];
    const std::size_t length = write_change_list(counts, of, view, language, out, sizeof out);
    EXPECT_EQ(length, text_length(out));
    return out;
}

std::string figure_list(const RecordCounts& counts, CountsOf of, RecordView view)
{
    char out[FIGURE_LIST_SIZE];
    write_figure_list(counts, of, view, Language::english, out, sizeof out);
    return out;
}

} // namespace

// What each face shows of a change: its fields in the one order, by their
// words, with their signs.
TEST(ChangeList, EachViewListsItsFieldsInTheOneOrder)
{
    struct Case {
        RecordView view;
        CountsOf of;
        Language language;
        const char* list;
    };
    const Case cases[] = {
        {RecordView::whole_record, CountsOf::whole_record, Language::english,
         "Battles +7, Wins +4, Losses +2, Draws 0, Disconnections +1, Average rating -9"},
        {RecordView::whole_record, CountsOf::slot, Language::english,
         "Battles +7, Wins +4, Losses +2, Draws 0, Rating -9"},
        {RecordView::history_row, CountsOf::whole_record, Language::english,
         "Battles +7, Wins +4, Average rating -9"},
        {RecordView::watch_line, CountsOf::whole_record, Language::english,
         "Battles +7, Wins +4, Losses +2, Draws 0, Disconnections +1, Average rating -9"},
        {RecordView::watch_session, CountsOf::whole_record, Language::english,
         "Battles +7, Wins +4, Losses +2, Draws 0, Average rating -9"},
        {RecordView::history_row, CountsOf::whole_record, Language::japanese,
         "対戦数 +7、勝ち +4、平均RP -9"},
        {RecordView::csv, CountsOf::whole_record, Language::english, ""},
        {RecordView::history_row, CountsOf::slot, Language::english, ""},
        {static_cast<RecordView>(RECORD_VIEW_COUNT), CountsOf::whole_record, Language::english, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(change_list(CHANGE, c.of, c.view, c.language), c.list);
    }
}

// The figures as they stand: the win rate, with its percent sign, before
// the average rating, wherever the whole record is shown.
TEST(ChangeList, FiguresShowTheWinRateBeforeTheAverage)
{
    const std::string whole = "Battles 214, Wins 124, Losses 80, Draws 6, Disconnections 4, "
                              "Win rate 57.94%, Average rating 1500";
    for (const RecordView view : {RecordView::whole_record, RecordView::history_row,
                                  RecordView::watch_line, RecordView::csv}) {
        EXPECT_EQ(figure_list(RECORD, CountsOf::whole_record, view), whole);
    }
    EXPECT_EQ(figure_list(SLOT, CountsOf::slot, RecordView::csv),
              "Battles 30, Wins 17, Losses 12, Draws 1, Rating 1612");
    EXPECT_EQ(figure_list(RECORD, CountsOf::whole_record, RecordView::watch_session), "");
    // No battles: the win rate is 0, not a division by zero.
    EXPECT_EQ(figure_list({}, CountsOf::whole_record, RecordView::watch_line),
              "Battles 0, Wins 0, Losses 0, Draws 0, Disconnections 0, Win rate 0.00%, "
              "Average rating 0");
}

// A buffer too small for the list keeps whole characters and its terminator.
TEST(ChangeList, ASmallBufferGetsWholeCharactersOnly)
{
    char out[14] = {};
    // "対戦数 +7、" is 9 + 3 + 3 bytes: 13 fit, and the list is cut after "+7".
    EXPECT_EQ(write_change_list(CHANGE, CountsOf::whole_record, RecordView::history_row,
                                Language::japanese, out, sizeof out),
              12u);
    EXPECT_STREQ(out, "対戦数 +7");
    EXPECT_EQ(write_change_list(CHANGE, CountsOf::whole_record, RecordView::history_row,
                                Language::japanese, out, 0),
              0u);
    EXPECT_STREQ(out, "対戦数 +7");
}

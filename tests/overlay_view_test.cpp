#include <gtest/gtest.h>

#include <string>

#include "report/overlay_view.h"

namespace {

std::string text_of(OverlayFigure figure, const OverlayRecord& record)
{
    char text[NUMBER_TEXT_SIZE];
    return overlay_figure_text(figure, record, text);
}

std::string label_of(OverlayFigure figure, Language language)
{
    char text[OVERLAY_LABEL_SIZE];
    write_overlay_label(figure, language, text);
    return text;
}

OverlayRecord evening()
{
    OverlayRecord record{};
    record.total = {100, 57, 40, 3, 0, to_wide_integer(1612)};
    record.session = {11, 8, 2, 1, 0, to_wide_integer(-5)};
    record.session_rating_points = to_wide_integer(28);
    record.streak = -2;
    record.session_best_streak = 4;
    return record;
}

} // namespace

// Each figure's text as its file holds it, by the one name that is also
// its overlay.json member.
TEST(OverlayView, EachFigureAsItsFileHoldsIt)
{
    OverlayRecord record = evening();
    record.has_character = true;
    record.character_slot = 7;
    record.character_rating = to_wide_integer(1746);
    record.has_peak = true;
    record.character_peak = to_wide_integer(1770);
    const struct {
        OverlayFigure figure;
        const char* name;
        const char* text;
    } cases[] = {
        {OverlayFigure::battles, "battles", "100"},
        {OverlayFigure::win_rate, "win-rate", "57.00%"},
        {OverlayFigure::average_rating, "average-rating", "1612"},
        {OverlayFigure::session_rating, "session-rating",
         "+28"}, // the points, not the average's -5
        {OverlayFigure::session_record, "session-record", "8-2-1"},
        {OverlayFigure::session_win_rate, "session-win-rate", "72.73%"},
        {OverlayFigure::session_best_streak, "session-best-streak", "4"},
        {OverlayFigure::streak, "streak", "-2"},
        {OverlayFigure::character, "character", "リゼ・オルフェリア"},
        {OverlayFigure::character_rating, "character-rating", "1746"},
        {OverlayFigure::character_peak, "character-peak", "1770"},
        {OverlayFigure::last_match, "last-match", ""}, // the face's, from the core's writer
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(overlay_figure_name(c.figure), c.name);
        EXPECT_EQ(text_of(c.figure, record), c.text) << c.name;
    }
}

// Without draws the session's record is wins-losses; with nothing played
// its win rate is 0.00%; with no character its figures are empty (null in
// JSON), and a character without a peak has an empty peak.
TEST(OverlayView, EmptyAndShortForms)
{
    OverlayRecord record = evening();
    record.session = {};
    EXPECT_EQ(text_of(OverlayFigure::session_record, record), "0-0");
    EXPECT_EQ(text_of(OverlayFigure::session_win_rate, record), "0.00%");
    for (OverlayFigure figure : {OverlayFigure::character, OverlayFigure::character_rating,
                                 OverlayFigure::character_peak}) {
        EXPECT_EQ(text_of(figure, record), "");
    }
    EXPECT_EQ(overlay_figure_value(OverlayFigure::character_peak), OverlayValue::character_number);
    record.has_character = true;
    record.character_slot = 4;
    record.character_rating = to_wide_integer(1500);
    EXPECT_EQ(text_of(OverlayFigure::character_rating, record), "1500");
    EXPECT_EQ(text_of(OverlayFigure::character_peak, record), "");
}

// Labels from the word table in both languages; the session's figures
// lead with its word, the character's name has none.
TEST(OverlayView, Labels)
{
    EXPECT_EQ(label_of(OverlayFigure::session_win_rate, Language::english), "Session Win rate");
    EXPECT_EQ(label_of(OverlayFigure::session_win_rate, Language::japanese), "セッション 勝率");
    EXPECT_EQ(label_of(OverlayFigure::session_record, Language::japanese), "セッション");
    EXPECT_EQ(label_of(OverlayFigure::character_peak, Language::english), "Peak");
    EXPECT_EQ(label_of(OverlayFigure::character, Language::english), "");
}

// Every name a card may take is one name: no group shares a figure's name
// but "character", which stands for the name and its rating together.
TEST(OverlayView, GroupsAndTheDefaultCard)
{
    for (const OverlayGroup& group : OVERLAY_GROUPS) {
        ASSERT_GT(group.count, 0u);
        for (std::size_t i = 0; i < OVERLAY_FIGURE_COUNT; ++i) {
            const std::string name = overlay_figure_name(static_cast<OverlayFigure>(i));
            EXPECT_TRUE(name != group.name || name == "character") << group.name;
        }
    }
    EXPECT_STREQ(OVERLAY_DEFAULT_CARD[0], "session");
}

#include <gtest/gtest.h>

#include <string>

#include "cli/system/system.h"
#include "cli/watch/watch_views.h"
#include "report/history.h"

namespace {

// A record of whole-record totals and slot figures, by shown slot.
struct Slot {
    std::size_t shown;
    std::int64_t rating;
    std::int64_t battles;
    std::int64_t wins;
    std::int64_t losses;
};

RecordFigures figures(std::int64_t battles, std::int64_t wins, std::int64_t losses,
                      std::int64_t disconnects, std::initializer_list<Slot> slots)
{
    RecordFigures out{};
    out.overall = {battles, wins, losses, 0, disconnects, to_wide_integer(1500)};
    for (RecordCounts& slot : out.slots) {
        slot.rating = to_wide_integer(1500);
    }
    for (const Slot& slot : slots) {
        out.slots[slot.shown] = {
            slot.battles, slot.wins, slot.losses, 0, 0, to_wide_integer(slot.rating)};
    }
    return out;
}

// The line's text after its time, without its line end.
std::string change_line(const RecordFigures& before, const RecordFigures& after)
{
    const std::string line =
        watch_change_line({false, false}, 0, before, after, step_between(before, after),
                          figures_difference(after, before), {0, 0}, nullptr);
    const std::size_t start = line.find("  ");
    const std::size_t session = line.find("  Session: ");
    return line.substr(start + 2, session - start - 2);
}

const RecordFigures BEFORE = figures(10, 5, 5, 0, {{0, 1500, 10, 5, 5}});

} // namespace

// One match is its result, with its character where the file tells which
// one played it; any other step is the overall changes and the characters
// played, each with its rating before and after.
TEST(WatchViews, OneMatchIsItsResultAndAnythingElseItsChanges)
{
    struct Case {
        const char* what;
        RecordFigures after;
        const char* line;
    };
    const Case cases[] = {
        {"a win by one character", figures(11, 6, 5, 0, {{0, 1510, 11, 6, 5}}),
         "Win 鴇ヶ峰 瑛士 1500 → 1510 (+10)"},
        {"a loss by another", figures(11, 5, 6, 0, {{0, 1500, 10, 5, 5}, {3, 1490, 1, 0, 1}}),
         "Loss 瑞葉 1500 → 1490 (-10)"},
        {"a disconnection, no character's battles rose",
         figures(11, 5, 5, 1, {{0, 1500, 10, 5, 5}}), "Disconnection"},
        {"a loss where two characters' battles rose",
         figures(11, 5, 6, 0, {{0, 1495, 11, 5, 6}, {2, 1501, 1, 1, 0}}),
         "Loss (鴇ヶ峰 瑛士 1500 → 1495, 澪那 1500 → 1501)"},
        {"a win where the character's battles rose by two",
         figures(11, 6, 5, 0, {{0, 1510, 12, 7, 5}}), "Win (鴇ヶ峰 瑛士 1500 → 1510)"},
        {"one battle, a win and a loss", figures(11, 6, 6, 0, {{0, 1500, 11, 6, 6}}),
         "Battles +1, Wins +1, Losses +1, Draws 0, Disconnections 0, Average rating 0 "
         "(鴇ヶ峰 瑛士 1500 → 1500)"},
        {"two battles", figures(12, 6, 6, 0, {{0, 1504, 12, 6, 6}}),
         "Battles +2, Wins +1, Losses +1, Draws 0, Disconnections 0, Average rating 0 "
         "(鴇ヶ峰 瑛士 1500 → 1504)"},
        {"a restart", figures(3, 2, 1, 0, {{0, 1500, 3, 2, 1}}),
         "restart: Battles 3, Wins 2, Losses 1, Draws 0, Disconnections 0, Win rate 66.67%, "
         "Average rating 1500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(change_line(BEFORE, c.after), c.line);
    }
}

// The session leads with its rating points (a character's +10 while the
// average, here unmoved, says 0) and leaves out the disconnections; code
// page 932 lines are the same line converted, ended by CR LF.
TEST(WatchViews, SessionAndCodePage932)
{
    const RecordFigures after = figures(11, 6, 5, 1, {{0, 1510, 11, 6, 5}});
    const RecordFigures session = figures_difference(after, BEFORE);
    const SnapshotStep step = step_between(BEFORE, after);
    const std::string line =
        watch_change_line({false, false}, 0, BEFORE, after, step, session, {1, 1}, nullptr);
    EXPECT_NE(line.find("  Session: Rating points +10, Battles +1, Wins +1, Losses 0, Draws 0, "
                        "Average rating 0"),
              std::string::npos)
        << line;
    const std::string cp932 =
        watch_change_line({false, true}, 0, BEFORE, after, step, session, {1, 1}, nullptr);
    ASSERT_GE(cp932.size(), 2u);
    EXPECT_EQ(cp932.substr(cp932.size() - 2), "\r\n");
    const std::string body = line.substr(0, line.size() - std::string(LINE_END).size());
    EXPECT_EQ(cp932.substr(0, cp932.size() - 2), cp932_from_utf8(body));
}

// The streak shows on a save's line from two either way; the JSON always
// holds it, and the session its best win streak.
TEST(WatchViews, TheStreakFromTwoEitherWay)
{
    const RecordFigures after = figures(11, 6, 5, 0, {{0, 1510, 11, 6, 5}});
    const RecordFigures session = figures_difference(after, BEFORE);
    const SnapshotStep step = step_between(BEFORE, after);
    struct Case {
        std::int64_t streak;
        const char* end; // of the text line, before its line end
    };
    const Case cases[] = {
        {3, "Average rating 0  Streak +3"},
        {-2, "Average rating 0  Streak -2"},
        {1, "Average rating 0"},
        {-1, "Average rating 0"},
        {0, "Average rating 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streak);
        std::string line = watch_change_line({false, false}, 0, BEFORE, after, step, session,
                                             {c.streak, 4}, nullptr);
        line.resize(line.size() - std::string(LINE_END).size());
        const std::string end = c.end;
        EXPECT_EQ(line.substr(line.size() - end.size()), end) << line;
    }
    const std::string json =
        watch_change_line({true, false}, 0, BEFORE, after, step, session, {-2, 4}, nullptr);
    EXPECT_NE(json.find("\"restart\": false, \"streak\": -2, \"session\": {"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"best_win_streak\": 4}, \"kept\": null}"), std::string::npos) << json;
}

// The summary is the session's as a line shows it, with its rating points;
// a session in which nothing was played says so, and is null in JSON.
TEST(WatchViews, TheSummaryOfASessionThatPlayedOrNot)
{
    const RecordFigures after = figures(12, 7, 5, 0, {{0, 1514, 11, 6, 5}, {10, 1514, 1, 1, 0}});
    const RecordFigures played = figures_difference(after, BEFORE);
    std::string text = watch_summary_line({false, false}, 0, played, 2);
    EXPECT_NE(text.find("  Summary: Rating points +28, Battles +2, Wins +2,"), std::string::npos)
        << text;
    EXPECT_NE(text.find(", Best win streak 2" + std::string(LINE_END)), std::string::npos) << text;
    const std::string json = watch_summary_line({true, false}, 0, played, 2);
    EXPECT_NE(json.find("\"rating_points\": 28, \"best_win_streak\": 2}}"), std::string::npos)
        << json;

    const RecordFigures nothing{};
    text = watch_summary_line({false, false}, 0, nothing, 0);
    EXPECT_EQ(text.substr(text.find("  ")), "  Summary: no battles" + std::string(LINE_END));
    EXPECT_NE(watch_summary_line({true, false}, 0, nothing, 0).find("\"summary\": null}"),
              std::string::npos);
}

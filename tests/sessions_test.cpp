/*
 * Builds small histories from wins, losses and draws, then checks where they split into sessions,
 * what each session counts and how its figures print. A session's steps are measured from the
 * snapshot before it, or from its own first one at the start of the history, and a restart adds no
 * play. Most checks compare whole strings, so one wrong figure fails its row and shows beside the
 * others. The last test covers the walk that passes over sessions without battles.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/session_row.h"
#include "report/sessions.h"
#include "tests/support/snapshot_sets.h"
#include "tests/support/wide_digits.h"

namespace {

constexpr std::int64_t HOUR = 3600;

// A session as a row reads it: its snapshots, restarts, what it played
// (battles wins losses draws disconnections), best win streak, the average
// and slot 0's rating before → after, its rating points, the slots played by
// report place.
std::string session_text(const Session& s)
{
    const RecordCounts& p = s.played.overall;
    std::string text = std::to_string(s.first) + "-" + std::to_string(s.last) + " r" +
                       std::to_string(s.restarts) + " " + std::to_string(p.battles) + "/" +
                       std::to_string(p.wins) + "/" + std::to_string(p.losses) + "/" +
                       std::to_string(p.draws) + "/" + std::to_string(p.disconnects) + " best" +
                       std::to_string(s.best_win_streak) + " avg" + digits(s.from.overall.rating) +
                       ">" + digits(s.to.overall.rating) + " first" +
                       digits(s.from.slots[0].rating) + ">" + digits(s.to.slots[0].rating) +
                       " pts" + digits(s.rating_points);
    for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
        // Only places that played add a word, so a session without play ends at its points;
        // "played10" is the last shown slot, where at() puts the losses.
        if (s.slots_played[k]) {
            text += " played" + std::to_string(k);
        }
    }
    return text;
}

std::vector<std::string> sessions_of(const History& history, std::int64_t gap)
{
    std::vector<std::string> texts;
    // The loop has no step of its own: each session starts right after the last snapshot of the
    // one before, so together they cover the history with no overlap. An empty history gives an
    // empty list.
    for (std::size_t first = 0; first < history.count;) {
        const Session session = session_at(history, first, gap);
        EXPECT_EQ(session.start, history.entries[session.first].time);
        EXPECT_EQ(session.end, history.entries[session.last].time);
        texts.push_back(session_text(session));
        first = session.last + 1;
    }
    return texts;
}

// Slot 0 plays the wins and draws, the last slot (not in the average) the
// losses; both start at 1500, so the average is slot 0's rating.
Snap at(std::int64_t time, std::int32_t wins, std::int32_t losses, std::int32_t draws = 0,
        std::int32_t aux = 0)
{
    // at(60, 6, 5) gives slot 0 six battles at 1506 and the last slot five at 1495, so a win adds
    // one rating point and a loss takes one.
    return {time, wins, losses, draws, 0, wins + draws, 1500 + wins, losses, 1500 - losses, 0, aux};
}

} // namespace

TEST(Sessions, SplitByTheGapWithTheirOwnSteps)
{
    struct Row {
        const char* what;
        std::vector<Snap> snaps;
        std::vector<std::string> sessions;
    };
    // In the row just over the gap, the second session opens four hours and one second after the
    // save before it. It counts from that save (6 wins, 5 losses): a loss, then a win, so 2
    // battles, points -1 + 1 = 0, and an average from 1506 to 1507. In the reset row the wins go 5
    // to 7, then 1 to 3, so points are 2 + 2 = 4 though the average falls from 1505 to 1503. The
    // last row spells out its snapshots because at() ties the last slot to losses; there it gains
    // 14 twice, 28 points.
    const Row rows[] = {
        {"one snapshot plays nothing",
         {at(0, 5, 5)},
         {"0-0 r0 0/0/0/0/0 best0 avg1505>1505 first1505>1505 pts0"}},
        {"a gap of exactly four hours goes on",
         {at(0, 5, 5), at(HOUR, 6, 5), at(5 * HOUR, 7, 5)},
         {"0-2 r0 2/2/0/0/0 best2 avg1505>1507 first1505>1507 pts2 played0"}},
        {"just over it begins a session whose first save counts",
         {at(0, 5, 5), at(HOUR, 6, 5), at(5 * HOUR + 1, 6, 6), at(5 * HOUR + 60, 7, 6)},
         {"0-1 r0 1/1/0/0/0 best1 avg1505>1506 first1505>1506 pts1 played0",
          "2-3 r0 2/1/1/0/0 best1 avg1506>1507 first1506>1507 pts0 played0 played10"}},
        {"a restart inside a session counts, and plays nothing",
         {at(0, 5, 5), at(60, 6, 5), at(120, 1, 0), at(180, 2, 0), at(240, 2, 1)},
         {"0-4 r1 3/2/1/0/0 best1 avg1505>1502 first1505>1502 pts1 played0 played10"}},
        {"a run carried in starts again at 0",
         {at(0, 5, 5), at(60, 6, 5), at(120, 7, 5), at(10 * HOUR, 8, 5), at(10 * HOUR + 60, 8, 6)},
         {"0-2 r0 2/2/0/0/0 best2 avg1505>1507 first1505>1507 pts2 played0",
          "3-4 r0 2/1/1/0/0 best1 avg1507>1508 first1507>1508 pts0 played0 played10"}},
        {"a session that played nothing",
         {at(0, 5, 5), at(10 * HOUR, 5, 5, 0, 1), at(10 * HOUR + 60, 5, 5, 0, 2)},
         {"0-0 r0 0/0/0/0/0 best0 avg1505>1505 first1505>1505 pts0",
          "1-2 r0 0/0/0/0/0 best0 avg1505>1505 first1505>1505 pts0"}},
        {"an evening that begins with a fresh file",
         {at(0, 5, 5), at(10 * HOUR, 1, 0), at(10 * HOUR + 60, 1, 0, 1)},
         {"0-0 r0 0/0/0/0/0 best0 avg1505>1505 first1505>1505 pts0",
          "1-2 r1 1/0/0/1/0 best0 avg1505>1501 first1505>1501 pts0 played0"}},
        {"rating points count play on both sides of a reset, not the average's fall",
         {at(0, 5, 5), at(60, 7, 5), at(120, 1, 0), at(180, 3, 0)},
         {"0-3 r1 4/4/0/0/0 best2 avg1505>1503 first1505>1503 pts4 played0"}},
        {"rating points of a fresh character the average leaves out",
         {{0, 5, 0, 0, 0, 5, 1600, 0, 1500},
          {60, 6, 0, 0, 0, 5, 1600, 1, 1514},
          {120, 7, 0, 0, 0, 5, 1600, 2, 1528}},
         {"0-2 r0 2/2/0/0/0 best2 avg1600>1600 first1600>1600 pts28 played10"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SnapshotSet set;
        read_set(set, row.snaps);
        // A dropped snapshot would shift every index in the expected texts, so the test stops
        // here. Rows that repeat the same totals vary aux to keep the bytes different.
        ASSERT_EQ(set.history.count, row.snaps.size());
        EXPECT_EQ(sessions_of(set.history, SESSION_GAP_SECONDS), row.sessions);
    }
}

TEST(Sessions, AnotherGapAndThePlacesPastTheEnd)
{
    SnapshotSet set;
    // The steps are 60 and 61 seconds, and only a step longer than the gap splits: a gap of 60
    // cuts once, 61 never, and 0 at both.
    read_set(set, {at(0, 5, 5), at(60, 6, 5), at(121, 7, 5)});
    EXPECT_EQ(sessions_of(set.history, 60).size(), 2u);
    EXPECT_EQ(sessions_of(set.history, 61).size(), 1u);
    EXPECT_EQ(sessions_of(set.history, 0).size(), 3u);
    EXPECT_TRUE(begins_session(set.history, 0, 60));
    EXPECT_FALSE(begins_session(set.history, 1, 60));
    EXPECT_TRUE(begins_session(set.history, 2, 60));
    EXPECT_FALSE(ends_session(0, 60, 60));
    EXPECT_TRUE(ends_session(0, 61, 60));
    // Index 3 equals the count, so there is no snapshot to start from; the result is a session at
    // 0 with no battles.
    const Session past = session_at(set.history, 3, 60);
    EXPECT_EQ(past.first, 0u);
    EXPECT_EQ(past.played.overall.battles, 0);
}

// The row's codes are the CSV's header in its one order, and each figure's
// text is the row's; the rating points signed where a table shows them.
TEST(SessionRow, TheFiguresInTheirOrder)
{
    std::string codes;
    for (std::size_t i = 0; i < SESSION_FIGURE_COUNT; ++i) {
        codes += std::string(i == 0 ? "" : ",") + session_column(i).code;
    }
    EXPECT_EQ(codes, "start,end,snapshots,restarts,battles,wins,losses,draws,disconnections,"
                     "win_rate,average_rating_before,average_rating_after,best_win_streak,"
                     "rating_points");
    const auto texts = [](const Session& session, bool signed_points) {
        std::string out;
        for (std::size_t i = 0; i < SESSION_FIGURE_COUNT; ++i) {
            const SessionColumn& column = session_column(i);
            if (column.kind == SessionFigureKind::time) {
                out += std::to_string(session_time(session, column.figure)) + " ";
                continue;
            }
            char text[NUMBER_TEXT_SIZE];
            write_session_figure(session, column.figure, signed_points, text);
            out += std::string(text) + " ";
        }
        return out;
    };
    SnapshotSet set;
    // Two wins, a restart, then three losses: 5 battles, 2 won, so 40.00, and points 2 - 3 = -1.
    // The average follows slot 0 from 1505 to 1501.
    read_set(set, {at(0, 5, 5), at(60, 7, 5), at(120, 1, 0), at(180, 1, 3)});
    const Session session = session_at(set.history, 0, SESSION_GAP_SECONDS);
    const std::string base = std::to_string(SET_BASE_TIME);
    EXPECT_EQ(texts(session, false), base + " " + std::to_string(SET_BASE_TIME + 180) +
                                         " 4 1 5 2 3 0 0 40.00 1505 1501 2 -1 ");
    EXPECT_EQ(texts(session, true).substr(texts(session, true).size() - 3), "-1 ");
    SnapshotSet wins;
    read_set(wins, {at(0, 5, 5), at(60, 7, 5)});
    const Session winning = session_at(wins.history, 0, SESSION_GAP_SECONDS);
    char points[NUMBER_TEXT_SIZE];
    write_session_figure(winning, SessionFigure::rating_points, true, points);
    EXPECT_STREQ(points, "+2");
    // With no battles there is nothing to divide by, and the rate must still print as a number.
    write_session_figure(Session{}, SessionFigure::win_rate, true, points);
    EXPECT_STREQ(points, "0.00");
}

// Only the sessions in which battles rose are listed: not a first snapshot
// alone, nor copies without play, nor a fresh file's restart alone.
TEST(Sessions, TheSessionsThatPlayed)
{
    SnapshotSet set;
    // Every step is ten hours, so each snapshot is a session of its own. Only index 2 (a win) and
    // index 4 (a loss after the restart at 3) raise the battles.
    read_set(set, {at(0, 5, 5), at(10 * HOUR, 5, 5, 0, 1), at(20 * HOUR, 6, 5), at(30 * HOUR, 1, 0),
                   at(40 * HOUR, 1, 1)});
    std::vector<std::size_t> listed;
    Session session{};
    // next_played_session moves first past the session it returns, so the loop needs no step and
    // ends when it returns false.
    for (std::size_t first = 0;
         next_played_session(set.history, first, SESSION_GAP_SECONDS, session);) {
        EXPECT_TRUE(session_played(session));
        listed.push_back(session.first);
    }
    EXPECT_EQ(listed, (std::vector<std::size_t>{2, 4}));
    EXPECT_FALSE(session_played(session_at(set.history, 3, SESSION_GAP_SECONDS)));
}

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"
#include "report/history.h"
#include "report/history_csv.h"
#include "report/sessions.h"
#include "rfc4180_reader.h"
#include "tests/support/snapshot_sets.h"

namespace {

struct Copy {
    std::string name;
    std::int64_t time;
    RatingImage image;
};

// Keeps the history's storage alive beside it.
struct Kept {
    std::vector<HistoryEntry> entries;
    std::vector<unsigned char> names;
    History history;
};

// Fills a Kept in place because ASSERT_EQ needs a function returning void. A failed assertion
// leaves only this function, and the calling test goes on with a history that lacks the remaining
// copies.
void read_copies(Kept& kept, const std::vector<Copy>& copies)
{
    // Both vectors get their full size before make_history takes their pointers; resizing them
    // later could move the storage away from under the history.
    kept.entries.resize(copies.size());
    kept.names.resize(4096);
    kept.history = make_history(kept.entries.data(), kept.entries.size(), kept.names.data(),
                                kept.names.size());
    for (const Copy& copy : copies) {
        // These bytes live for one pass of the loop, so the source is good only for the offer made
        // in the same pass.
        const std::vector<unsigned char> bytes = bytes_of(copy.image);
        const SnapshotSource source = {reinterpret_cast<const unsigned char*>(copy.name.data()),
                                       copy.name.size(), copy.time, bytes.data(), bytes.size()};
        ASSERT_EQ(offer_snapshot(kept.history, source).outcome, SnapshotOutcome::taken);
    }
    order_history(kept.history);
}

// The CSV written through a buffer of `capacity` bytes at a time.
std::string csv_of(const History& history, std::size_t capacity)
{
    std::string text;
    std::vector<char> buffer(capacity);
    // A zeroed cursor starts at the header. It carries the position from call to call, so each
    // text needs a fresh one.
    HistoryCsvCursor cursor = {};
    for (;;) {
        const std::size_t written = write_history_csv(history, cursor, buffer.data(), capacity);
        if (written == 0) {
            break;
        }
        EXPECT_LE(written, capacity);
        text.append(buffer.data(), written);
    }
    // A finished cursor must stay finished and not start the text again.
    EXPECT_EQ(write_history_csv(history, cursor, buffer.data(), capacity), 0u);
    return text;
}

// The two characters add up to the header's totals: 3 + 9 battles, 2 + 5 wins, 1 + 3 losses and 0
// + 1 draws. Sealing comes after the last change to the figures.
RatingImage played_image()
{
    RatingImage image = default_rating_image();
    image.header.total_battles = 12;
    image.header.total_wins = 7;
    image.header.total_losses = 4;
    image.header.total_draws = 1;
    // The order here is rating, battles, wins, draws, losses. The CSV puts losses before draws and
    // the rating last, so this slot reads 3,2,1,0,1532.
    image.characters[2] = {1532, 3, 2, 0, 1, {}};
    image.characters[11] = {1490, 9, 5, 1, 3, {}};
    return sealed(image);
}

const std::string SLOT_1 =
    "\xE9\xB4\x87\xE3\x83\xB6\xE5\xB3\xB0 \xE7\x91\x9B\xE5\xA3\xAB"; // 鴇ヶ峰 瑛士

} // namespace

TEST(HistoryCsv, HeaderIsFixedAndRowsAreTheFigures)
{
    Kept kept;
    read_copies(kept, {{"Rating.sav", 1709294400, played_image()}}); // 2024-03-01T12:00:00Z
    const std::string csv = csv_of(kept.history, 1 << 16);

    const std::string header_start =
        "\xEF\xBB\xBFtime,file,battles,wins,losses,draws,disconnections,"
        "win_rate,average_rating," +
        SLOT_1 + " battles," + SLOT_1 + " wins," + SLOT_1 + " losses," + SLOT_1 + " draws," +
        SLOT_1 + " rating,";
    EXPECT_EQ(csv.substr(0, header_start.size()), header_start);
    const std::string header_end =
        "\xE9\xB4\x87\xE3\x83\xB6\xE5\xB3\xB0 \xE8\x91\x89\xE6\x9C\x88 rating\r\n"; // 鴇ヶ峰 葉月
    // Includes the line break, as header_end does too.
    const std::size_t header_length = csv.find("\r\n") + 2;
    EXPECT_EQ(csv.substr(header_length - header_end.size(), header_end.size()), header_end);

    // The average: (1532 * 3) / 3 over slots 0 ... 9; slot 11 is not averaged.
    const std::string row = "2024-03-01T12:00:00Z,Rating.sav,12,7,4,1,0,58.33,1532,"
                            "0,0,0,0,1500,"
                            "0,0,0,0,1500,"
                            "3,2,1,0,1532,"
                            "0,0,0,0,1500,0,0,0,0,1500,0,0,0,0,1500,0,0,0,0,1500,"
                            "0,0,0,0,1500,0,0,0,0,1500,0,0,0,0,1500,"
                            "9,5,3,1,1490\r\n";
    // The row has eleven groups of five, yet the last one comes from index 11: an index between 3
    // and 10 has no columns, so a column's place is not always its slot's index. Slots without
    // battles still show their rating of 1500.
    EXPECT_EQ(csv.substr(header_length), row);

    // The first three bytes are the UTF-8 byte order mark, which would otherwise become part of
    // the first field.
    const auto records = read_rfc4180(csv.substr(3));
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].size(), 9u + 5 * SHOWN_SLOT_COUNT);
    EXPECT_EQ((*records)[1].size(), 9u + 5 * SHOWN_SLOT_COUNT);
}

TEST(HistoryCsv, AnEmptyHistoryIsTheHeaderAlone)
{
    Kept kept;
    read_copies(kept, {});
    const std::string csv = csv_of(kept.history, 100);
    // The first line break is also the end of the text, so no row follows the header.
    EXPECT_EQ(csv.find("\r\n"), csv.size() - 2);
    EXPECT_EQ(csv.substr(0, 8), "\xEF\xBB\xBFtime,");
}

// Names of any bytes come back whole through a strict reader, repaired to
// UTF-8, and the bytes are the same through a buffer of any size.
TEST(HistoryCsv, FileNamesAreQuotedAndRepairedAndReadBackWhole)
{
    struct Row {
        std::string name;
        std::string field; // as read back
        bool quoted;
    };
    // Commas, quotes, CR and LF call for quoting; spaces and tabs do not. An apostrophe goes in
    // front only when the very first byte is one of = + - @, tab or CR. Each stray continuation
    // byte becomes one U+FFFD, while the cut-off sequence E3 81 becomes a single one.
    const Row rows[] = {
        {"plain.sav", "plain.sav", false},
        {"a,b.sav", "a,b.sav", true},
        {"say \"hi\".sav", "say \"hi\".sav", true},
        {"\"", "\"", true},
        {"line\r\nbreak.sav", "line\r\nbreak.sav", true},
        {"lf\n.sav", "lf\n.sav", true},
        {"cr\r.sav", "cr\r.sav", true},
        {"", "", false},
        {" spaced .sav", " spaced .sav", false},
        {"\x93\xBC.sav", "\xEF\xBF\xBD\xEF\xBF\xBD.sav", false},
        {"\xE3\x81,\"", "\xEF\xBF\xBD,\"", true},
        {SLOT_1 + ".sav", SLOT_1 + ".sav", false},
        // What a spreadsheet would run as a formula stays text.
        {"=HYPERLINK(\"http:x\",\"y\").sav", "'=HYPERLINK(\"http:x\",\"y\").sav", true},
        {"+cmd.sav", "'+cmd.sav", false},
        {"-2.sav", "'-2.sav", false},
        {"@SUM(1).sav", "'@SUM(1).sav", false},
        {"\tx.sav", "'\tx.sav", false},
        {"\rx.sav", "'\rx.sav", true},
        {"a=b.sav", "a=b.sav", false},
        {" =x.sav", " =x.sav", false},
        {"\n=x.sav", "\n=x.sav", true},
    };
    std::vector<Copy> copies;
    std::int64_t time = 1709294400;
    for (const Row& row : rows) {
        RatingImage image = played_image();
        image.header.header_aux = static_cast<std::int32_t>(copies.size()); // other bytes
        // Times one second apart keep the records in the order of the table, which the comparison
        // by index relies on.
        copies.push_back({row.name, time++, sealed(image)});
    }
    Kept kept;
    read_copies(kept, copies);
    const std::string csv = csv_of(kept.history, 1 << 16);
    const auto records = read_rfc4180(csv.substr(3));
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 1 + std::size(rows));
    std::size_t line_at = csv.find("\r\n") + 2;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*records)[i + 1][1], rows[i].field);
        // The name's field follows the 20-byte time and its comma.
        EXPECT_EQ(csv[line_at + 21] == '"', rows[i].quoted);
        // A quoted name may hold a line break of its own, so the search first goes past the name
        // to the win rate, which is the same in every row. Only numbers follow it, and the next
        // line break ends the row.
        line_at = csv.find(",58.33,", line_at) + 1;
        line_at = csv.find("\r\n", line_at) + 2;
    }

    // A buffer of one byte makes the writer stop and resume everywhere, also inside a UTF-8
    // character, between doubled quotes and between CR and LF.
    for (const std::size_t capacity : {1, 2, 3, 7, 64, 1000}) {
        SCOPED_TRACE(capacity);
        EXPECT_EQ(csv_of(kept.history, capacity), csv);
    }
}

namespace {

// The sessions CSV written through a buffer of `capacity` bytes at a time.
std::string sessions_csv_of(const History& history, std::int64_t gap, std::size_t capacity)
{
    std::string text;
    std::vector<char> buffer(capacity);
    SessionsCsvCursor cursor = {};
    // Only a return of 0 ends the text; a part shorter than the buffer does not. The gap has to be
    // the same in every call for one cursor.
    while (const std::size_t written =
               write_sessions_csv(history, gap, cursor, buffer.data(), capacity)) {
        EXPECT_LE(written, capacity);
        text.append(buffer.data(), written);
    }
    EXPECT_EQ(write_sessions_csv(history, gap, cursor, buffer.data(), capacity), 0u);
    return text;
}

const std::string SESSIONS_HEADER =
    "\xEF\xBB\xBFstart,end,snapshots,restarts,battles,wins,losses,draws,disconnections,"
    "win_rate,average_rating_before,average_rating_after,best_win_streak,rating_points\r\n";

} // namespace

TEST(SessionsCsv, OneRowPerSessionAfterTheFixedHeader)
{
    // Slot 0 plays every battle; its rating is the average. An evening of
    // three saves and a fresh file, then after a gap one of nothing played:
    // only the evening played, so it alone has a row. Its rating points are
    // its steps' slot changes (+16, -6, +8), not the average's move (+16).
    const std::int64_t evening = std::int64_t{20} * 3600; // 2024-03-01T20:00:00Z
    const std::vector<Snap> snaps = {
        {0, 10, 10, 0, 0, 20, 1500, 0, 1500},
        {evening, 12, 10, 0, 0, 22, 1516, 0, 1500},
        {evening + 600, 12, 11, 1, 0, 24, 1510, 0, 1500},
        {evening + 1200, 1, 0, 0, 0, 1, 1508, 0, 1500},
        {evening + 1800, 2, 0, 0, 1, 3, 1516, 0, 1500},
        {evening + std::int64_t{5} * 3600, 2, 0, 0, 1, 3, 1516, 0, 1500, 0, 7},
    };
    SnapshotSet set;
    read_set(set, snaps);
    const std::string csv = sessions_csv_of(set.history, SESSION_GAP_SECONDS, 1 << 16);
    EXPECT_EQ(
        csv,
        SESSIONS_HEADER +
            "2024-03-01T20:00:00Z,2024-03-01T20:30:00Z,4,1,6,3,1,1,1,50.00,1500,1516,2,18\r\n");
    for (const std::size_t capacity : {1, 2, 5, 64, 1000}) {
        SCOPED_TRACE(capacity);
        EXPECT_EQ(sessions_csv_of(set.history, SESSION_GAP_SECONDS, capacity), csv);
    }
    const auto records = read_rfc4180(csv.substr(3));
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ(records->size(), 2u);
    // The evening's saves are ten minutes apart: a gap of ten minutes keeps
    // them together, one second less splits them, and the session of the
    // fresh file alone (a restart) played nothing.
    EXPECT_EQ(read_rfc4180(sessions_csv_of(set.history, 600, 7).substr(3))->size(), 2u);
    EXPECT_EQ(read_rfc4180(sessions_csv_of(set.history, 599, 64).substr(3))->size(), 4u);

    SnapshotSet none;
    read_set(none, {});
    EXPECT_EQ(sessions_csv_of(none.history, SESSION_GAP_SECONDS, 3), SESSIONS_HEADER);
}

/*
 * Checks the snapshot history end to end on images built in memory. Small value rows become sealed
 * image bytes, the bytes are offered to a history under a name and a file time, and after one
 * ordering pass the surviving snapshots and the steps between them are turned into short strings
 * to compare with each row. Other tests call the parts directly: the caller-owned storage, the
 * words kept per snapshot, the key, the skip messages and the report. Offering comes first,
 * ordering second, and names and steps are read by index only after that. Expected values are
 * spelled out by hand or recomputed from the images' own numbers, so they do not lean on the code
 * under test for the comparison of counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures.h"
#include "report/average_rating.h"
#include "report/check_line.h"
#include "report/format_piece.h"
#include "report/history.h"
#include "report/record_counts.h"
#include "report/skip_line.h"
#include "tests/support/same_figures.h"

namespace {

// What a copy holds, in the few figures the rows need: the totals and two
// shown slots (0 and 11, the first and the last in report order). `aux` is
// a word nothing shows, to make other bytes with the same figures.
struct Play {
    // The totals stand on their own and need not be the sum of the two slots: `start` has 6 wins
    // in total while slot 0 alone brings 4. A row that means to show a rise has to raise both the
    // totals and the slot.
    std::int32_t battles;
    std::int32_t wins;
    std::int32_t first_battles;
    std::int32_t first_rating;
    std::int32_t last_battles;
    std::int32_t last_rating;
    std::int32_t aux;
};

// Slot 0 gets all its battles as wins and slot 11 all its battles as losses, so a rise in either
// slot's battles also raises one more count of that slot. What is not set here keeps its default.
// Sealing comes last because a byte changed afterwards makes the copy invalid, which is what
// `Damage::flipped_byte` relies on.
RatingImage image_of(const Play& play)
{
    RatingImage image = default_rating_image();
    image.header.header_aux = play.aux;
    image.header.total_battles = play.battles;
    image.header.total_wins = play.wins;
    image.header.total_losses = play.battles - play.wins;
    image.characters[0].battles = play.first_battles;
    image.characters[0].wins = play.first_battles;
    image.characters[0].rating = play.first_rating;
    image.characters[11].battles = play.last_battles;
    image.characters[11].losses = play.last_battles;
    image.characters[11].rating = play.last_rating;
    return sealed(image);
}

// The two kinds of damage lead to different outcomes: a cut file is reported by its length, a
// flipped byte as invalid although its length is enough.
enum class Damage : unsigned char { none, short_file, flipped_byte };

// `file_time` counts only when the name itself gives no time, so rows with kept names can put a
// meaningless value such as 5 or 0 there.
struct Copy {
    std::string name;
    std::int64_t file_time;
    Play play;
    // Defaulted so that rows of sound copies can leave it out.
    Damage damage = Damage::none;
};

// Turns a copy into file bytes, applying the damage after the image is sealed so that the check
// has something to find.
std::vector<unsigned char> bytes_of_copy(const Copy& copy)
{
    std::vector<unsigned char> bytes = bytes_of(image_of(copy.play));
    if (copy.damage == Damage::short_file) {
        // 1000 bytes is less than the 1396 of an image, so this copy must come out as
        // "short_file".
        bytes.resize(1000);
    } else if (copy.damage == Damage::flipped_byte) {
        // Flipping one bit by XOR is sure to change the byte whatever it held, so the row does not
        // depend on the image's content at that place.
        bytes[600] ^= 0x10;
    } else {
        bytes.insert(bytes.end(), 20, 0xAB); // bytes past the image are not read
    }
    return bytes;
}

// Goes through the report's own formatter because a wide value may not fit a standard integer
// type. The string is built from pointer and length, not from a terminator.
std::string number_text(WideInteger value)
{
    const ReportPiece piece = format_piece("%d", value);
    return {piece.text, piece.length};
}

// Zero gets a plus sign as well, so an unchanged count reads "+0"; a negative value brings its own
// minus from `number_text`.
std::string signed_text(std::int64_t value)
{
    return (value >= 0 ? "+" : "") + number_text(to_wide_integer(value));
}

// A step as a row reads it: "first", "restart", or "change" with the total
// battles, wins and average rating changes, then each character played
// (report place:rating change).
std::string step_text(const SnapshotStep& step)
{
    // Only a "change" step has figures to show, so the other two kinds return before the change is
    // read. From `start` to `won_twice` the text is "change +2 +2 +22 0:+22": battles 10 to 12,
    // wins 6 to 8, slot 0's rating 1510 to 1532.
    if (step.kind == StepKind::first) {
        return "first";
    }
    if (step.kind == StepKind::restart) {
        return "restart";
    }
    const RecordCounts& overall = step.change.overall;
    // In the rows below the expected overall rating change equals slot 0's: 1532 to 1540 gives +8
    // even where slot 11 falls by 20 in the same step.
    std::string text = "change " + signed_text(overall.battles) + " " + signed_text(overall.wins) +
                       " " + (overall.rating.negative ? "" : "+") + number_text(overall.rating);
    for (std::size_t i = 0; i < step.played_count; ++i) {
        // The number before the colon is the place in the report, not the slot: slot 11 shows as
        // place 10. The expectation below ties the two together for each played character a row
        // produces.
        const PlayedSlot& played = step.played[i];
        text += " " + std::to_string(played.shown) + ":" +
                (played.rating_change.negative ? "" : "+") + number_text(played.rating_change);
        EXPECT_EQ(played.slot, SHOWN_SLOTS[played.shown]);
    }
    return text;
}

// `order` and `steps` run in parallel, one element per snapshot left after ordering. `outcomes`
// has one per copy offered, so it is longer when copies are dropped or refused.
struct Read {
    std::vector<std::string> outcomes; // per copy, in the order offered
    std::vector<std::string> order;    // "NAME @TIME" per snapshot
    std::vector<std::string> steps;
    std::size_t dropped = 0;
};

// Of the check's reasons only the short file is told apart; the rest read as "invalid". The last
// return is reached only by a value outside the four cases.
const char* outcome_text(const SnapshotOffered& offered)
{
    switch (offered.outcome) {
    case SnapshotOutcome::taken:
        return "taken";
    case SnapshotOutcome::invalid:
        return offered.check.reason == RatingCheckReason::short_file ? "short_file" : "invalid";
    case SnapshotOutcome::time_out_of_range:
        return "time_out_of_range";
    case SnapshotOutcome::no_room:
        return "no_room";
    }
    return "?";
}

// Runs one full life of a history: room is made, the copies are offered in the given order, the
// history is ordered once, then names and steps are read back.
Read read_history(const std::vector<Copy>& copies)
{
    // The room is exact: one entry per copy and the bytes of the names with nothing between them.
    // A "no_room" in a row would therefore mean the history needs more than that. An empty name
    // adds no bytes.
    std::vector<HistoryEntry> entries(copies.size());
    std::size_t name_bytes = 0;
    for (const Copy& copy : copies) {
        name_bytes += copy.name.size();
    }
    std::vector<unsigned char> names(name_bytes);
    History history = make_history(entries.data(), entries.size(), names.data(), names.size());
    Read read;
    for (const Copy& copy : copies) {
        // This buffer is gone at the end of each turn, before the history is ordered, so the steps
        // read later depend on the entries holding what they need and not on the caller's bytes.
        const std::vector<unsigned char> bytes = bytes_of_copy(copy);
        const SnapshotSource source = {reinterpret_cast<const unsigned char*>(copy.name.data()),
                                       copy.name.size(), copy.file_time, bytes.data(),
                                       bytes.size()};
        read.outcomes.emplace_back(outcome_text(offer_snapshot(history, source)));
    }
    // After this call `count` covers only the snapshots that stay, and the returned number is how
    // many duplicates and old states were taken out. Copies refused when offered are not part of
    // it, as the row of invalid files shows with 0.
    read.dropped = order_history(history);
    for (std::size_t i = 0; i < history.count; ++i) {
        const SnapshotName name = snapshot_name(history, i);
        read.order.push_back(std::string(reinterpret_cast<const char*>(name.bytes), name.length) +
                             " @" + std::to_string(history.entries[i].time));
        // A step belongs to the snapshot it leads to, compared with the one before it, so index 0
        // reads "first".
        read.steps.push_back(step_text(snapshot_step(history, i)));
    }
    return read;
}

// The kept names in the rows spell this same moment as 20240301T000000Z; changing one without the
// other breaks the expected times.
constexpr std::int64_t T = 1709251200; // 2024-03-01T00:00:00Z

} // namespace

// Each set of copies is offered in several orders; the history must be the
// same every time.
TEST(History, SetsOfCopiesGiveTheirOrderAndSteps)
{
    // `outcomes` follows the order of `copies` and needs the same length; `order` and `steps`
    // describe the ordered history and do not depend on the order of offering. Each row needs at
    // least one copy, because the loop below rotates by one.
    struct Row {
        const char* what;
        std::vector<Copy> copies;
        std::vector<std::string> outcomes;
        std::vector<std::string> order;
        std::vector<std::string> steps;
        std::size_t dropped;
    };
    // The base state: 4 battles in slot 0 and 6 in slot 11 make the total of 10. The states after
    // it are meant to be read as differences from this one or from each other.
    const Play start = {10, 6, 4, 1510, 6, 1490, 0};
    const Play won_twice = {12, 8, 6, 1532, 6, 1490, 0};   // slot 0 played: +22
    const Play both_played = {15, 9, 7, 1540, 8, 1470, 0}; // both: +8 and -20
    // Its 2 battles are below those of `start`, `won_twice` and `both_played`, so following any of
    // them gives a restart.
    const Play fresh = {2, 1, 1, 1510, 1, 1495, 0};        // a new file
    const Play fresh_on = {3, 2, 2, 1520, 1, 1495, 0};
    // The figures of `start` with another unshown word: not a duplicate, so it stays as a snapshot
    // of its own and its step reads "change +0 +0 +0".
    const Play start_other_bytes = {10, 6, 4, 1510, 6, 1490, 77};
    const Play one_battle = {1, 1, 1, 1511, 0, 1490, 0};
    // An evening from `start`: a win, another, a loss; a win and a loss
    // after a restore; a slot's battles fallen while the totals rose.
    const Play won = {11, 7, 5, 1520, 6, 1490, 0};
    // One battle more than `start`, lost in slot 11: "change +1 +0 +0 10:-10". Placed after
    // `won_twice` instead, its 11 battles are fewer than 12 and it is a restart.
    const Play lost = {11, 6, 4, 1510, 7, 1480, 0};
    // The same counts as `won` but a rating of 1522 instead of 1520, so it is a state not seen
    // before and not the same match again.
    const Play won_other = {11, 7, 5, 1522, 6, 1490, 0};
    const Play then_lost = {12, 7, 5, 1522, 7, 1480, 0};
    // The total rises from the 12 of `won_twice` to 13, yet slot 0 falls from 6 battles to 3, and
    // that alone makes a restart.
    const Play slot_fell = {13, 9, 3, 1540, 6, 1490, 0};
    // Kept names a second apart from T, as a watch keeps them.
    const auto at = [](int second) {
        // Good for one digit only, 0 to 9: a second of 10 would give seven digits of clock time
        // and the name would no longer have the kept form.
        return "Rating-20240301T00000" + std::to_string(second) + "Z.sav";
    };
    // The time expected from the name made by `at` for the same number; the rows pass 0 as the
    // file time, so a result near T proves the name was used.
    const auto when = [](int second) { return " @" + std::to_string(T + second); };
    // Kept names change how a returning state is read. For start, won, won_twice, start, lost
    // under kept names, the second `start` stays as a restart and `lost` is one more battle. Under
    // other names that second `start` is dropped as an old state, and `lost` is then compared with
    // `won_twice`, giving a restart and one dropped copy. A returning state under other names
    // stays only where a fall in counts came before it, as in the rows with `fresh`.
    const Row rows[] = {
        {"times from kept names and from file times",
         {{"Rating-20240301T020000Z.sav", T + 999999, won_twice},
          {"Rating.sav", T + 10800, both_played},
          {"backup.sav", T + 3600, start}},
         {"taken", "taken", "taken"},
         {"backup.sav @" + std::to_string(T + 3600),
          "Rating-20240301T020000Z.sav @" + std::to_string(T + 7200),
          "Rating.sav @" + std::to_string(T + 10800)},
         {"first", "change +2 +2 +22 0:+22", "change +3 +1 +8 0:+8 10:-20"},
         0},
        {"duplicates: the earliest copy stands, with its time and name",
         {{"late.sav", T + 300, start},
          {"early.sav", T + 100, start},
          {"after_next.sav", T + 500, start},
          {"next.sav", T + 400, won_twice}},
         {"taken", "taken", "taken", "taken"},
         {"early.sav @" + std::to_string(T + 100), "next.sav @" + std::to_string(T + 400)},
         {"first", "change +2 +2 +22 0:+22"},
         2},
        {"duplicates at one time: the first name by its bytes",
         {{"b.sav", T, start}, {"B.sav", T, start}, {"a.sav", T, start}},
         {"taken", "taken", "taken"},
         {"B.sav @" + std::to_string(T)},
         {"first"},
         2},
        {"invalid files are skipped with their reason",
         {{"cut.sav", T, start, Damage::short_file},
          {"flipped.sav", T + 1, won_twice, Damage::flipped_byte},
          {"good.sav", T + 2, both_played}},
         {"short_file", "invalid", "taken"},
         {"good.sav @" + std::to_string(T + 2)},
         {"first"},
         0},
        {"a restart where total battles fall, then changes again",
         {{"1.sav", T, start},
          {"2.sav", T + 1, won_twice},
          {"3.sav", T + 2, fresh},
          {"4.sav", T + 3, fresh_on}},
         {"taken", "taken", "taken", "taken"},
         {"1.sav @" + std::to_string(T), "2.sav @" + std::to_string(T + 1),
          "3.sav @" + std::to_string(T + 2), "4.sav @" + std::to_string(T + 3)},
         {"first", "change +2 +2 +22 0:+22", "restart", "change +1 +1 +10 0:+10"},
         0},
        {"equal times: by total battles, then by name",
         {{"z.sav", T, start},
          {"a.sav", T, both_played},
          {"m.sav", T, won_twice},
          {"b.sav", T, start_other_bytes}},
         {"taken", "taken", "taken", "taken"},
         {"b.sav @" + std::to_string(T), "z.sav @" + std::to_string(T),
          "m.sav @" + std::to_string(T), "a.sav @" + std::to_string(T)},
         {"first", "change +0 +0 +0", "change +2 +2 +22 0:+22", "change +3 +1 +8 0:+8 10:-20"},
         0},
        {"one time's kept names by their number",
         {{"Rating-20240301T000000Z-10.sav", 5, start_other_bytes},
          {"Rating-20240301T000000Z-2.sav", 5, start},
          {"Rating-20240301T000000Z.sav", 5, {10, 6, 4, 1510, 6, 1490, 5}}},
         {"taken", "taken", "taken"},
         {"Rating-20240301T000000Z.sav @" + std::to_string(T),
          "Rating-20240301T000000Z-2.sav @" + std::to_string(T),
          "Rating-20240301T000000Z-10.sav @" + std::to_string(T)},
         {"first", "change +0 +0 +0", "change +0 +0 +0"},
         0},
        {"a file time outside 1970 ... 9999, unless a kept name gives the time",
         {{"old.sav", -1, start},
          {"far.sav", 253402300800, won_twice},
          {"Rating-19700101T000000Z.sav", -5, both_played},
          {"last.sav", 253402300799, fresh}},
         {"time_out_of_range", "time_out_of_range", "taken", "taken"},
         {"Rating-19700101T000000Z.sav @0", "last.sav @253402300799"},
         {"first", "restart"},
         0},
        {"a name that only looks kept is read by its file time",
         {{"Rating-20240230T000000Z.sav", T + 50, won_twice},
          {"Rating-20240301T000000Z-1.sav", T + 60, both_played},
          {"Rating-20240301T000001Z.sav", T + 70, start}},
         {"taken", "taken", "taken"},
         {"Rating-20240301T000001Z.sav @" + std::to_string(T + 1),
          "Rating-20240230T000000Z.sav @" + std::to_string(T + 50),
          "Rating-20240301T000000Z-1.sav @" + std::to_string(T + 60)},
         {"first", "change +2 +2 +22 0:+22", "change +3 +1 +8 0:+8 10:-20"},
         0},
        {"names of any bytes, the empty one too",
         {{"", T, won_twice}, {"\xFF\xFE", T, start}, {"a,\"b\"\r\n", T, both_played}},
         {"taken", "taken", "taken"},
         {"\xFF\xFE @" + std::to_string(T), " @" + std::to_string(T),
          "a,\"b\"\r\n @" + std::to_string(T)},
         {"first", "change +2 +2 +22 0:+22", "change +3 +1 +8 0:+8 10:-20"},
         0},
        {"a restored backup: the file reset, then an earlier copy put back",
         {{"1.sav", T, start},
          {"2.sav", T + 1, won_twice},
          {"3.sav", T + 2, fresh},
          {"4.sav", T + 3, won_twice},
          {"5.sav", T + 4, both_played}},
         {"taken", "taken", "taken", "taken", "taken"},
         {"1.sav @" + std::to_string(T), "2.sav @" + std::to_string(T + 1),
          "3.sav @" + std::to_string(T + 2), "4.sav @" + std::to_string(T + 3),
          "5.sav @" + std::to_string(T + 4)},
         {"first", "change +2 +2 +22 0:+22", "restart", "restart", "change +3 +1 +8 0:+8 10:-20"},
         0},
        {"an old state with a later time, after more battles, is dropped",
         {{"1.sav", T, start},
          {"2.sav", T + 1, won_twice},
          {"3.sav", T + 2, start},
          {"4.sav", T + 3, both_played}},
         {"taken", "taken", "taken", "taken"},
         {"1.sav @" + std::to_string(T), "2.sav @" + std::to_string(T + 1),
          "4.sav @" + std::to_string(T + 3)},
         {"first", "change +2 +2 +22 0:+22", "change +3 +1 +8 0:+8 10:-20"},
         1},
        {"a restore copied twice is one restore",
         {{"1.sav", T, won_twice},
          {"2.sav", T + 1, fresh},
          {"3.sav", T + 2, won_twice},
          {"4.sav", T + 3, won_twice}},
         {"taken", "taken", "taken", "taken"},
         {"1.sav @" + std::to_string(T), "2.sav @" + std::to_string(T + 1),
          "3.sav @" + std::to_string(T + 2)},
         {"first", "restart", "restart"},
         1},
        {"within one second the kept names first, by number, then the others",
         {{"Rating-20240301T000000Z-10.sav", 5, won_twice},
          {"a.sav", T, one_battle},
          {"Rating-20240301T000000Z-2.sav", 5, fresh},
          {"Rating-20240301T000000Z.sav", 5, start},
          {"Rating-20240301T000000Z-9.sav", 5, fresh_on}},
         {"taken", "taken", "taken", "taken", "taken"},
         {"Rating-20240301T000000Z.sav @" + std::to_string(T),
          "Rating-20240301T000000Z-2.sav @" + std::to_string(T),
          "Rating-20240301T000000Z-9.sav @" + std::to_string(T),
          "Rating-20240301T000000Z-10.sav @" + std::to_string(T), "a.sav @" + std::to_string(T)},
         {"first", "restart", "change +1 +1 +10 0:+10", "change +9 +6 +12 0:+12 10:-5", "restart"},
         0},
        {"a restore kept within the second of the reset",
         {{"Rating-20240301T000000Z.sav", 5, won_twice},
          {"Rating-20240301T000001Z.sav", 5, fresh},
          {"Rating-20240301T000001Z-2.sav", 5, won_twice},
          {"Rating-20240301T000001Z-3.sav", 5, both_played}},
         {"taken", "taken", "taken", "taken"},
         {"Rating-20240301T000000Z.sav @" + std::to_string(T),
          "Rating-20240301T000001Z.sav @" + std::to_string(T + 1),
          "Rating-20240301T000001Z-2.sav @" + std::to_string(T + 1),
          "Rating-20240301T000001Z-3.sav @" + std::to_string(T + 1)},
         {"first", "restart", "restart", "change +3 +1 +8 0:+8 10:-20"},
         0},
        {"nothing valid", {{"cut.sav", T, start, Damage::short_file}}, {"short_file"}, {}, {}, 0},
        {"kept: a backup put back without a reset is a restart, then play",
         {{at(0), 0, start},
          {at(1), 0, won},
          {at(2), 0, won_twice},
          {at(3), 0, start},
          {at(4), 0, lost}},
         {"taken", "taken", "taken", "taken", "taken"},
         {at(0) + when(0), at(1) + when(1), at(2) + when(2), at(3) + when(3), at(4) + when(4)},
         {"first", "change +1 +1 +10 0:+10", "change +1 +1 +12 0:+12", "restart",
          "change +1 +0 +0 10:-10"},
         0},
        {"other names: the same copies read the put-back backup as an old state",
         {{"0.sav", T, start},
          {"1.sav", T + 1, won},
          {"2.sav", T + 2, won_twice},
          {"3.sav", T + 3, start},
          {"4.sav", T + 4, lost}},
         {"taken", "taken", "taken", "taken", "taken"},
         {"0.sav @" + std::to_string(T), "1.sav @" + std::to_string(T + 1),
          "2.sav @" + std::to_string(T + 2), "4.sav @" + std::to_string(T + 4)},
         {"first", "change +1 +1 +10 0:+10", "change +1 +1 +12 0:+12", "restart"},
         1},
        {"kept: the same match again after a restore is that match",
         {{at(0), 0, start},
          {at(1), 0, won},
          {at(2), 0, won_twice},
          {at(3), 0, start},
          {at(4), 0, won}},
         {"taken", "taken", "taken", "taken", "taken"},
         {at(0) + when(0), at(1) + when(1), at(2) + when(2), at(3) + when(3), at(4) + when(4)},
         {"first", "change +1 +1 +10 0:+10", "change +1 +1 +12 0:+12", "restart",
          "change +1 +1 +10 0:+10"},
         0},
        {"kept: resets and restores, then play",
         {{at(0), 0, start},
          {at(1), 0, won},
          {at(2), 0, won_twice},
          {at(3), 0, fresh},
          {at(4), 0, won_twice},
          {at(5), 0, fresh},
          {at(6), 0, start},
          {at(7), 0, won_other},
          {at(8), 0, then_lost}},
         {"taken", "taken", "taken", "taken", "taken", "taken", "taken", "taken", "taken"},
         {at(0) + when(0), at(1) + when(1), at(2) + when(2), at(3) + when(3), at(4) + when(4),
          at(5) + when(5), at(6) + when(6), at(7) + when(7), at(8) + when(8)},
         {"first", "change +1 +1 +10 0:+10", "change +1 +1 +12 0:+12", "restart", "restart",
          "restart", "restart", "change +1 +1 +12 0:+12", "change +1 +0 +0 10:-10"},
         0},
        {"kept: after a reset an older backup, then a newer one, reads as that match",
         {{at(0), 0, start},
          {at(1), 0, won},
          {at(2), 0, won_twice},
          {at(3), 0, fresh},
          {at(4), 0, start},
          {at(5), 0, won}},
         {"taken", "taken", "taken", "taken", "taken", "taken"},
         {at(0) + when(0), at(1) + when(1), at(2) + when(2), at(3) + when(3), at(4) + when(4),
          at(5) + when(5)},
         {"first", "change +1 +1 +10 0:+10", "change +1 +1 +12 0:+12", "restart", "restart",
          "change +1 +1 +10 0:+10"},
         0},
        {"kept: the same state twice in a row is one snapshot",
         {{at(0), 0, start}, {at(1), 0, won}, {at(2), 0, won}},
         {"taken", "taken", "taken"},
         {at(0) + when(0), at(1) + when(1)},
         {"first", "change +1 +1 +10 0:+10"},
         1},
        {"any count fallen is a restart: a slot's battles while the totals rose",
         {{"a.sav", T, won_twice}, {"b.sav", T + 1, slot_fell}},
         {"taken", "taken"},
         {"a.sav @" + std::to_string(T), "b.sav @" + std::to_string(T + 1)},
         {"first", "restart"},
         0},
    };
    // At equal times the rows expect kept names first, by number, so "-2" comes before "-10"
    // although its bytes sort after it; then other names, by total battles and then by bytes. In
    // the row of one second, `a.sav` comes last although its single battle is the lowest total.
    // Names such as 20240230 or a suffix "-1" do not count as kept and fall back to the file time.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // As listed, reversed and rotated: the same history each time.
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(variant);
            // Copies and outcomes are rearranged together because an outcome belongs to the copy
            // offered at that position; the row's order, steps and dropped count are compared
            // unchanged.
            std::vector<Copy> copies = row.copies;
            std::vector<std::string> outcomes = row.outcomes;
            if (variant == 1) {
                std::reverse(copies.begin(), copies.end());
                std::reverse(outcomes.begin(), outcomes.end());
            } else if (variant == 2) {
                // Moves the first copy to the end. With one copy this does nothing; with none,
                // `begin() + 1` would lie past the end.
                std::rotate(copies.begin(), copies.begin() + 1, copies.end());
                std::rotate(outcomes.begin(), outcomes.begin() + 1, outcomes.end());
            }
            const Read read = read_history(copies);
            EXPECT_EQ(read.outcomes, outcomes);
            EXPECT_EQ(read.order, row.order);
            EXPECT_EQ(read.steps, row.steps);
            EXPECT_EQ(read.dropped, row.dropped);
        }
    }
}

// Hundreds of copies, many of one image and each other image twice, offered
// in three orders: the same snapshots in time order each time, one of each
// image, as few sets of copies show (their sorting takes other paths).
TEST(History, ManyCopiesGiveOneOrder)
{
    // 640 copies in all: 300 images under two names each, and one further image under 40 names.
    std::vector<Copy> copies;
    const auto minute = [](std::int64_t i) { return T + 60 * i; };
    for (int i = 0; i < 300; ++i) {
        // No count falls from one i to the next, losses included (50 + i - i / 2), and the total
        // differs each time, so these are 300 distinct images in one unbroken rise.
        const Play play = {100 + i, 50 + i / 2, 40 + i, 1500 + i, 6, 1490, 0};
        copies.push_back({"a" + std::to_string(i) + ".sav", minute(i), play});
        // Half a minute after its twin and before the next image, so the "a" copy is the earlier
        // of the two and has to be the one that stays.
        copies.push_back({"b" + std::to_string(i) + ".sav", minute(i) + 30, play});
    }
    for (int i = 0; i < 40; ++i) {
        // Seven seconds apart, these run from T to T + 273 and fall among the first few images.
        // `same0` shares the time T with `a0` and comes first by its 1 battle against 100,
        // although its name sorts later. The other 39 are old states with later times and are
        // dropped.
        copies.push_back({"same" + std::to_string(i) + ".sav",
                          T + std::int64_t{7} * i,
                          {1, 1, 1, 1511, 0, 1490, 3}});
    }
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        std::vector<Copy> offered = copies;
        if (variant == 1) {
            std::reverse(offered.begin(), offered.end());
        } else if (variant == 2) {
            // Index 333 is `b166`, so the offering begins with a later copy while its earlier twin
            // `a166` comes at the very end.
            std::rotate(offered.begin(), offered.begin() + 333, offered.end());
        }
        const Read read = read_history(offered);
        // Stops the test here if the size is wrong, because the loop below reads up to index 300.
        // The 301 are the 300 rising images and the one from the "same" copies.
        ASSERT_EQ(read.order.size(), 301u);
        EXPECT_EQ(read.order[0], "same0.sav @" + std::to_string(T));
        for (int i = 0; i < 300; ++i) {
            EXPECT_EQ(read.order[1 + i],
                      "a" + std::to_string(i) + ".sav @" + std::to_string(minute(i)));
        }
        // The 300 "b" copies and 39 of the 40 "same" copies: 640 - 301.
        EXPECT_EQ(read.dropped, 339u);
    }
}

// The caller's storage: a full one refuses without a change; copied into a
// larger one, the history goes on.
TEST(History, FullStorageRefusesAndGrowsByCopying)
{
    // The figures of `start` and `won_twice` from the rows, so the step between them is a change.
    const std::vector<unsigned char> first = bytes_of(image_of({10, 6, 4, 1510, 6, 1490, 0}));
    const std::vector<unsigned char> second = bytes_of(image_of({12, 8, 6, 1532, 6, 1490, 0}));
    const std::string name = "Rating-20240301T000000Z.sav";
    const std::string other = "b.sav";
    // The source only points at the name and the bytes, so both have to live until the offer
    // returns. A temporary vector written in the same call expression does.
    const auto source = [](const std::string& file, const std::vector<unsigned char>& bytes,
                           std::int64_t time) {
        return SnapshotSource{reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                              time, bytes.data(), bytes.size()};
    };

    // One entry and 29 bytes for names: the first name takes 27, leaving 2 for a second name of 5.
    // Both stores are short, so they can be enlarged one at a time and each refusal seen alone.
    std::vector<HistoryEntry> entries(1);
    std::vector<unsigned char> names(name.size() + 2);
    History history = make_history(entries.data(), entries.size(), names.data(), names.size());
    // The file time is 0 here, yet the entry is later expected at T: the name decides.
    EXPECT_EQ(offer_snapshot(history, source(name, first, 0)).outcome, SnapshotOutcome::taken);
    const SnapshotOffered refused = offer_snapshot(history, source(other, second, T + 5));
    EXPECT_EQ(refused.outcome, SnapshotOutcome::no_room);
    // The time is worked out and reported even when there is no room.
    EXPECT_EQ(refused.time, T + 5);
    EXPECT_EQ(history.count, 1u);
    EXPECT_EQ(history.names_used, name.size());
    // A refused copy does not use up a number, so the caller can enlarge the storage and offer the
    // same copy again under the number it would have had.
    EXPECT_EQ(history.offered, 1u);
    // An invalid copy needs no room.
    EXPECT_EQ(offer_snapshot(history, source(other, {1, 2, 3}, T)).outcome,
              SnapshotOutcome::invalid);
    // Unlike a refusal for lack of room, an invalid copy is counted: it takes number 1, and the
    // next copy taken gets number 2.
    EXPECT_EQ(history.offered, 2u);

    // To grow, the caller copies the old contents and replaces the pointer and the capacity;
    // `count`, `names_used` and `offered` stay as they are. Replacing the pointer without copying
    // would lose the snapshots already taken.
    std::vector<HistoryEntry> more(4);
    std::copy(entries.begin(), entries.end(), more.begin());
    history.entries = more.data();
    history.capacity = more.size();
    // Room for entries now, not yet for the name.
    EXPECT_EQ(offer_snapshot(history, source(other, second, T + 5)).outcome,
              SnapshotOutcome::no_room);
    // The bytes go to the same positions in the larger store, so the first entry still finds its
    // name there. The three names need 27 + 5 + 5 = 37 of the 64 bytes.
    std::vector<unsigned char> more_names(64);
    std::copy(names.begin(), names.end(), more_names.begin());
    history.names = more_names.data();
    history.names_capacity = more_names.size();
    EXPECT_EQ(offer_snapshot(history, source(other, second, T + 5)).outcome,
              SnapshotOutcome::taken);
    // The same first 1396 bytes with other bytes after them: one snapshot.
    std::vector<unsigned char> longer = first;
    // The extra byte lies past the image, so this copy equals `first` and its later time gets it
    // dropped. That is the 1 returned by `order_history` below.
    longer.push_back(9);
    EXPECT_EQ(offer_snapshot(history, source(other, longer, T + 9)).outcome,
              SnapshotOutcome::taken);

    EXPECT_EQ(order_history(history), 1u);
    ASSERT_EQ(history.count, 2u);
    EXPECT_EQ(history.entries[0].time, T);
    EXPECT_EQ(history.entries[0].time_from_name, 1u);
    // `source` is the number of the offer, not the place after ordering: 0 for the first copy, and
    // 2 for the second because the invalid one took 1. A caller can use it to find its own file
    // again.
    EXPECT_EQ(history.entries[0].source, 0u);
    const SnapshotName kept = snapshot_name(history, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.bytes), kept.length), name);
    EXPECT_EQ(history.entries[1].source, 2u);
    EXPECT_EQ(history.entries[1].time_from_name, 0u);
    const SnapshotName next = snapshot_name(history, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(next.bytes), next.length), other);
    EXPECT_EQ(snapshot_step(history, 1).kind, StepKind::change);
}

// The words kept in place of the image give its figures exactly, and a step
// is the difference of its neighbours' figures.
TEST(History, KeptWordsGiveTheImagesFiguresAndSteps)
{
    // A fixed seed gives the same rounds on each run, so a failing round number can be reproduced.
    // It must not be 0, because the shifts and XORs below would keep it at 0.
    std::uint32_t random = 20240301;
    const auto next = [&random] {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        // About one value in four is any 32-bit number, negative ones included; the others lie
        // from -19 to 3979. This mixes extreme figures with ordinary ones.
        return random % 4 == 0 ? static_cast<std::int32_t>(random)
                               : static_cast<std::int32_t>(random % 4000) - 20;
    };
    // The first round is compared with a default image, each later one with the image of the round
    // before.
    RatingImage before = default_rating_image();
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        RatingImage image = default_rating_image();
        image.header.total_battles = next();
        image.header.total_wins = next();
        image.header.total_losses = next();
        image.header.total_draws = next();
        image.header.total_disconnects = next();
        for (CharacterRecord& record : image.characters) {
            record.rating = next();
            record.battles = next();
            record.wins = next();
            record.draws = next();
            record.losses = next();
            record.extra[3] = next();
        }
        // With so many independent random counts, at least one falls in practically every even
        // round. These odd rounds are what brings the "change" branch below into use.
        if (round % 2 == 1) {
            // Play: every count of the image before, each risen by 0 ... 3
            // (one fallen in every eighth round), the ratings anything.
            const auto rise = [&random](std::int32_t was) {
                // Two bits from the middle of the state give 0 to 3. The state then moves on by an
                // unsigned multiply and add, where wrapping is well defined.
                const std::int32_t by = static_cast<std::int32_t>(random >> 7 & 3);
                random = random * 1103515245u + 12345u;
                // A count within 3 of the largest value stays as it is, since adding to it could
                // overflow a signed integer.
                return was <= 2147483647 - 3 ? was + by : was;
            };
            RatingHeader& header = image.header;
            const RatingHeader& then = before.header;
            header.total_battles = rise(then.total_battles);
            header.total_wins = rise(then.total_wins);
            header.total_losses = rise(then.total_losses);
            header.total_draws = rise(then.total_draws);
            header.total_disconnects = rise(then.total_disconnects);
            // Slots the report does not show rise too, though only the shown ones are looked at
            // when the expected fall is worked out.
            for (std::size_t k = 0; k < ROSTER_SIZE; ++k) {
                CharacterRecord& record = image.characters[k];
                const CharacterRecord& was = before.characters[k];
                record.battles = rise(was.battles);
                record.wins = rise(was.wins);
                record.draws = rise(was.draws);
                record.losses = rise(was.losses);
            }
            // Taken from the shown slots, because a fall in a hidden one does not count. Only the
            // draws of one slot go down, which shows that a single count is enough for a restart
            // even as the totals rise.
            const std::size_t slot = SHOWN_SLOTS[round % SHOWN_SLOT_COUNT];
            // Rounds 7, 15, 23 and so on are odd, so they do reach this branch. The bound keeps
            // the subtraction from overflowing.
            if (round % 8 == 7 && before.characters[slot].draws > -2147483647) {
                image.characters[slot].draws = before.characters[slot].draws - 1;
            }
        }
        // One side goes through the kept words, the other straight from the image; a figure lost
        // or narrowed in the words would show here.
        const RecordFigures figures = snapshot_words_figures(snapshot_words(image));
        const RecordFigures expected = record_figures(image);
        EXPECT_TRUE(same_figures(figures, expected));

        const RecordFigures earlier = record_figures(before);
        const SnapshotStep step = step_between(earlier, expected);
        // A restore is a restart whatever the counts.
        EXPECT_EQ(step_between(earlier, expected, true).kind, StepKind::restart);
        // Any count fallen, spelled from the two images' own words.
        const RatingHeader& now_header = image.header;
        const RatingHeader& then_header = before.header;
        // Worked out without the figures under test. Ratings are left out on purpose: they may
        // fall in ordinary play and do not make a restart.
        bool fell = now_header.total_battles < then_header.total_battles ||
                    now_header.total_wins < then_header.total_wins ||
                    now_header.total_losses < then_header.total_losses ||
                    now_header.total_draws < then_header.total_draws ||
                    now_header.total_disconnects < then_header.total_disconnects;
        for (const std::size_t k : SHOWN_SLOTS) {
            const CharacterRecord& a = image.characters[k];
            const CharacterRecord& b = before.characters[k];
            fell = fell || a.battles < b.battles || a.wins < b.wins || a.losses < b.losses ||
                   a.draws < b.draws;
        }
        EXPECT_EQ(counts_fell(earlier, expected), fell);
        if (fell) {
            // A restart carries no figures at all, so a reader cannot take a difference across it
            // for play.
            EXPECT_EQ(step.kind, StepKind::restart);
            EXPECT_EQ(step.played_count, 0u);
            EXPECT_FALSE(any_change(step.change));
        } else {
            EXPECT_EQ(step.kind, StepKind::change);
            // The change spelled from the two images' own numbers.
            const auto minus = [](std::int32_t after, std::int32_t was) {
                // Widened before subtracting, as two 32-bit values can lie up to 4294967295 apart.
                return std::int64_t{after} - std::int64_t{was};
            };
            const RatingHeader& now = image.header;
            const RatingHeader& then = before.header;
            RecordFigures change{};
            // The average has its own wide type and may itself lie outside 32 bits, so its
            // difference needs `wide_difference` instead of `minus`.
            change.overall = {minus(now.total_battles, then.total_battles),
                              minus(now.total_wins, then.total_wins),
                              minus(now.total_losses, then.total_losses),
                              minus(now.total_draws, then.total_draws),
                              minus(now.total_disconnects, then.total_disconnects),
                              wide_difference(average_rating(image), average_rating(before))};
            for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
                const CharacterRecord& a = image.characters[SHOWN_SLOTS[i]];
                const CharacterRecord& b = before.characters[SHOWN_SLOTS[i]];
                // The fifth figure, which holds the disconnects in the totals, is expected as 0
                // for a slot.
                change.slots[i] = {minus(a.battles, b.battles),
                                   minus(a.wins, b.wins),
                                   minus(a.losses, b.losses),
                                   minus(a.draws, b.draws),
                                   0,
                                   to_wide_integer(minus(a.rating, b.rating))};
            }
            EXPECT_TRUE(same_figures(step.change, change));
            // The played list must hold exactly the shown slots whose battles rose, in report
            // order and without gaps. A slot whose rating alone moved is not in it.
            std::size_t played = 0;
            for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
                if (change.slots[i].battles > 0) {
                    // Ends the test before the list is read past its count.
                    ASSERT_LT(played, step.played_count);
                    EXPECT_EQ(step.played[played].shown, i);
                    EXPECT_TRUE(
                        same_wide(step.played[played].rating_change, change.slots[i].rating));
                    ++played;
                }
            }
            // Catches entries left over at the end of the list, which the loop above would not
            // see.
            EXPECT_EQ(played, step.played_count);
        }
        // Copied only now, because the comparisons above still need the earlier image.
        before = image;
    }
}

// One flipped bit anywhere in an image gives another key, and every such
// key differs from every other: the file's own 8-bit check value or the
// byte sum could not do that.
TEST(History, EveryBitOfTheImageReachesTheKey)
{
    const RatingImage image = image_of({10, 6, 4, 1510, 6, 1490, 0});
    std::vector<unsigned char> bytes = bytes_of(image);
    std::vector<std::uint64_t> keys = {snapshot_key(bytes.data())};
    // The same image built a second time in another buffer gives the same key, so the key depends
    // on the bytes and not on where they lie.
    EXPECT_EQ(snapshot_key(bytes_of(image).data()), keys[0]);
    // An image of 1396 bytes gives 11168 flips, and with the untouched image 11169 keys to
    // compare.
    for (std::size_t bit = 0; bit < RATING_IMAGE_SIZE * 8; ++bit) {
        bytes[bit / 8] ^= static_cast<unsigned char>(1u << bit % 8);
        keys.push_back(snapshot_key(bytes.data()));
        // The same XOR again restores the bit, so each key differs from the starting image by one
        // bit and changes do not pile up.
        bytes[bit / 8] ^= static_cast<unsigned char>(1u << bit % 8);
    }
    // Once sorted, equal keys stand side by side, so one pass over neighbours finds any pair that
    // matches.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

// A skipped copy's reason: the check's for invalid bytes, the history's own
// for a time no history holds; nothing for a copy taken.
TEST(History, SkippedCopiesSayWhy)
{
    SnapshotOffered offered{};
    offered.outcome = SnapshotOutcome::time_out_of_range;
    char line[CHECK_LINE_SIZE];
    EXPECT_STREQ(skip_reason_code(offered), "time_out_of_range");
    // The returned length does not count the terminating zero, as the comparison with `strlen`
    // shows.
    EXPECT_EQ(write_skip_line(offered, Language::english, line, sizeof line),
              std::strlen("the file's time is outside the years 1970 to 9999"));
    EXPECT_STREQ(line, "the file's time is outside the years 1970 to 9999");
    write_skip_line(offered, Language::japanese, line, sizeof line);
    EXPECT_STREQ(line, "ファイルの時刻が1970年から9999年の範囲外");
    // Cut before a character that does not fit: "ファ" is 6 bytes.
    EXPECT_EQ(write_skip_line(offered, Language::japanese, line, 8), 6u);
    // Size 8 leaves 7 bytes before the terminator. These characters take 3 bytes each in UTF-8, so
    // two fit and the seventh byte stays unused; half a character is not written.
    EXPECT_STREQ(line, "ファ");

    offered.outcome = SnapshotOutcome::invalid;
    // For invalid bytes both the code and the sentence come from the check result, so its fields
    // have to be filled in along with the outcome.
    offered.check = {RatingCheckReason::short_file, 1000, 1396};
    EXPECT_STREQ(skip_reason_code(offered), "short_file");
    write_skip_line(offered, Language::english, line, sizeof line);
    char check[CHECK_LINE_SIZE];
    write_check_line(offered.check, Language::english, check, sizeof check);
    // Compared with the check's own line instead of fixed text, so a new wording there needs no
    // change here.
    EXPECT_STREQ(line, check);

    offered.outcome = SnapshotOutcome::taken;
    offered.check = {};
    EXPECT_STREQ(skip_reason_code(offered), "");
    // A length of 0 still has to end the text: `line` holds the previous message until this call
    // and must read as empty after it.
    EXPECT_EQ(write_skip_line(offered, Language::english, line, sizeof line), 0u);
    EXPECT_STREQ(line, "");
}

// A snapshot's image gives the report of the file it was taken from,
// though the words hold less than the file: odd, wide and extreme figures
// (the average past 32 bits), a hidden slot played, an extra word set.
TEST(History, KeptWordsGiveTheFilesReport)
{
    RatingImage odd = default_rating_image();
    odd.header = {1396, 9, 2147483647, -3, 12, 0, -1};
    // The lowest 32-bit value is written as -2147483647 - 1 because 2147483648 does not fit the
    // type before the minus is applied.
    const std::int32_t records[][5] = {{-5, 2147483647, 2147483647, -3, 7},
                                       {12000, 10000, 20000, 0, -1},
                                       {2147483647, 1, 0, 0, 0},
                                       {-2147483647 - 1, -40, 0, 0, 0}};
    for (std::size_t k = 0; k < ROSTER_SIZE; ++k) {
        // The four records repeat over the roster, so several slots get the same extreme figures.
        const std::int32_t* words = records[k % 4];
        odd.characters[k] = {words[0], words[1], words[2], words[3], words[4], {}};
        // Sets one word of `extra` per slot, at a place that moves with the slot, on top of the
        // zeros from the line before. The report must come out the same whether or not the words
        // keep it.
        odd.characters[k].extra[k % 12] = 77;
    }
    RatingImage played = default_rating_image();
    played.characters[10] = {1900, 40, 40, 0, 0, {}};
    played.characters[3] = {1632, 48, 29, 2, 17, {}};
    // The total is the sum of the two played slots, 40 + 48, so the hidden slot's battles are part
    // of it.
    played.header.total_battles = 88;
    for (const RatingImage& image : {odd, played, default_rating_image()}) {
        // The reports are compared and not the image bytes, since an image rebuilt from the words
        // need not match the original in what the report does not show.
        EXPECT_EQ(report_text(snapshot_words_image(snapshot_words(image))), report_text(image));
    }
}

/*
 * Checks the highest rating a history reached, for the average and for each shown slot, together
 * with the earliest snapshot that held it. Each row's snapshots are read into a set, history_peaks
 * works on that set's history, and peak_text turns each peak into short text to compare. Only the
 * first and last shown slots ever play.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/peaks.h"
#include "tests/support/snapshot_sets.h"
#include "tests/support/wide_digits.h"

namespace {

// "RATING@INDEX", or "-" when not held.
std::string peak_text(const Peak& peak, const History& history)
{
    // Must come before the index is used: an empty history has no entry to look up.
    if (!peak.held) {
        return "-";
    }
    // Checked here so that every held peak turned into text also has its time matched to the
    // snapshot it points at.
    EXPECT_EQ(peak.time, history.entries[peak.index].time);
    return digits(peak.rating) + "@" + std::to_string(peak.index);
}

// Slot 0 and the last slot with their battles and ratings: the average is
// slot 0's, the last slot not being averaged.
Snap at(std::int64_t minute, std::int32_t first_battles, std::int32_t first_rating,
        std::int32_t last_battles, std::int32_t last_rating)
{
    // Minutes are multiplied by 60, and the total battles are the sum of both slots: at(1, 2,
    // 1530, 1, 1400) gives time 60 and 3 battles.
    return {minute * 60,
            first_battles + last_battles,
            0,
            0,
            0,
            first_battles,
            first_rating,
            last_battles,
            last_rating};
}

} // namespace

// A rating counts only in a snapshot where its owner has battles, a later equal rating does not
// replace the first, and a restart does not clear an earlier peak. In the reset row, 1500 at index
// 1 beats 1498 but comes with 0 battles, so the peak stays 1498@0.
TEST(Peaks, HighestRatingAndTheFirstSnapshotHoldingIt)
{
    struct Row {
        const char* what;
        std::vector<Snap> snaps;
        std::string average;
        std::string first; // shown slot 0
        std::string last;  // the last shown slot
    };
    const Row rows[] = {
        {"no snapshot", {}, "-", "-", "-"},
        {"rises and falls",
         {at(0, 1, 1500, 1, 1400), at(1, 2, 1530, 1, 1400), at(2, 3, 1510, 2, 1420)},
         "1530@1",
         "1530@1",
         "1420@2"},
        {"equal peaks: the first",
         {at(0, 1, 1500, 1, 1500), at(1, 2, 1520, 1, 1500), at(2, 3, 1510, 1, 1500),
          at(3, 4, 1520, 1, 1500)},
         "1520@1",
         "1520@1",
         "1500@0"},
        {"a slot never played has none",
         {at(0, 1, 1500, 0, 1700), at(1, 2, 1490, 0, 1800)},
         "1500@0",
         "1500@0",
         "-"},
        {"a slot's rating before it played is no peak",
         {at(0, 1, 1500, 0, 1700), at(1, 2, 1490, 1, 1650), at(2, 3, 1480, 2, 1660)},
         "1500@0",
         "1500@0",
         "1660@2"},
        {"a fresh file is no peak",
         {at(0, 0, 1500, 0, 1500), at(1, 0, 1500, 0, 1500)},
         "-",
         "-",
         "-"},
        {"a player who only lost peaks at the first loss",
         {at(0, 0, 1500, 0, 1500), at(1, 1, 1490, 0, 1500), at(2, 2, 1480, 0, 1500)},
         "1490@1",
         "1490@1",
         "-"},
        {"a reset's 1500 after real play is no peak",
         {at(0, 2, 1498, 0, 1500), at(1, 0, 1500, 0, 1500), at(2, 1, 1490, 0, 1500)},
         "1498@0",
         "1498@0",
         "-"},
        {"a peak before a restart stands",
         {at(0, 5, 1600, 1, 1500), at(1, 1, 1500, 0, 1500), at(2, 2, 1510, 0, 1500)},
         "1600@0",
         "1600@0",
         "1500@0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new set for each row keeps one row's snapshots out of the next row's history.
        SnapshotSet set;
        read_set(set, row.snaps);
        // The peaks hold indexes into this history, so peak_text has to be given the same one.
        const Peaks peaks = history_peaks(set.history);
        EXPECT_EQ(peak_text(peaks.average, set.history), row.average);
        EXPECT_EQ(peak_text(peaks.slots[0], set.history), row.first);
        EXPECT_EQ(peak_text(peaks.slots[SHOWN_SLOT_COUNT - 1], set.history), row.last);
        for (std::size_t k = 1; k + 1 < SHOWN_SLOT_COUNT; ++k) {
            EXPECT_FALSE(peaks.slots[k].held); // never played
        }
    }
}

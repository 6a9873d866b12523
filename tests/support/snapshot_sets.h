// Snapshot sets for the tests of the rules over a history: each snapshot
// written as its totals and two shown slots (the first and the last in
// report order), read into an ordered History that owns its storage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"
#include "report/history.h"

struct Snap {
    std::int64_t time; // seconds after 2024-03-01T00:00:00Z
    std::int32_t wins;
    std::int32_t losses;
    std::int32_t draws;
    std::int32_t disconnects;
    std::int32_t first_battles; // shown slot 0
    std::int32_t first_rating;
    std::int32_t last_battles; // shown slot 10 (roster slot 11)
    std::int32_t last_rating;
    std::int32_t no_result = 0; // battles beyond the four results
    std::int32_t aux = 0;       // a word nothing shows: other bytes, same figures
};

inline constexpr std::int64_t SET_BASE_TIME = 1709251200;

struct SnapshotSet {
    std::vector<HistoryEntry> entries;
    std::vector<unsigned char> names;
    History history{};
};

inline RatingImage snap_image(const Snap& snap)
{
    RatingImage image = default_rating_image();
    image.header.header_aux = snap.aux;
    image.header.total_battles =
        snap.wins + snap.losses + snap.draws + snap.disconnects + snap.no_result;
    image.header.total_wins = snap.wins;
    image.header.total_losses = snap.losses;
    image.header.total_draws = snap.draws;
    image.header.total_disconnects = snap.disconnects;
    image.characters[0].battles = snap.first_battles;
    image.characters[0].rating = snap.first_rating;
    image.characters[11].battles = snap.last_battles;
    image.characters[11].rating = snap.last_rating;
    return sealed(image);
}

// The set as a history: every snapshot's bytes differ, so none is dropped.
inline void read_set(SnapshotSet& set, const std::vector<Snap>& snaps)
{
    set.entries.resize(snaps.size());
    set.names.resize(snaps.size() * 16);
    set.history =
        make_history(set.entries.data(), set.entries.size(), set.names.data(), set.names.size());
    for (std::size_t i = 0; i < snaps.size(); ++i) {
        const std::vector<unsigned char> bytes = bytes_of(snap_image(snaps[i]));
        const std::string name = "copy" + std::to_string(i) + ".sav";
        const SnapshotSource source = {reinterpret_cast<const unsigned char*>(name.data()),
                                       name.size(), SET_BASE_TIME + snaps[i].time, bytes.data(),
                                       bytes.size()};
        offer_snapshot(set.history, source);
    }
    order_history(set.history);
}

// The record over time: a set of copies of the rating file, each with a
// time, read as a history of snapshots in one order, with what changed from
// each to the next. Every face (the report tool, the page) reads its copies
// through this, so all give the same snapshots in the same order.
//
// The caller gives all storage: an array of entries and a byte pool for the
// names. Nothing is allocated. An entry keeps the figures' source words,
// not the 1396-byte image (sizeof(HistoryEntry) bytes per copy, plus its
// name), so 100,000 snapshots take about 30 MB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rating/rating_check.h"
#include "rating/rating_image.h"
#include "report/record_counts.h"
#include "report/roster.h"
#include "report/wide_integer.h"

// One copy as its face found it.
struct SnapshotSource {
    const unsigned char* name; // the file's name without its folder: any bytes
    std::size_t name_length;
    std::int64_t file_time;     // modification time, whole seconds since 1970 UTC, rounded down
    const unsigned char* bytes; // the file's first bytes
    std::size_t count;          // bytes there: the file's size, or 1396 when it has more
};

// The key of one image: the same first 1396 bytes give the same key, and
// different ones a different key but for chance (64 bits, well mixed: the
// file's own check value and byte sum keep too little to tell copies apart).
// Reads bytes[0 ... 1395].
std::uint64_t snapshot_key(const unsigned char* bytes);

// The words of an image the figures are made from, as the image holds them:
// the header's five totals and, for each shown slot in report order, the
// first five words of its record. Everything the report shows, in 240 bytes.
struct SnapshotWords {
    std::int32_t totals[5]; // RatingHeader: battles, wins, losses, draws, disconnects
    std::int32_t slots[SHOWN_SLOT_COUNT]
                      [5]; // CharacterRecord: rating, battles, wins, draws, losses
};

// One copy taken into the history. Plain bytes without addresses: storage
// may be copied elsewhere whole (to grow it) and the history pointed at the
// copy.
struct HistoryEntry {
    std::int64_t time;         // from the kept name, else the file time
    std::uint64_t key;         // snapshot_key of the bytes
    std::uint32_t name_offset; // the name's bytes in the pool
    std::uint32_t name_length;
    std::uint32_t source;         // the number of copies offered before this one
    std::uint16_t time_from_name; // 1 when the time is the kept name's, else 0
    std::uint16_t restore;        // 1 when its step is a restore (see order_history), else 0
    SnapshotWords words;
};

// The same size on every target (wasm32, i686, x86-64), which the storage
// figures above are worked from; no face reads an entry's bytes itself.
static_assert(sizeof(SnapshotWords) == 240);
static_assert(sizeof(HistoryEntry) == 272);

struct History {
    HistoryEntry* entries; // entries[0 ... count - 1] are in use
    std::size_t capacity;
    std::size_t count;
    unsigned char* names;       // names[0 ... names_used - 1] are in use
    std::size_t names_capacity; // at most 2^32 - 1 bytes are used
    std::size_t names_used;
    std::uint32_t offered; // copies offered so far, taken or not
};

// An empty history over the caller's storage. One entry per copy offered and
// the sum of their names' lengths are always enough.
History make_history(HistoryEntry* entries, std::size_t capacity, unsigned char* names,
                     std::size_t names_capacity);

enum class SnapshotOutcome : unsigned char {
    taken,             // a snapshot, or another copy of one
    invalid,           // the bytes are not a valid rating file: see `check`
    time_out_of_range, // not kept-named, and the file time is outside the years 1970 ... 9999
    no_room,           // the entries or the name pool are full: nothing changed
};

struct SnapshotOffered {
    SnapshotOutcome outcome;
    RatingCheck check;   // the bytes' check; reason valid unless invalid
    std::int64_t time;   // the time the copy has (or would have had)
    bool time_from_name; // the name is a kept name and gave the time
};

// Offers one copy. A valid one is taken (its name copied into the pool);
// the bytes are checked first, then the time. `offered` counts every call
// but a no_room one, which leaves the history as it was: give more storage
// (copy the used parts over) and offer the copy again. After a copy is
// taken the history is unordered until order_history.
SnapshotOffered offer_snapshot(History& history, const SnapshotSource& source);

// Puts the taken copies in the history's order and keeps the snapshots,
// step by step, by one rule for the history and a watch (a watch's step is
// the last step of its kept copies and the state it saw):
// - A copy with the bytes of the snapshot just before it is the same
//   state: no step, dropped.
// - A step to a copy under a kept name (a state a watch saw, in the order it
//   saw it) with the bytes of an earlier snapshot is a restore (a backup put
//   back; its step a restart), unless an earlier step had exactly the bytes
//   of this one's two snapshots: then it is what that step was (the same
//   match played again after a restore).
// - A copy under any other name (a player's own backup, whose time may be a
//   copy's) with the bytes of an earlier snapshot is a restore when the
//   snapshot just before it has fewer total battles (the file reset, then a
//   backup put back); otherwise it is an old state that merely carries a
//   later time, dropped.
// Whatever the name, a step in which a count fell is a restart
// (step_between). Returns the number of copies dropped; afterwards
// entries[0 ... count - 1] are the snapshots.
// The order is by time; within one time the kept names first, by their
// number (compare_file_names), then the copies without one by total
// battles (the header's, signed), then file name (compare_file_names),
// then key, then the order offered: the same for any order the copies are
// offered in, but for copies equal in all of these. May be called again
// after more copies are offered (a copy dropped before stays dropped); a
// copy offered after all the others in the order leaves the steps before
// it as they were.
std::size_t order_history(History& history);

struct SnapshotName {
    const unsigned char* bytes;
    std::size_t length;
};

// The name of entries[index] in the pool, as offered.
SnapshotName snapshot_name(const History& history, std::size_t index);

// The figures of entries[index]: record_figures of its image, the same
// values field for field.
RecordFigures snapshot_figures(const History& history, std::size_t index);
RecordFigures snapshot_words_figures(const SnapshotWords& words);

// An image whose report is the snapshot's: its words on the default image.
RatingImage snapshot_words_image(const SnapshotWords& words);

// The words of a valid image.
SnapshotWords snapshot_words(const RatingImage& image);

enum class StepKind : unsigned char {
    first,   // the first snapshot: nothing before it
    change,  // the change since the one before (it may be all zeros: other bytes, same figures)
    restart, // a count fell (a fresh file), or a restore: not a change
};

// A shown slot whose battles rose between two snapshots: a character played.
struct PlayedSlot {
    std::size_t shown;         // index into SHOWN_SLOTS (report order)
    std::size_t slot;          // the roster slot, SHOWN_SLOTS[shown]
    WideInteger rating_change; // its rating after minus before
};

struct SnapshotStep {
    StepKind kind;
    RecordFigures change; // after - before (figures_difference) for a change; all zero otherwise
    std::size_t played_count; // played[0 ... played_count - 1], in report order; 0 unless a change
    PlayedSlot played[SHOWN_SLOT_COUNT];
};

// Whether any count fell from `before` to `after`: a total (battles, wins,
// losses, draws, disconnections) or a shown slot's battles, wins, losses or
// draws. No play lowers one.
bool counts_fell(const RecordFigures& before, const RecordFigures& after);

// From the snapshot with figures `before` to the one with `after`: a
// restart when a count fell, or when the history's order calls `after` a
// `restore`; else a change. The one rule for every step.
SnapshotStep step_between(const RecordFigures& before, const RecordFigures& after, bool restore);
SnapshotStep step_between(const RecordFigures& before, const RecordFigures& after);

// The step to entries[index] from entries[index - 1]; kind first for index 0.
// Meaningful once the history is ordered.
SnapshotStep snapshot_step(const History& history, std::size_t index);

// The rows the module fills and the page reads, the state its exports
// share, and the helpers that fill the rows. The rows' layouts are the
// page's too: it reads every offset from row_layout() (module_rows.cpp),
// never its own copy of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rating/load_rating_image.h"
#include "rating/rating_check.h"
#include "report/change_list.h"
#include "report/check_line.h"
#include "report/evening_words.h"
#include "report/figure_text.h"
#include "report/history.h"
#include "report/history_csv.h"
#include "report/language.h"
#include "report/record_counts.h"
#include "report/roster.h"
#include "report/session_row.h"

// The file shown and a file followed, checked before it is taken.
inline constexpr std::size_t FILE_COUNT = 2;

// A number as the page reads it: any count, rating or change, as a signed
// 128-bit two's-complement integer, low word first (a BigInt in the page).
// A WideInteger's magnitude stays far below 2^127 here.
struct PageNumber {
    std::uint64_t low;
    std::uint64_t high;
};

// One RecordCounts, its fields in CountField order (a slot's disconnections
// 0).
struct PageCounts {
    PageNumber fields[COUNT_FIELD_COUNT];
};

// A RecordCounts' changes as the core writes them, with their signs ("+3",
// "0", "-2"), its fields in CountField order, each NUL-terminated.
struct PageChange {
    char fields[COUNT_FIELD_COUNT][NUMBER_TEXT_SIZE];
};

// A snapshot's whole row at row() (or a file's, with the step "first", no
// change, time 0 and no source), filled by snapshot_row() or file_row().
struct SnapshotRow {
    PageCounts overall;                     // the whole record, its rating the average
    PageNumber ratings[SHOWN_SLOT_COUNT];   // each shown slot's rating, in report order
    std::int64_t time;                      // whole seconds since 1970 UTC
    std::uint32_t changed;                  // 1 when a shown figure changed since the one before
    std::uint32_t source;                   // the copy: the number offered before it
    std::uint32_t played_count;             // the characters played since the one before
    char step[12];                          // "first", "change", "restart"
    std::uint8_t played[16];                // played k: its index among the shown slots
    char win_rate[NUMBER_TEXT_SIZE];        // as the report shows it, without "%"
    char win_rate_change[NUMBER_TEXT_SIZE]; // since the one before, with its sign ("+1.25", "0")
    char time_text[24];                     // as the CSV writes it
    PageChange change; // since the snapshot before; all "0" unless step "change"
    char played_change[SHOWN_SLOT_COUNT][NUMBER_TEXT_SIZE]; // played k's rating change
    char change_list[FIGURE_LIST_SIZE]; // what a history row shows of the change, in the language
};
static_assert(sizeof SnapshotRow{}.played >= SHOWN_SLOT_COUNT);

// One shown slot of a record, at slots() + its size × i for shown slot i,
// filled by snapshot_slots() or file_slots().
struct SlotRow {
    PageCounts figures;
    char share[NUMBER_TEXT_SIZE]; // its share of all battles as shown, without "%"
    PageChange change;            // since the snapshot before; all "0" for a file
    std::uint32_t changed;        // 1 when a field changed
};

// The evening's figures beside the record, filled by history_evening(): the
// streak now, the longest win run with its first and last snapshot's times,
// and each row's peak (0 the average rating, 1 + i shown slot i).
struct PagePeak {
    std::int64_t time;             // the first snapshot that holds it
    std::uint32_t held;            // 0: never played
    std::uint32_t index;           // that snapshot's index
    char rating[NUMBER_TEXT_SIZE]; // in full digits
};

struct EveningRow {
    char streak[NUMBER_TEXT_SIZE]; // signed: "+3" wins, "-2" losses, "0"
    std::int64_t longest;          // the longest win run
    std::int64_t longest_start;    // the snapshot before its first step
    std::int64_t longest_end;      // its last step's snapshot
    PagePeak peaks[1 + SHOWN_SLOT_COUNT];
};

// One session that played, filled by session_next(): its start and end,
// every figure's text in the session row's order (session_column), the
// rating points with their sign, and the characters played.
struct SessionRow {
    std::int64_t start;
    std::int64_t end;
    char start_text[24]; // as the CSV writes it
    char figures[SESSION_FIGURE_COUNT][NUMBER_TEXT_SIZE];
    char characters[EVENING_TEXT_SIZE];
};

struct LoadedFile {
    unsigned char bytes[RATING_IMAGE_SIZE]; // the file's first bytes, copied in by the page
    RatingCheck check;
    RatingImage image; // the file's image when valid, the default image otherwise
};

// The state the exports share, defined (zero, as the loader leaves it) in
// module_rows.cpp; these are only its declarations, which clang-tidy takes
// for definitions.
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
extern LoadedFile files[FILE_COUNT];
extern History history;
extern SnapshotRow row;
extern SlotRow slots[SHOWN_SLOT_COUNT];
// One line (a check's, a skip's) and one piece of a CSV, as the page reads
// them last.
extern char line[CHECK_LINE_SIZE];
extern char csv_piece[1 << 16];
// NOLINTEND(bugprone-dynamic-static-initializers)

LoadedFile& file(std::size_t which);
Language language_of(unsigned language);

// Copies a NUL-terminated text into `out` of `capacity` bytes, cut to fit.
void copy_text(const char* text, char* out, std::size_t capacity);

// Appends `text` and its NUL at `at` in `list`, cut to fit; returns where
// the next one goes.
std::size_t add_code(const char* text, char* list, std::size_t capacity, std::size_t at);

// The row of a record with `figures`, a step from the one before and the
// time, its change list in `language`; a file's step is "first".
void fill_row(const RecordFigures& figures, const SnapshotStep& step, const RecordFigures& before,
              Language language);
void fill_slots(const RecordFigures& figures, const SnapshotStep& step);
SnapshotStep first_step();

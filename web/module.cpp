// What the page calls in the WebAssembly module: the core's validation,
// report, figures and changes over the bytes the page copies in, the
// history of many copies over storage the page gives, its CSV, and the
// words the page shows. The page reads back numbers, the addresses of
// NUL-terminated texts, and rows: a record's figures filled in one call
// into one of the two layouts below, which the page reads by their offsets.
#include <cstddef>
#include <cstdint>

#include "rating/load_rating_image.h"
#include "rating/rating_check.h"
#include "report/build_report.h"
#include "report/change_list.h"
#include "report/check_line.h"
#include "report/figure_text.h"
#include "report/folder_copy.h"
#include "report/history.h"
#include "report/history_csv.h"
#include "report/peaks.h"
#include "report/record_counts.h"
#include "report/record_runs.h"
#include "report/record_words.h"
#include "report/sessions.h"
#include "report/shown_figures.h"
#include "report/skip_line.h"
#include "report/utc_time.h"
#include "web/page_words.h"

#define EXPORT(name) extern "C" __attribute__((export_name(name)))

// Where the linker ends the module's own data and stack; the page grows the
// memory past it for the history's storage.
extern "C" unsigned char
    __heap_base; // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

// The file shown and the one before it that it is compared with.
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
static_assert(offsetof(SnapshotRow, ratings) == 96);
static_assert(offsetof(SnapshotRow, time) == 272);
static_assert(offsetof(SnapshotRow, changed) == 280);
static_assert(offsetof(SnapshotRow, source) == 284);
static_assert(offsetof(SnapshotRow, played_count) == 288);
static_assert(offsetof(SnapshotRow, step) == 292);
static_assert(offsetof(SnapshotRow, played) == 304);
static_assert(offsetof(SnapshotRow, win_rate) == 320);
static_assert(offsetof(SnapshotRow, win_rate_change) == 368);
static_assert(offsetof(SnapshotRow, time_text) == 416);
static_assert(offsetof(SnapshotRow, change) == 440);
static_assert(offsetof(SnapshotRow, played_change) == 728);
static_assert(offsetof(SnapshotRow, change_list) == 1256);
static_assert(sizeof(SnapshotRow) == 1768);
static_assert(sizeof SnapshotRow{}.played >= SHOWN_SLOT_COUNT);

// One shown slot of a record, at slots() + 440 × i for shown slot i,
// filled by snapshot_slots() or file_slots().
struct SlotRow {
    PageCounts figures;
    char share[NUMBER_TEXT_SIZE]; // its share of all battles as shown, without "%"
    PageChange change;            // since the snapshot before; all "0" for a file
    std::uint32_t changed;        // 1 when a field changed
};
static_assert(offsetof(SlotRow, share) == 96);
static_assert(offsetof(SlotRow, change) == 144);
static_assert(offsetof(SlotRow, changed) == 432);
static_assert(sizeof(SlotRow) == 440);

struct LoadedFile {
    unsigned char bytes[RATING_IMAGE_SIZE]; // the file's first bytes, copied in by the page
    RatingCheck check;
    RatingImage image; // the file's image when valid, the default image otherwise
};

LoadedFile files[FILE_COUNT];

History history;
SnapshotOffered offered; // what offering the latest copy gave
// The name of the copy offered next, copied in by the page: file names are
// far shorter anywhere.
unsigned char copy_name[4096];
HistoryCsvCursor csv_cursor;
char csv_piece[1 << 16];

// The report of one file: fourteen lines of well under 100 bytes each.
char report[2048];
std::size_t report_length;

// The last check line and the last peak asked for.
char line[CHECK_LINE_SIZE];
char number[NUMBER_TEXT_SIZE];

SnapshotRow row;
SlotRow slots[SHOWN_SLOT_COUNT];

// Every word as its code and its text, each NUL-terminated, then an empty
// code; each field's two codes (see field_codes); and the figures' shown
// order (see shown_codes).
char words[16384];
char field_code_list[256];
char shown_code_list[256];

// The names the page reads for a step's kind and an offer's outcome.
constexpr const char* STEP_NAMES[] = {"first", "change", "restart"};
constexpr const char* OUTCOME_NAMES[] = {"taken", "invalid", "time_out_of_range", "no_room"};
static_assert(static_cast<std::size_t>(StepKind::restart) + 1 ==
              sizeof STEP_NAMES / sizeof STEP_NAMES[0]);
static_assert(static_cast<std::size_t>(SnapshotOutcome::no_room) + 1 ==
              sizeof OUTCOME_NAMES / sizeof OUTCOME_NAMES[0]);

LoadedFile& file(std::size_t which)
{
    return files[which < FILE_COUNT ? which : 0];
}

// The history's storage: its entries from the first aligned byte past the
// module's own, then the names.
std::uintptr_t storage_start()
{
    const auto base = reinterpret_cast<std::uintptr_t>(&__heap_base);
    return (base + alignof(HistoryEntry) - 1) &
           ~static_cast<std::uintptr_t>(alignof(HistoryEntry) - 1);
}

void append_to_report(ReportPiece piece, void*)
{
    for (std::size_t i = 0; i < piece.length && report_length < sizeof report; ++i) {
        report[report_length++] = piece.text[i];
    }
}

PageNumber page_number(const WideInteger& value)
{
    PageNumber number{value.low, value.high};
    if (value.negative) {
        // Two's complement: the magnitude inverted, plus one.
        number = {~number.low + 1, ~number.high + (number.low == 0 ? 1 : 0)};
    }
    return number;
}

PageCounts page_counts(const RecordCounts& counts)
{
    PageCounts page{};
    for (std::size_t field = 0; field < COUNT_FIELD_COUNT; ++field) {
        page.fields[field] = page_number(count_field(counts, static_cast<CountField>(field)));
    }
    return page;
}

// Copies a NUL-terminated text into `out` of `capacity` bytes, cut to fit.
void copy_text(const char* text, char* out, std::size_t capacity)
{
    std::size_t length = 0;
    while (text[length] != '\0' && length + 1 < capacity) {
        out[length] = text[length];
        ++length;
    }
    out[length] = '\0';
}

PageChange page_change(const RecordCounts& counts)
{
    PageChange page{};
    for (std::size_t field = 0; field < COUNT_FIELD_COUNT; ++field) {
        write_signed_change(count_field(counts, static_cast<CountField>(field)),
                            page.fields[field]);
    }
    return page;
}

// Appends `text` and its NUL at `at` in `list`, cut to fit; returns where
// the next one goes.
std::size_t add_code(const char* text, char* list, std::size_t capacity, std::size_t at)
{
    copy_text(text, list + at, capacity - at);
    while (list[at] != '\0') {
        ++at;
    }
    return at + 1;
}

Language language_of(unsigned language)
{
    return language == 1 ? Language::japanese : Language::english;
}

RateOf win_rate_of(const RecordCounts& overall)
{
    return {overall.wins, overall.battles};
}

// The row of a record with `figures`, a step from the one before and the
// time, its change list in `language`; a file's step is "first".
void fill_row(const RecordFigures& figures, const SnapshotStep& step, const RecordFigures& before,
              Language language)
{
    row = {};
    row.overall = page_counts(figures.overall);
    row.change = page_change(step.change.overall);
    write_change_list(step.change.overall, CountsOf::whole_record, RecordView::history_row,
                      language, row.change_list, sizeof row.change_list);
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        row.ratings[i] = page_number(figures.slots[i].rating);
    }
    row.played_count = static_cast<std::uint32_t>(step.played_count);
    for (std::size_t k = 0; k < step.played_count; ++k) {
        row.played[k] = static_cast<std::uint8_t>(step.played[k].shown);
        write_signed_change(step.played[k].rating_change, row.played_change[k]);
    }
    row.changed = step.kind == StepKind::change && any_change(step.change) ? 1 : 0;
    copy_text(STEP_NAMES[static_cast<std::size_t>(step.kind)], row.step, sizeof row.step);
    const RecordCounts& overall = figures.overall;
    write_rate(Rate::win_rate, overall.wins, overall.battles, row.win_rate);
    if (step.kind == StepKind::change) {
        write_rate_change(Rate::win_rate, win_rate_of(before.overall), win_rate_of(overall),
                          row.win_rate_change);
    } else {
        copy_text("0", row.win_rate_change, sizeof row.win_rate_change);
    }
}

void fill_slots(const RecordFigures& figures, const SnapshotStep& step)
{
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        SlotRow& slot = slots[i];
        slot.figures = page_counts(figures.slots[i]);
        slot.change = page_change(step.change.slots[i]);
        slot.changed = counts_are_zero(step.change.slots[i]) ? 0 : 1;
        write_rate(Rate::share, figures.slots[i].battles, figures.overall.battles, slot.share);
    }
}

SnapshotStep first_step()
{
    SnapshotStep step{};
    step.kind = StepKind::first;
    return step;
}

// The figures of snapshot `index` and the step to it; `before` the figures
// of the one before it (its own figures for the first).
SnapshotStep snapshot_of(std::size_t index, RecordFigures& figures, RecordFigures& before)
{
    figures = snapshot_figures(history, index);
    if (index == 0) {
        before = figures;
        return first_step();
    }
    before = snapshot_figures(history, index - 1);
    return snapshot_step(history, index);
}

} // namespace

EXPORT("rating_image_size") std::size_t rating_image_size()
{
    return RATING_IMAGE_SIZE;
}

EXPORT("base_rating") std::int32_t base_rating()
{
    return BASE_RATING;
}

// Where the page copies the first min(size, 1396) bytes of file `which`
// (0 the file shown, 1 a file followed).
EXPORT("file_bytes") unsigned char* file_bytes(unsigned which)
{
    return file(which).bytes;
}

// Checks the `count` bytes copied in as the loader does and keeps the image
// it would show; returns the reason's code ("valid", "byte_sum_mismatch").
EXPORT("load_file") const char* load_file(unsigned which, std::size_t count)
{
    LoadedFile& loaded = file(which);
    if (count > RATING_IMAGE_SIZE) {
        count = RATING_IMAGE_SIZE;
    }
    loaded.check = check_rating_bytes(loaded.bytes, count);
    loaded.image = rating_image_after_check(loaded.bytes, loaded.check);
    return check_reason_code(loaded.check.reason);
}

// Makes file `which` snapshot `index` of the history, a valid file, for its
// report and its check.
EXPORT("snapshot_image") void snapshot_image(unsigned which, std::size_t index)
{
    LoadedFile& loaded = file(which);
    loaded.check = {};
    loaded.image = index < history.count ? snapshot_words_image(history.entries[index].words)
                                         : default_rating_image();
}

// The report of file `which` (code page 932, CR LF) at report_text(); returns
// its length.
EXPORT("build_report_text") std::size_t build_report_text(unsigned which)
{
    report_length = 0;
    build_report(file(which).image, append_to_report, nullptr);
    return report_length;
}

EXPORT("report_text") const char* report_text()
{
    return report;
}

// The record's fields in the one order of every row's figures and changes:
// for each, the code of the word that names it for the whole record, then
// for a shown slot ("" for the field a slot never holds), each
// NUL-terminated; the whole record's rating is its "average".
EXPORT("field_codes") const char* field_codes()
{
    constexpr CountsOf BOTH[] = {CountsOf::whole_record, CountsOf::slot};
    std::size_t at = 0;
    for (std::size_t field = 0; field < COUNT_FIELD_COUNT; ++field) {
        const auto which_field = static_cast<CountField>(field);
        for (const CountsOf counts : BOTH) {
            const char* code = holds_field(counts, which_field)
                                   ? record_word_code(count_field_word(which_field, counts))
                                   : "";
            at = add_code(code, field_code_list, sizeof field_code_list, at);
        }
    }
    return field_code_list;
}

// The whole record's figures, by the codes of the words that name them, in
// their shown order (the win rate before the average rating), each
// NUL-terminated, then an empty code.
EXPORT("shown_codes") const char* shown_codes()
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < SHOWN_FIGURE_COUNT; ++i) {
        const auto figure = static_cast<ShownFigure>(i);
        if (shows_figure(RecordView::whole_record, CountsOf::whole_record, figure)) {
            at = add_code(record_word_code(figure_word(figure, CountsOf::whole_record)),
                          shown_code_list, sizeof shown_code_list, at);
        }
    }
    add_code("", shown_code_list, sizeof shown_code_list, at);
    return shown_code_list;
}

// The code of the reason a copy that could not be read is passed over.
EXPORT("unreadable_code") const char* unreadable_code()
{
    return record_word_code(RecordWord::unreadable);
}

EXPORT("count_field_count") std::size_t count_field_count()
{
    return COUNT_FIELD_COUNT;
}

EXPORT("shown_slot_count") std::size_t shown_slot_count()
{
    return SHOWN_SLOT_COUNT;
}

// The roster slot (0-9, 11) of shown slot `index`, and its name (code page 932).
EXPORT("shown_slot") std::size_t shown_slot(std::size_t index)
{
    return index < SHOWN_SLOT_COUNT ? SHOWN_SLOTS[index] : 0;
}

EXPORT("slot_name") const char* slot_name(std::size_t index)
{
    return index < SHOWN_SLOT_COUNT ? ROSTER[SHOWN_SLOTS[index]].name : "";
}

// Where file_row() and snapshot_row() write a SnapshotRow, and
// file_slots() and snapshot_slots() the SlotRows.
EXPORT("row") const SnapshotRow* row_address()
{
    return &row;
}

EXPORT("slots") const SlotRow* slots_address()
{
    return slots;
}

// File `which`'s row and slots: its figures, with the step "first".
EXPORT("file_row") void file_row(unsigned which)
{
    const RecordFigures figures = record_figures(file(which).image);
    const SnapshotStep first = first_step();
    fill_row(figures, first, figures, Language::english);
    fill_slots(figures, first);
}

// Snapshot `index`'s row: its figures, time, copy and the step from the one
// before (what changed and the characters played, the change list in
// `language`).
EXPORT("snapshot_row") void snapshot_row(std::size_t index, unsigned language)
{
    if (index >= history.count) {
        row = {};
        return;
    }
    RecordFigures figures;
    RecordFigures before;
    const SnapshotStep step = snapshot_of(index, figures, before);
    fill_row(figures, step, before, language_of(language));
    const HistoryEntry& entry = history.entries[index];
    row.time = entry.time;
    row.source = entry.source;
    row.time_text[write_utc_time(entry.time, row.time_text, UTC_TIME_TEXT_LENGTH)] = '\0';
}

// Snapshot `index`'s slots, each with its change since the one before.
EXPORT("snapshot_slots") void snapshot_slots(std::size_t index)
{
    RecordFigures figures{};
    RecordFigures before{};
    const SnapshotStep step =
        index < history.count ? snapshot_of(index, figures, before) : first_step();
    fill_slots(figures, step);
}

// The paths below a chosen folder, `count` of them, each NUL-terminated in
// the `length` bytes at history_end(0, 0): after them, a byte for each, 1
// for a copy the history reads (is_folder_copy), else 0. The page grows the
// memory for both and chooses before it begins a history there.
EXPORT("folder_copies") void folder_copies(std::size_t count, std::size_t length)
{
    auto* paths =
        reinterpret_cast<unsigned char*>(storage_start()); // NOLINT(performance-no-int-to-ptr)
    unsigned char* copies = paths + length;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at < length; ++i) {
        std::size_t end = at;
        while (end < length && paths[end] != '\0') {
            ++end;
        }
        copies[i] = is_folder_copy(paths + at, end - at) ? 1 : 0;
        at = end + 1;
    }
}

// The end of the storage a history of `capacity` copies with `names` bytes
// of their names takes; the page grows the memory to hold it before
// history_begin().
EXPORT("history_end") std::size_t history_end(std::size_t capacity, std::size_t names)
{
    return storage_start() + capacity * sizeof(HistoryEntry) + names;
}

// An empty history in that storage.
EXPORT("history_begin") void history_begin(std::size_t capacity, std::size_t names)
{
    auto* entries =
        reinterpret_cast<HistoryEntry*>(storage_start()); // NOLINT(performance-no-int-to-ptr)
    history = make_history(entries, capacity, reinterpret_cast<unsigned char*>(entries + capacity),
                           names);
}

EXPORT("copy_name") unsigned char* copy_name_address()
{
    return copy_name;
}

// Offers the `count` bytes copied into file `which`, named by the first
// `name_length` bytes of copy_name(), with its file time in whole seconds;
// returns the outcome's name ("taken", "invalid", "time_out_of_range",
// "no_room"). The file's check becomes the copy's.
EXPORT("history_offer")
const char* history_offer(unsigned which, std::size_t count, std::size_t name_length,
                          std::int64_t file_time)
{
    LoadedFile& loaded = file(which);
    const SnapshotSource source{
        copy_name, name_length < sizeof copy_name ? name_length : sizeof copy_name, file_time,
        loaded.bytes, count < RATING_IMAGE_SIZE ? count : RATING_IMAGE_SIZE};
    offered = offer_snapshot(history, source);
    loaded.check = offered.check;
    return OUTCOME_NAMES[static_cast<std::size_t>(offered.outcome)];
}

// Why the copy offered last is not in the history: its code
// ("byte_sum_mismatch", "time_out_of_range") and its line in `language`.
EXPORT("skip_code") const char* skip_code()
{
    return skip_reason_code(offered);
}

EXPORT("skip_line") const char* skip_line(unsigned language)
{
    write_skip_line(offered, language_of(language), line, sizeof line);
    return line;
}

// Orders the history and keeps one copy of each image; returns the number
// of snapshots.
EXPORT("history_order") std::size_t history_order()
{
    order_history(history);
    return history.count;
}

// The history's CSV from its first byte: each call writes the next piece at
// csv_text() and returns its length, 0 at the end.
EXPORT("history_csv_begin") void history_csv_begin()
{
    csv_cursor = {};
}

EXPORT("history_csv_next") std::size_t history_csv_next()
{
    return write_history_csv(history, csv_cursor, csv_piece, sizeof csv_piece);
}

EXPORT("csv_text") const char* csv_text()
{
    return csv_piece;
}

// The evening's figures of the ordered history, by the tool's rules and its
// four-hour gap between sessions: the sessions as CSV (in pieces, into
// csv_text(), as the history's), the runs of wins and losses over the whole
// history and its peaks, worked out by history_evening() once it is ordered.
namespace {

SessionsCsvCursor sessions_cursor;
RunState runs;
Peaks peaks;

// The peak of row `row` (0 the average rating, 1 + i shown slot i); null
// past the last row and for a slot that never had battles.
const Peak* peak_of(std::size_t row)
{
    const Peak* peak = row == 0                  ? &peaks.average
                       : row <= SHOWN_SLOT_COUNT ? &peaks.slots[row - 1]
                                                 : nullptr;
    return peak != nullptr && peak->held ? peak : nullptr;
}

} // namespace

EXPORT("sessions_csv_begin") void sessions_csv_begin()
{
    sessions_cursor = {};
}

EXPORT("sessions_csv_next") std::size_t sessions_csv_next()
{
    return write_sessions_csv(history, SESSION_GAP_SECONDS, sessions_cursor, csv_piece,
                              sizeof csv_piece);
}

EXPORT("history_evening") void history_evening()
{
    runs = history_runs(history, 0, history.count == 0 ? 0 : history.count - 1);
    peaks = history_peaks(history);
}

// The streak now: +n wins or -n losses in a row, 0 for none.
EXPORT("current_streak") std::int64_t current_streak()
{
    return runs.current;
}

EXPORT("longest_win_run") std::int64_t longest_win_run()
{
    return runs.longest_win.length;
}

// The peak of row `row` (0 the average rating, 1 + i shown slot i): its
// rating in full digits and the first snapshot that holds it, or "" and 0
// when there is none (a slot that never had battles).
EXPORT("peak_rating") const char* peak_rating(std::size_t row)
{
    const Peak* peak = peak_of(row);
    number[0] = '\0';
    if (peak != nullptr) {
        write_full_digits(peak->rating, number);
    }
    return number;
}

EXPORT("peak_index") std::size_t peak_index(std::size_t row)
{
    const Peak* peak = peak_of(row);
    return peak != nullptr ? peak->index : 0;
}

// The check's line of file `which` (UTF-8) in `language` (0 English, 1
// Japanese): what happened and, for a refused file, its two figures by name.
EXPORT("check_line") const char* check_line(unsigned which, unsigned language)
{
    write_check_line(file(which).check, language_of(language), line, sizeof line);
    return line;
}

// The words the page shows in `language`, by code: the record's words,
// then the page's own, each as its code (ASCII) and its text (UTF-8),
// NUL-terminated, then an empty code. Null if they did not fit.
EXPORT("page_words") const char* page_words(unsigned language)
{
    std::size_t at = 0;
    const auto add = [&at](const char* text) {
        std::size_t length = 0;
        while (text[length] != '\0') {
            ++length;
        }
        if (at + length + 2 > sizeof words) {
            return false;
        }
        for (std::size_t i = 0; i <= length; ++i) {
            words[at++] = text[i];
        }
        return true;
    };
    for (std::size_t i = 0; i < RECORD_WORD_COUNT; ++i) {
        const auto word = static_cast<RecordWord>(i);
        if (!add(record_word_code(word)) || !add(record_word(word, language_of(language)))) {
            return nullptr;
        }
    }
    for (const WordRow& page_word : PAGE_WORDS) {
        if (!add(page_word.code) || !add(text_in(page_word, language_of(language)))) {
            return nullptr;
        }
    }
    words[at] = '\0';
    return words;
}

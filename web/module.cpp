// What the page calls in the WebAssembly module: the core's validation,
// report, figures and changes over the bytes the page copies in, the
// history of many copies over storage the page gives, its CSV, and the
// words the page shows. Everything the page reads back is a number or the
// address of a NUL-terminated text in the module's memory.
#include <cstddef>
#include <cstdint>

#include "rating/load_rating_image.h"
#include "rating/rating_check.h"
#include "report/build_report.h"
#include "report/check_line.h"
#include "report/figure_text.h"
#include "report/history.h"
#include "report/history_csv.h"
#include "report/peaks.h"
#include "report/record_counts.h"
#include "report/record_runs.h"
#include "report/record_words.h"
#include "report/sessions.h"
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

// figure() and figure_rate() read a file's figures, or (`which` 2) those
// of the snapshot history_figures() chose.
inline constexpr unsigned SNAPSHOT = 2;

struct LoadedFile {
    unsigned char bytes[RATING_IMAGE_SIZE]; // the file's first bytes, copied in by the page
    RatingCheck check;
    RatingImage image; // the file's image when valid, the default image otherwise
    RecordFigures figures;
};

LoadedFile files[FILE_COUNT];
RecordFigures snapshot; // the snapshot history_figures() chose
RecordFigures
    change_figures; // the file shown less the one before, or the step history_step() chose

History history;
SnapshotStep step;
SnapshotOffered offered; // what offering the latest copy gave
// The name of the copy offered next, copied in by the page: file names are
// far shorter anywhere.
unsigned char copy_name[4096];
char time_text[UTC_TIME_TEXT_LENGTH + 1];
HistoryCsvCursor csv_cursor;
char csv_piece[1 << 16];

// The report of one file: fourteen lines of well under 100 bytes each.
char report[2048];
std::size_t report_length;

// The last check line and the last figure asked for.
char line[CHECK_LINE_SIZE];
char number[NUMBER_TEXT_SIZE];

// What a row past the last holds.
constexpr RecordCounts NO_COUNTS{};

LoadedFile& file(std::size_t which)
{
    return files[which < FILE_COUNT ? which : 0];
}

const RecordFigures& figures_of(unsigned which)
{
    return which == SNAPSHOT ? snapshot : file(which).figures;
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

// The rows of figures the page reads: row 0 the whole record, row 1 + i the
// shown slot i in report order.
const RecordCounts& row_of(const RecordFigures& figures, std::size_t row)
{
    if (row == 0) {
        return figures.overall;
    }
    return row <= SHOWN_SLOT_COUNT ? figures.slots[row - 1] : NO_COUNTS;
}

Language language_of(unsigned language)
{
    return language == 1 ? Language::japanese : Language::english;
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
// (0 the file shown, 1 the earlier copy).
EXPORT("file_bytes") unsigned char* file_bytes(unsigned which)
{
    return file(which).bytes;
}

// Checks the `count` bytes copied in as the loader does and keeps the image
// it would show; returns the RatingCheckReason.
EXPORT("load_file") unsigned load_file(unsigned which, std::size_t count)
{
    LoadedFile& loaded = file(which);
    if (count > RATING_IMAGE_SIZE) {
        count = RATING_IMAGE_SIZE;
    }
    loaded.check = check_rating_bytes(loaded.bytes, count);
    loaded.image = rating_image_after_check(loaded.bytes, loaded.check);
    loaded.figures = record_figures(loaded.image);
    return static_cast<unsigned>(loaded.check.reason);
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

// The record's fields, in the one order of every row's figures and changes.
EXPORT("count_field_count") std::size_t count_field_count()
{
    return COUNT_FIELD_COUNT;
}

// The code of the word that names `field` of the whole record (`of` 0) or of
// a shown slot (1): "battles", ...; the whole record's rating is its
// "average". Null for the field a slot never holds and past the last.
EXPORT("field_code") const char* field_code(unsigned field, unsigned of)
{
    const auto counts = of == 0 ? CountsOf::whole_record : CountsOf::slot;
    const auto which_field = static_cast<CountField>(field);
    if (field >= COUNT_FIELD_COUNT || !holds_field(counts, which_field)) {
        return nullptr;
    }
    return record_word_code(count_field_word(which_field, counts));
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

// Field `field` of row `row` of file `which` (2: the snapshot chosen) in
// full digits (the texts returned here last until the next call).
EXPORT("figure") const char* figure(unsigned which, std::size_t row, unsigned field)
{
    write_full_digits(count_field(row_of(figures_of(which), row), static_cast<CountField>(field)),
                      number);
    return number;
}

// The rate the report shows for row `row` of file `which` (2: the snapshot
// chosen), without the percent sign: the whole record's win rate, a slot's
// share of all battles.
EXPORT("figure_rate") const char* figure_rate(unsigned which, std::size_t row)
{
    const RecordFigures& figures = figures_of(which);
    const RecordCounts& counts = row_of(figures, row);
    if (row == 0) {
        write_rate(Rate::win_rate, counts.wins, counts.battles, number);
    } else {
        write_rate(Rate::share, counts.battles, figures.overall.battles, number);
    }
    return number;
}

// Compares the one before (1) with the file shown (0) for change() and
// changed(); returns 1 when any shown figure changed.
EXPORT("compare_files") unsigned compare_files()
{
    change_figures = figures_difference(files[0].figures, files[1].figures);
    return any_change(change_figures) ? 1 : 0;
}

// Whether any field of row `row` changed: 1 or 0.
EXPORT("changed") unsigned changed(std::size_t row)
{
    return counts_are_zero(row_of(change_figures, row)) ? 0 : 1;
}

// The change of field `field` of row `row` with its sign ("+3", "0", "-2").
EXPORT("change") const char* change(std::size_t row, unsigned field)
{
    write_signed_change(count_field(row_of(change_figures, row), static_cast<CountField>(field)),
                        number);
    return number;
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
// returns the SnapshotOutcome. The file's check becomes the copy's.
EXPORT("history_offer")
unsigned history_offer(unsigned which, std::size_t count, std::size_t name_length,
                       std::int64_t file_time)
{
    LoadedFile& loaded = file(which);
    const SnapshotSource source{
        copy_name, name_length < sizeof copy_name ? name_length : sizeof copy_name, file_time,
        loaded.bytes, count < RATING_IMAGE_SIZE ? count : RATING_IMAGE_SIZE};
    offered = offer_snapshot(history, source);
    loaded.check = offered.check;
    return static_cast<unsigned>(offered.outcome);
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

// Which copy snapshot `index` is: the number of copies offered before it.
EXPORT("history_source") std::uint32_t history_source(std::size_t index)
{
    return index < history.count ? history.entries[index].source : 0;
}

EXPORT("history_time") std::int64_t history_time(std::size_t index)
{
    return index < history.count ? history.entries[index].time : 0;
}

// The snapshot's time as the CSV writes it.
EXPORT("history_time_text") const char* history_time_text(std::size_t index)
{
    const std::size_t length =
        index < history.count
            ? write_utc_time(history.entries[index].time, time_text, UTC_TIME_TEXT_LENGTH)
            : 0;
    time_text[length] = '\0';
    return time_text;
}

// Chooses the snapshot whose figures figure(2, ...) and figure_rate(2, ...)
// read.
EXPORT("history_figures") void history_figures(std::size_t index)
{
    snapshot = index < history.count ? snapshot_figures(history, index) : RecordFigures{};
}

// Chooses the step to snapshot `index` from the one before, whose change
// change() and changed() read; returns its StepKind.
EXPORT("history_step") unsigned history_step(std::size_t index)
{
    step = index < history.count ? snapshot_step(history, index) : SnapshotStep{};
    change_figures = step.change;
    return static_cast<unsigned>(step.kind);
}

EXPORT("step_played_count") std::size_t step_played_count()
{
    return step.played_count;
}

// Played slot `k` of the step chosen: its index among the shown slots, and
// its rating's change with its sign.
EXPORT("step_played_shown") std::size_t step_played_shown(std::size_t k)
{
    return k < step.played_count ? step.played[k].shown : 0;
}

EXPORT("step_played_rating") const char* step_played_rating(std::size_t k)
{
    write_signed_change(k < step.played_count ? step.played[k].rating_change : WideInteger{},
                        number);
    return number;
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
SessionsCsvCursor sessions_cursor;
RunState runs;
Peaks peaks;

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
    const Peak& peak =
        row == 0 ? peaks.average : peaks.slots[row - 1 < SHOWN_SLOT_COUNT ? row - 1 : 0];
    number[0] = '\0';
    if (peak.held && row <= SHOWN_SLOT_COUNT) {
        write_full_digits(peak.rating, number);
    }
    return number;
}

EXPORT("peak_index") std::size_t peak_index(std::size_t row)
{
    const Peak& peak =
        row == 0 ? peaks.average : peaks.slots[row - 1 < SHOWN_SLOT_COUNT ? row - 1 : 0];
    return peak.held && row <= SHOWN_SLOT_COUNT ? peak.index : 0;
}

// The check's line of file `which` (UTF-8) in `language` (0 English, 1
// Japanese): what happened and, for a refused file, its two figures by name.
EXPORT("check_line") const char* check_line(unsigned which, unsigned language)
{
    write_check_line(file(which).check, language_of(language), line, sizeof line);
    return line;
}

// The reason's fixed ASCII code ("byte_sum_mismatch"); "" for an unknown one.
EXPORT("reason_code") const char* reason_code(unsigned reason)
{
    return check_reason_code(static_cast<RatingCheckReason>(reason));
}

// The words the page shows, by code: the record's words, then the page's
// own. The code of word `index` (ASCII, null past the last word) and its
// text (UTF-8).
EXPORT("page_word_code") const char* page_word_code(std::size_t index)
{
    if (index < RECORD_WORD_COUNT) {
        return record_word_code(static_cast<RecordWord>(index));
    }
    return index - RECORD_WORD_COUNT < PAGE_WORD_COUNT ? PAGE_WORDS[index - RECORD_WORD_COUNT].code
                                                       : nullptr;
}

EXPORT("page_word") const char* page_word(std::size_t index, unsigned language)
{
    if (index < RECORD_WORD_COUNT) {
        return record_word(static_cast<RecordWord>(index), language_of(language));
    }
    return index - RECORD_WORD_COUNT < PAGE_WORD_COUNT
               ? text_in(PAGE_WORDS[index - RECORD_WORD_COUNT], language_of(language))
               : "";
}

// The history of many copies, over storage the page grows past the
// module's own: the copies of a folder, taking each copy, their order, each
// snapshot's row and slots, and the history's CSV.
#include <cstddef>
#include <cstdint>

#include "report/folder_copy.h"
#include "report/history.h"
#include "report/history_csv.h"
#include "report/skip_line.h"
#include "report/utc_time.h"
#include "web/module.h"

// Where the linker ends the module's own data and stack; the page grows the
// memory past it for the history's storage.
extern "C" unsigned char
    __heap_base; // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

SnapshotOffered offered; // what offering the latest copy gave
// The name of the copy offered next, copied in by the page: file names are
// far shorter anywhere.
unsigned char copy_name[4096];
HistoryCsvCursor csv_cursor;

// The names the page reads for an offer's outcome.
constexpr const char* OUTCOME_NAMES[] = {"taken", "invalid", "time_out_of_range", "no_room"};
static_assert(static_cast<std::size_t>(SnapshotOutcome::no_room) + 1 ==
              sizeof OUTCOME_NAMES / sizeof OUTCOME_NAMES[0]);

// The history's storage: its entries from the first aligned byte past the
// module's own, then the names.
std::uintptr_t storage_start()
{
    const auto base = reinterpret_cast<std::uintptr_t>(&__heap_base);
    return (base + alignof(HistoryEntry) - 1) &
           ~static_cast<std::uintptr_t>(alignof(HistoryEntry) - 1);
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

void folder_copies(std::size_t count, std::size_t length)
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

std::size_t history_end(std::size_t capacity, std::size_t names)
{
    return storage_start() + capacity * sizeof(HistoryEntry) + names;
}

void history_begin(std::size_t capacity, std::size_t names)
{
    auto* entries =
        reinterpret_cast<HistoryEntry*>(storage_start()); // NOLINT(performance-no-int-to-ptr)
    history = make_history(entries, capacity, reinterpret_cast<unsigned char*>(entries + capacity),
                           names);
}

unsigned char* copy_name_address()
{
    return copy_name;
}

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

const char* skip_code()
{
    return skip_reason_code(offered);
}

const char* skip_line(unsigned language)
{
    write_skip_line(offered, language_of(language), line, sizeof line);
    return line;
}

std::size_t history_order()
{
    order_history(history);
    return history.count;
}

void snapshot_image(unsigned which, std::size_t index)
{
    LoadedFile& loaded = file(which);
    loaded.check = {};
    loaded.image = index < history.count ? snapshot_words_image(history.entries[index].words)
                                         : default_rating_image();
}

void snapshot_row(std::size_t index, unsigned language)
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

void snapshot_slots(std::size_t index)
{
    RecordFigures figures{};
    RecordFigures before{};
    const SnapshotStep step =
        index < history.count ? snapshot_of(index, figures, before) : first_step();
    fill_slots(figures, step);
}

void history_csv_begin()
{
    csv_cursor = {};
}

std::size_t history_csv_next()
{
    return write_history_csv(history, csv_cursor, csv_piece, sizeof csv_piece);
}

const char* csv_text()
{
    return csv_piece;
}

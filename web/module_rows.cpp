// The rows' layouts, as the page reads them, the state the exports share,
// and the filling of a record's row and its slots.
#include "web/module_rows.h"

#include <cstddef>
#include <cstdint>

#include "report/change_list.h"
#include "report/shown_figures.h"
#include "web/module.h"

// Turns a record's figures and the step before them into fixed-layout rows in static storage,
// which the page reads by address. Counts and ratings become 128-bit numbers, while changes and
// rates become text. fill_row and fill_slots overwrite the one shared row and slot array, so the
// page must read a result before the next fill. row_layout builds, from offsetof and sizeof, the
// text that tells the page where the fields lie, so a moved field needs no edit in the page, but a
// renamed one does.
LoadedFile files[FILE_COUNT];
History history;
SnapshotRow row;
SlotRow slots[SHOWN_SLOT_COUNT];
char line[CHECK_LINE_SIZE];
char csv_piece[1 << 16];

namespace {

// The names the page reads for a step's kind.
constexpr const char* STEP_NAMES[] = {"first", "change", "restart"};
// fill_row indexes the names by the kind's value, so their order must follow the enum and restart
// must stay the last kind.
static_assert(static_cast<std::size_t>(StepKind::restart) + 1 ==
              sizeof STEP_NAMES / sizeof STEP_NAMES[0]);

// For -3 the words 3 and 0 become 2^64 - 3 and all ones. The carry reaches the high word only when
// the low word is 0: for -2^64, words 0 and 1 become 0 and all ones. Both new words are computed
// from the old ones before the assignment, so the test still sees the magnitude's low word.
PageNumber page_number(const WideInteger& value)
{
    PageNumber number{value.low, value.high};
    if (value.negative) {
        // Two's complement: the magnitude inverted, plus one.
        number = {~number.low + 1, ~number.high + (number.low == 0 ? 1 : 0)};
    }
    return number;
}

// The loop index is cast to CountField, so the enumerators must run from 0 without gaps; their
// order is the order the page sees.
PageCounts page_counts(const RecordCounts& counts)
{
    PageCounts page{};
    for (std::size_t field = 0; field < COUNT_FIELD_COUNT; ++field) {
        page.fields[field] = page_number(count_field(counts, static_cast<CountField>(field)));
    }
    return page;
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

RateOf win_rate_of(const RecordCounts& overall)
{
    return {overall.wins, overall.battles};
}

// Each row's fields by name and byte offset, a text for each row: its name
// and its fields as "name=offset", spaced ("slot figures=0 share=96 ..."),
// NUL-terminated; an empty text after the last.
char layout[2048];

// Usually a field's offset, but the "size" entries carry the row's sizeof here, the stride from
// one array element to the next.
struct LayoutField {
    const char* name;
    std::size_t offset;
};

// A field of a row by its member's name.
#define FIELD(row, member)                                                                         \
    LayoutField                                                                                    \
    {                                                                                              \
#member, offsetof(row, member)                                                             \
    }

// Appends `text` (with a NUL after it, which the next text overwrites) at
// `at`; returns its end.
std::size_t append(const char* text, std::size_t at)
{
    // add_code returns the place after the NUL; one less is the NUL itself, so the next append
    // continues the same text.
    return add_code(text, layout, sizeof layout, at) - 1;
}

// Digits are written backwards from the end of the buffer: 96 stores '6', then '9' before it. The
// do loop runs once even for 0, giving "0". 24 bytes hold the 20 digits of the largest 64-bit
// value and the NUL.
std::size_t append_number(std::size_t value, std::size_t at)
{
    char digits[24];
    std::size_t length = sizeof digits - 1;
    digits[length] = '\0';
    do {
        digits[--length] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return append(digits + length, at);
}

// The nested appends run from the inside out: space, name, "=", offset. The returned position is
// one past the row's NUL, so the next row starts a new text instead of extending this one.
template <std::size_t N>
std::size_t add_row(const char* name, const LayoutField (&fields)[N], std::size_t at)
{
    at = append(name, at);
    for (const LayoutField& field : fields) {
        at = append_number(field.offset, append("=", append(field.name, append(" ", at))));
    }
    return at + 1;
}

} // namespace

// The NUL is written even when nothing else fits, so capacity must be at least 1. With capacity 4,
// "change" becomes "cha".
void copy_text(const char* text, char* out, std::size_t capacity)
{
    std::size_t length = 0;
    while (text[length] != '\0' && length + 1 < capacity) {
        out[length] = text[length];
        ++length;
    }
    out[length] = '\0';
}

// The end is found by scanning what was stored, so a cut text still gives the right next place:
// "abc" at 0 returns 4. `at` must be below `capacity`.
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

// Time, source and time_text are left zero here; snapshot_row sets them afterwards, and setting
// them earlier would lose them to the clearing. `before` is read only for a step of kind change.
void fill_row(const RecordFigures& figures, const SnapshotStep& step, const RecordFigures& before,
              Language language)
{
    // Clears what a previous, longer fill left, such as played entries past the new played_count.
    row = {};
    row.overall = page_counts(figures.overall);
    row.change = page_change(step.change.overall);
    write_change_list(step.change.overall, CountsOf::whole_record, RecordView::whole_record,
                      language, row.change_list, sizeof row.change_list);
    for (std::size_t i = 0; i < SHOWN_SLOT_COUNT; ++i) {
        row.ratings[i] = page_number(figures.slots[i].rating);
    }
    row.played_count = static_cast<std::uint32_t>(step.played_count);
    // played and played_change share the index k, so entry k of both describes the same character.
    // played_count must not exceed SHOWN_SLOT_COUNT.
    for (std::size_t k = 0; k < step.played_count; ++k) {
        row.played[k] = static_cast<std::uint8_t>(step.played[k].shown);
        write_signed_change(step.played[k].rating_change, row.played_change[k]);
    }
    // A restart reports 0 here even if its figures differ, as does a first step.
    row.changed = step.kind == StepKind::change && any_change(step.change) ? 1 : 0;
    copy_text(STEP_NAMES[static_cast<std::size_t>(step.kind)], row.step, sizeof row.step);
    const RecordCounts& overall = figures.overall;
    write_rate(Rate::win_rate, overall.wins, overall.battles, row.win_rate);
    // Only a change has a comparable earlier rate; first and restart show a plain "0".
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
        // The denominator is the whole record's battles, not the slot's own: 25 of 100 battles is
        // a quarter share.
        write_rate(Rate::share, figures.slots[i].battles, figures.overall.battles, slot.share);
    }
}

// Also serves as the step for an index out of range in snapshot_slots, where no earlier snapshot
// can be compared.
SnapshotStep first_step()
{
    SnapshotStep step{};
    step.kind = StepKind::first;
    return step;
}

// An index out of range falls back to file 0, so 2 or more selects the file shown rather than
// reading past the array.
LoadedFile& file(std::size_t which)
{
    return files[which < FILE_COUNT ? which : 0];
}

const SnapshotRow* row_address()
{
    return &row;
}

const SlotRow* slots_address()
{
    return slots;
}

// Rebuilds the text on every call in the same static buffer. The names are the members' own
// spelling, so they are part of what the page depends on.
const char* row_layout()
{
    std::size_t at = 0;
    at = add_row("snapshot",
                 {FIELD(SnapshotRow, overall), FIELD(SnapshotRow, ratings),
                  FIELD(SnapshotRow, time), FIELD(SnapshotRow, changed), FIELD(SnapshotRow, source),
                  FIELD(SnapshotRow, played_count), FIELD(SnapshotRow, step),
                  FIELD(SnapshotRow, played), FIELD(SnapshotRow, win_rate),
                  FIELD(SnapshotRow, win_rate_change), FIELD(SnapshotRow, time_text),
                  FIELD(SnapshotRow, change), FIELD(SnapshotRow, played_change),
                  FIELD(SnapshotRow, change_list)},
                 at);
    at = add_row("slot",
                 {FIELD(SlotRow, figures),
                  FIELD(SlotRow, share),
                  FIELD(SlotRow, change),
                  FIELD(SlotRow, changed),
                  {"size", sizeof(SlotRow)}},
                 at);
    at = add_row("evening",
                 {FIELD(EveningRow, streak), FIELD(EveningRow, longest),
                  FIELD(EveningRow, longest_start), FIELD(EveningRow, longest_end),
                  FIELD(EveningRow, peaks)},
                 at);
    at = add_row("peak",
                 {FIELD(PagePeak, time),
                  FIELD(PagePeak, held),
                  FIELD(PagePeak, index),
                  FIELD(PagePeak, rating),
                  {"size", sizeof(PagePeak)}},
                 at);
    at = add_row("session",
                 {FIELD(SessionRow, start), FIELD(SessionRow, end), FIELD(SessionRow, start_text),
                  FIELD(SessionRow, figures), FIELD(SessionRow, characters)},
                 at);
    // A number's bytes and a text's, in every row.
    at = add_row("sizes", {{"number", sizeof(PageNumber)}, {"text", NUMBER_TEXT_SIZE}}, at);
    // `at` already lies past the last row's NUL, so this second NUL forms the empty text that ends
    // the list.
    layout[at < sizeof layout ? at : sizeof layout - 1] = '\0';
    return layout;
}

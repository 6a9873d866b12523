// What the page calls in the WebAssembly module: the core's validation,
// report, figures and changes over the bytes the page copies in, and the
// words the page shows. Everything the page reads back is a number or the
// address of a NUL-terminated text in the module's memory.
#include <cstddef>
#include <cstdint>

#include "rating/load_rating_image.h"
#include "rating/rating_check.h"
#include "report/build_report.h"
#include "report/check_line.h"
#include "report/rating_changes.h"
#include "report/rating_figures.h"
#include "report/record_words.h"
#include "web/page_words.h"

#define EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

// The file shown and the earlier copy it is compared with.
inline constexpr std::size_t FILE_COUNT = 2;

struct LoadedFile {
    unsigned char bytes[RATING_IMAGE_SIZE]; // the file's first bytes, copied in by the page
    RatingCheck check;
    RatingImage image; // the file's image when valid, the default image otherwise
    RatingFigures figures;
};

LoadedFile files[FILE_COUNT];
RatingChanges changes;

// The report of one file: fourteen lines of well under 100 bytes each.
char report[2048];
std::size_t report_length;

// The last check line asked for.
char line[CHECK_LINE_SIZE];

LoadedFile& file(std::size_t which)
{
    return files[which < FILE_COUNT ? which : 0];
}

void append_to_report(ReportPiece piece, void*)
{
    for (std::size_t i = 0; i < piece.length && report_length < sizeof report; ++i) {
        report[report_length++] = piece.text[i];
    }
}

// Figures of the whole record, in the order of figure_total().
enum class Total : unsigned { battles, wins, losses, draws, disconnects };

// Figures of a shown slot, in the order of figure_slot() and change_slot().
enum class Slot : unsigned { slot, battles, wins, losses, draws, rating };

// Both RatingFigures and RatingChanges.
template <typename Totals> std::int64_t total_field(const Totals& totals, unsigned field)
{
    switch (static_cast<Total>(field)) {
    case Total::battles:
        return totals.total_battles;
    case Total::wins:
        return totals.total_wins;
    case Total::losses:
        return totals.total_losses;
    case Total::draws:
        return totals.total_draws;
    case Total::disconnects:
        return totals.total_disconnects;
    }
    return 0;
}

// Both SlotFigures and SlotChange.
template <typename SlotRecord> std::int64_t slot_field(const SlotRecord& slot, unsigned field)
{
    switch (static_cast<Slot>(field)) {
    case Slot::slot:
        return static_cast<std::int64_t>(slot.slot);
    case Slot::battles:
        return slot.battles;
    case Slot::wins:
        return slot.wins;
    case Slot::losses:
        return slot.losses;
    case Slot::draws:
        return slot.draws;
    case Slot::rating:
        return slot.rating;
    }
    return 0;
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
    loaded.figures = rating_figures(loaded.image);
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

EXPORT("figure_total") std::int64_t figure_total(unsigned which, unsigned field)
{
    return total_field(file(which).figures, field);
}

// The win rate as the report shows it, without the percent sign.
EXPORT("figure_win_rate") const char* figure_win_rate(unsigned which)
{
    return file(which).figures.win_rate.shown;
}

// The average rating in full digits.
EXPORT("figure_average") const char* figure_average(unsigned which)
{
    return file(which).figures.average_digits;
}

EXPORT("shown_slot_count") std::size_t shown_slot_count()
{
    return SHOWN_SLOT_COUNT;
}

EXPORT("figure_slot") std::int64_t figure_slot(unsigned which, std::size_t index, unsigned field)
{
    return index < SHOWN_SLOT_COUNT ? slot_field(file(which).figures.slots[index], field) : 0;
}

// The slot's name, code page 932.
EXPORT("figure_slot_name") const char* figure_slot_name(unsigned which, std::size_t index)
{
    return index < SHOWN_SLOT_COUNT ? file(which).figures.slots[index].name : "";
}

// The slot's share of all battles as the report shows it.
EXPORT("figure_slot_share") const char* figure_slot_share(unsigned which, std::size_t index)
{
    return index < SHOWN_SLOT_COUNT ? file(which).figures.slots[index].share.shown : "";
}

// Compares the earlier copy (1) with the file shown (0); returns 1 when any
// shown figure changed.
EXPORT("compare_files") unsigned compare_files()
{
    changes = rating_changes(files[1].image, files[0].image);
    return any_change(changes) ? 1 : 0;
}

EXPORT("change_total") std::int64_t change_total(unsigned field)
{
    return total_field(changes, field);
}

// The change of the average rating in full digits.
EXPORT("change_average") const char* change_average()
{
    return changes.average_digits;
}

EXPORT("changed_slot_count") std::size_t changed_slot_count()
{
    return changes.slot_count;
}

EXPORT("change_slot") std::int64_t change_slot(std::size_t index, unsigned field)
{
    return index < changes.slot_count ? slot_field(changes.slots[index], field) : 0;
}

EXPORT("change_slot_name") const char* change_slot_name(std::size_t index)
{
    return index < changes.slot_count ? changes.slots[index].name : "";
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

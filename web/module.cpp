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
#include "report/figure_text.h"
#include "report/record_counts.h"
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
    RecordFigures figures;
};

LoadedFile files[FILE_COUNT];
RecordFigures change_figures; // the file shown less the earlier copy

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

// Field `field` of row `row` of file `which` in full digits (the texts
// returned here last until the next call).
EXPORT("figure") const char* figure(unsigned which, std::size_t row, unsigned field)
{
    write_full_digits(count_field(row_of(file(which).figures, row), static_cast<CountField>(field)),
                      number);
    return number;
}

// The rate the report shows for row `row` of file `which`, without the
// percent sign: the whole record's win rate, a slot's share of all battles.
EXPORT("figure_rate") const char* figure_rate(unsigned which, std::size_t row)
{
    const RecordFigures& figures = file(which).figures;
    const RecordCounts& counts = row_of(figures, row);
    if (row == 0) {
        write_rate(Rate::win_rate, counts.wins, counts.battles, number);
    } else {
        write_rate(Rate::share, counts.battles, figures.overall.battles, number);
    }
    return number;
}

// Compares the earlier copy (1) with the file shown (0); returns 1 when any
// shown figure changed.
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

// The file shown and a file followed: the bytes the page copies in, their
// check and report, the record's fields, the shown slots and the words.
#include <cstddef>
#include <cstdint>

#include "rating/load_rating_image.h"
#include "rating/rating_check.h"
#include "report/build_report.h"
#include "report/check_line.h"
#include "report/evening_words.h"
#include "report/figure_text.h"
#include "report/record_counts.h"
#include "report/record_words.h"
#include "report/sessions.h"
#include "report/shown_figures.h"
#include "report/skip_line.h"
#include "web/module.h"
#include "web/page_words.h"

namespace {

// The report of one file: fourteen lines of well under 100 bytes each.
char report[2048];
// Both the length of the report so far and the offset of the next byte; build_report_text() sets
// it back to 0 before each report.
std::size_t report_length;

// Every word as its code and its text, each NUL-terminated, then an empty
// code; each field's two codes (see field_codes); and the figures' shown
// order (see shown_codes).
char words[16384];
char field_code_list[256];
char shown_code_list[256];

// Receives the report piece by piece from build_report(). Bytes beyond the buffer are dropped, and
// no NUL is added: after a shorter report the tail of a longer one remains, so the length returned
// marks the end.
void append_to_report(ReportPiece piece, void*)
{
    for (std::size_t i = 0; i < piece.length && report_length < sizeof report; ++i) {
        report[report_length++] = piece.text[i];
    }
}

} // namespace

std::size_t rating_image_size()
{
    return RATING_IMAGE_SIZE;
}

std::int32_t base_rating()
{
    return BASE_RATING;
}

unsigned char* file_bytes(unsigned which)
{
    return file(which).bytes;
}

const char* load_file(unsigned which, std::size_t count)
{
    LoadedFile& loaded = file(which);
    // A larger count is cut to the image size, so the check reads no further than one image.
    if (count > RATING_IMAGE_SIZE) {
        count = RATING_IMAGE_SIZE;
    }
    loaded.check = check_rating_bytes(loaded.bytes, count);
    // The image is made from the check's result, so the check comes first. Both are kept:
    // check_line() reads the check, while build_report_text() and file_row() read the image.
    loaded.image = rating_image_after_check(loaded.bytes, loaded.check);
    return check_reason_code(loaded.check.reason);
}

std::size_t build_report_text(unsigned which)
{
    report_length = 0;
    build_report(file(which).image, append_to_report, nullptr);
    return report_length;
}

const char* report_text()
{
    return report;
}

const char* check_line(unsigned which, unsigned language)
{
    write_check_line(file(which).check, language_of(language), line, sizeof line);
    return line;
}

const char* field_codes()
{
    constexpr CountsOf BOTH[] = {CountsOf::whole_record, CountsOf::slot};
    std::size_t at = 0;
    for (std::size_t field = 0; field < COUNT_FIELD_COUNT; ++field) {
        const auto which_field = static_cast<CountField>(field);
        for (const CountsOf counts : BOTH) {
            // The empty text keeps the codes in pairs: field n has texts 2n and 2n + 1. As an
            // empty text can stand inside the list, none marks its end, and the reader counts
            // fields with count_field_count().
            const char* code = holds_field(counts, which_field)
                                   ? record_word_code(count_field_word(which_field, counts))
                                   : "";
            at = add_code(code, field_code_list, sizeof field_code_list, at);
        }
    }
    return field_code_list;
}

const char* shown_codes()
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

const char* unreadable_code()
{
    return record_word_code(RecordWord::unreadable);
}

std::size_t count_field_count()
{
    return COUNT_FIELD_COUNT;
}

std::size_t shown_slot_count()
{
    return SHOWN_SLOT_COUNT;
}

std::size_t shown_slot(std::size_t index)
{
    // The 0 for an index out of range is also a real roster slot, so callers must stay below
    // shown_slot_count(); slot_name() gives an empty name there instead.
    return index < SHOWN_SLOT_COUNT ? SHOWN_SLOTS[index] : 0;
}

const char* slot_name(std::size_t index)
{
    return index < SHOWN_SLOT_COUNT ? ROSTER[SHOWN_SLOTS[index]].name : "";
}

const char* page_words(unsigned language)
{
    std::size_t at = 0;
    const auto add = [&at](const char* text) {
        std::size_t length = 0;
        while (text[length] != '\0') {
            ++length;
        }
        // The 2 covers this text's NUL and the empty code that closes the list. With at 16380 and
        // a length of 2, the sum is 16384 and fits: three bytes are written, and the last byte is
        // left for the closing NUL.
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
    // The gap that ends a session, in the core's words, where a page word
    // names it ("%g"): the page never says the hours itself.
    char gap[64];
    write_gap_words(SESSION_GAP_SECONDS, language_of(language), gap, sizeof gap);
    for (const WordRow& page_word : PAGE_WORDS) {
        char text[512];
        std::size_t length = 0;
        for (const char* from = text_in(page_word, language_of(language)); *from != '\0'; ++from) {
            // Looking one byte ahead stays inside the text, since a last '%' is followed by the
            // NUL. The extra step below passes the '%' and the loop's own step the 'g', so "a %g
            // b" with a gap of "X" becomes "a X b". A '%' before another letter is copied as it
            // stands.
            if (from[0] == '%' && from[1] == 'g') {
                // The + 1 keeps a byte for the NUL, so a text is cut at 511 bytes.
                for (const char* put = gap; *put != '\0' && length + 1 < sizeof text; ++put) {
                    text[length++] = *put;
                }
                ++from;
            } else if (length + 1 < sizeof text) {
                text[length++] = *from;
            }
        }
        text[length] = '\0';
        if (!add(page_word.code) || !add(text)) {
            return nullptr;
        }
    }
    words[at] = '\0';
    return words;
}

void file_row(unsigned which)
{
    const RecordFigures figures = record_figures(file(which).image);
    const SnapshotStep first = first_step();
    // A file on its own has no earlier snapshot, so the step is first_step() and the same figures
    // are passed twice. The slots are filled in this call too, whereas a snapshot's need
    // snapshot_slots().
    fill_row(figures, first, figures, Language::english);
    fill_slots(figures, first);
}

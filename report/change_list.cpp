/*
 * Writes a record's figures, or their changes, as one line of words and numbers. Both public
 * functions run the same loop and differ in one flag, which picks the filter for each figure and
 * the way its value is written. The line is built in a local buffer and then cut to the caller's
 * capacity.
 */
#include "report/change_list.h"

#include "report/text_writer.h"
#include "report/utf8_text.h"

namespace {

// The one loop of both lists: figures or their changes.
std::size_t write_list(const RecordCounts& counts, CountsOf of, RecordView view, bool changes,
                       Language language, char* out, std::size_t capacity)
{
    char list[FIGURE_LIST_SIZE];
    // The last byte is kept for a terminator, so the list is always ended.
    TextWriter writer{list, list + sizeof list - 1};
    for (std::size_t i = 0; i < SHOWN_FIGURE_COUNT; ++i) {
        const auto figure = static_cast<ShownFigure>(i);
        if (!(changes ? shows_change(view, of, figure) : shows_figure(view, of, figure))) {
            continue;
        }
        // Tests for text already written rather than for i > 0, so a list whose first figures are
        // hidden does not open with a separator.
        if (writer.at != list) {
            put_text(writer, record_word(RecordWord::separator, language));
        }
        put_text(writer, record_word(figure_word(figure, of), language));
        put(writer, ' ');
        char value[NUMBER_TEXT_SIZE];
        CountField field{};
        // A figure without a count field has no signed change to write, so even a change list
        // gives it through write_figure.
        if (changes && figure_field(figure, field)) {
            write_signed_change(count_field(counts, field), value);
        } else {
            write_figure(counts, figure, value);
        }
        put_text(writer, value);
        if (figure == ShownFigure::win_rate) {
            put(writer, '%');
        }
    }
    *writer.at = '\0';
    // The length leaves out the terminator.
    return copy_whole_characters(list, static_cast<std::size_t>(writer.at - list), out, capacity);
}

} // namespace

std::size_t write_change_list(const RecordCounts& change, CountsOf of, RecordView view,
                              Language language, char* out, std::size_t capacity)
{
    return write_list(change, of, view, true, language, out, capacity);
}

std::size_t write_figure_list(const RecordCounts& figures, CountsOf of, RecordView view,
                              Language language, char* out, std::size_t capacity)
{
    return write_list(figures, of, view, false, language, out, capacity);
}

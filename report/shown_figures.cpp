/*
 * Answers which figures a view of a record shows, and gives a figure's word and text. The choices
 * sit in VIEWS, one row per view with bit masks over ShownFigure; shows_figure and shows_change
 * pick the row by the view's number and test one bit through in(). figure_word and write_figure
 * first ask figure_field for a count field and treat the win rate apart, since it has none. The
 * tables are constant, so the functions can be called in any order.
 */
#include "report/shown_figures.h"

#include "report/utf8_text.h"

namespace {

constexpr unsigned bit(ShownFigure figure)
{
    return 1u << static_cast<unsigned>(figure);
}

// As bits, battles is 1 and rating is 64, so COUNTS is 95; the win rate's 32 makes WITH_WIN_RATE
// 127, and taking out the 16 of disconnects leaves SLOT_COUNTS 79.
constexpr unsigned COUNTS = bit(ShownFigure::battles) | bit(ShownFigure::wins) |
                            bit(ShownFigure::losses) | bit(ShownFigure::draws) |
                            bit(ShownFigure::disconnects) | bit(ShownFigure::rating);
constexpr unsigned WITH_WIN_RATE = COUNTS | bit(ShownFigure::win_rate);
constexpr unsigned SLOT_COUNTS = COUNTS & ~bit(ShownFigure::disconnects);

// What each view shows, as figures and as changes, of the whole record
// and of a slot (in CountsOf order).
struct ViewRow {
    RecordView view;
    unsigned figures[2];
    unsigned changes[2];
};

constexpr ViewRow VIEWS[] = {
    {RecordView::whole_record, {WITH_WIN_RATE, SLOT_COUNTS}, {COUNTS, SLOT_COUNTS}},
    {RecordView::history_row,
     {WITH_WIN_RATE, 0},
     {bit(ShownFigure::battles) | bit(ShownFigure::wins) | bit(ShownFigure::rating), 0}},
    {RecordView::watch_line, {WITH_WIN_RATE, 0}, {COUNTS, 0}},
    {RecordView::watch_session, {0, 0}, {COUNTS & ~bit(ShownFigure::disconnects), 0}},
    {RecordView::csv, {WITH_WIN_RATE, SLOT_COUNTS}, {0, 0}},
};

// Rows are found by position, so a row out of RecordView order would answer for the wrong view.
// The static_assert below turns that, a missing row, a slot's disconnects or a change of the win
// rate into a compile error.
constexpr bool rows_keep_the_rules()
{
    for (std::size_t i = 0; i < sizeof VIEWS / sizeof VIEWS[0]; ++i) {
        const ViewRow& row = VIEWS[i];
        const bool slots_without_disconnects =
            ((row.figures[1] | row.changes[1]) & bit(ShownFigure::disconnects)) == 0;
        const bool no_rate_change =
            ((row.changes[0] | row.changes[1]) & bit(ShownFigure::win_rate)) == 0;
        if (static_cast<std::size_t>(row.view) != i || !slots_without_disconnects ||
            !no_rate_change) {
            return false;
        }
    }
    return true;
}
static_assert(sizeof VIEWS / sizeof VIEWS[0] == RECORD_VIEW_COUNT && rows_keep_the_rules());

bool in(const unsigned (&masks)[2], CountsOf counts, ShownFigure figure)
{
    const auto column = static_cast<std::size_t>(counts);
    // The range tests must precede the mask: they keep masks[column] inside its two entries and
    // the shift in bit() within the width of the word.
    return column < 2 && static_cast<std::size_t>(figure) < SHOWN_FIGURE_COUNT &&
           (masks[column] & bit(figure)) != 0;
}

// The count field each figure shows, in ShownFigure order; the win rate's
// row is a stand-in (it shows none).
constexpr CountField FIELDS[SHOWN_FIGURE_COUNT] = {
    CountField::battles,     CountField::wins, CountField::losses, CountField::draws,
    CountField::disconnects, CountField::wins, CountField::rating,
};

} // namespace

bool shows_figure(RecordView view, CountsOf counts, ShownFigure figure)
{
    const auto row = static_cast<std::size_t>(view);
    return row < RECORD_VIEW_COUNT && in(VIEWS[row].figures, counts, figure);
}

bool shows_change(RecordView view, CountsOf counts, ShownFigure figure)
{
    const auto row = static_cast<std::size_t>(view);
    return row < RECORD_VIEW_COUNT && in(VIEWS[row].changes, counts, figure);
}

bool figure_field(ShownFigure figure, CountField& field)
{
    const auto row = static_cast<std::size_t>(figure);
    // The win rate has to leave here, or its row in FIELDS would pass it off as wins. On false,
    // `field` keeps the value it had.
    if (row >= SHOWN_FIGURE_COUNT || figure == ShownFigure::win_rate) {
        return false;
    }
    field = FIELDS[row];
    return true;
}

RecordWord figure_word(ShownFigure figure, CountsOf counts)
{
    CountField field{};
    if (figure_field(figure, field)) {
        return count_field_word(field, counts);
    }
    return figure == ShownFigure::win_rate ? RecordWord::win_rate
                                           : static_cast<RecordWord>(RECORD_WORD_COUNT);
}

std::size_t write_figure(const RecordCounts& counts, ShownFigure figure,
                         char (&text)[NUMBER_TEXT_SIZE])
{
    CountField field{};
    if (figure_field(figure, field)) {
        return field == CountField::rating ? write_full_digits(counts.rating, text)
                                           : write_full_digits(count_number(counts, field), text);
    }
    // Terminated first so that a figure outside the enum, for which nothing more is written, gives
    // an empty text and length 0.
    text[0] = '\0';
    if (figure == ShownFigure::win_rate) {
        write_rate(Rate::win_rate, counts.wins, counts.battles, text);
    }
    return text_length(text);
}

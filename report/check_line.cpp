/*
 * Words a check's outcome for the player. A table maps each reason to three record words, which
 * are looked up in the wanted language and formatted together with the check's two figures. The
 * reason's code and its sentence come from the same table entry.
 */
#include "report/check_line.h"

#include "report/format_piece.h"
#include "report/record_words.h"
#include "report/utf8_text.h"

namespace {

// The words of each reason, in the order of RatingCheckReason.
struct ReasonWords {
    RecordWord text;
    RecordWord found; // the names of RatingCheck::found and ::expected
    RecordWord expected;
};

// Indexed by the reason's value, so rows must follow the enum's order; the assertion below catches
// a wrong count but not a swapped pair.
constexpr ReasonWords REASONS[] = {
    {RecordWord::valid, RecordWord::valid, RecordWord::valid}, // no figures
    {RecordWord::short_file, RecordWord::length, RecordWord::needed},
    {RecordWord::wrong_size_word, RecordWord::found, RecordWord::expected},
    {RecordWord::byte_sum_mismatch, RecordWord::stored, RecordWord::computed},
    {RecordWord::check_value_mismatch, RecordWord::stored, RecordWord::computed},
};
static_assert(sizeof REASONS / sizeof REASONS[0] == RATING_CHECK_REASON_COUNT);

const ReasonWords* words_of(RatingCheckReason reason)
{
    const auto row = static_cast<std::size_t>(reason);
    // The bound keeps an unknown reason from reading past the table; callers must handle the null.
    return row < RATING_CHECK_REASON_COUNT ? &REASONS[row] : nullptr;
}

} // namespace

const char* check_reason_code(RatingCheckReason reason)
{
    const ReasonWords* words = words_of(reason);
    return words != nullptr ? record_word_code(words->text) : "";
}

const char* check_reason_text(RatingCheckReason reason, Language language)
{
    const ReasonWords* words = words_of(reason);
    return words != nullptr ? record_word(words->text, language) : "";
}

std::size_t write_check_line(const RatingCheck& check, Language language, char* line,
                             std::size_t capacity)
{
    const ReasonWords* words = words_of(check.reason);
    if (words == nullptr) {
        return copy_whole_characters("", 0, line, capacity);
    }
    // A valid file's line is its sentence alone.
    const char* format = check.reason == RatingCheckReason::valid ? "%s" : "%s (%s %d%s%s %d)";
    // The valid format uses the first argument alone, yet all are evaluated, so the valid row
    // needs real words in every place. The separator brings its own spacing, as the format has
    // none around it.
    const ReportPiece piece = format_piece(
        format, record_word(words->text, language), record_word(words->found, language),
        to_wide_integer(check.found), record_word(RecordWord::separator, language),
        record_word(words->expected, language), to_wide_integer(check.expected));
    return copy_whole_characters(piece.text, piece.length, line, capacity);
}

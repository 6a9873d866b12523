/*
 * Gives the reason an offered copy is not in a history, as a fixed code or as a line in a
 * language. Both functions hand invalid bytes to the check's own writers and take the time reason
 * from the record words.
 */
#include "report/skip_line.h"

#include "report/check_line.h"
#include "report/record_words.h"
#include "report/utf8_text.h"

const char* skip_reason_code(const SnapshotOffered& offered)
{
    switch (offered.outcome) {
    case SnapshotOutcome::invalid:
        return check_reason_code(offered.check.reason);
    case SnapshotOutcome::time_out_of_range:
        return record_word_code(RecordWord::time_out_of_range);
    case SnapshotOutcome::taken:
    case SnapshotOutcome::no_room:
        break;
    }
    return "";
}

std::size_t write_skip_line(const SnapshotOffered& offered, Language language, char* line,
                            std::size_t capacity)
{
    if (offered.outcome == SnapshotOutcome::invalid) {
        return write_check_line(offered.check, language, line, capacity);
    }
    // Copies taken or without room get an empty text here, matching the empty code above.
    const char* text = offered.outcome == SnapshotOutcome::time_out_of_range
                           ? record_word(RecordWord::time_out_of_range, language)
                           : "";
    return copy_whole_characters(text, text_length(text), line, capacity);
}

#include "report/skip_line.h"

#include "report/check_line.h"
#include "report/record_words.h"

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
    if (capacity == 0) {
        return 0;
    }
    const char* text = offered.outcome == SnapshotOutcome::time_out_of_range
                           ? record_word(RecordWord::time_out_of_range, language)
                           : "";
    std::size_t length = 0;
    while (text[length] != '\0' && length + 1 < capacity) {
        line[length] = text[length];
        ++length;
    }
    // A line cut short ends before the character that did not fit.
    if (text[length] != '\0') {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0u) == 0x80u) {
            --length;
        }
    }
    line[length] = '\0';
    return length;
}

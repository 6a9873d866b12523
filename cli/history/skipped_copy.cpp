/*
 * Builds the record of a passed-over copy, pairing a reason code for programs with a message for
 * people.
 */
#include "cli/history/skipped_copy.h"

#include "cli/record/figure_strings.h"
#include "report/check_line.h"
#include "report/record_words.h"
#include "report/skip_line.h"

SkippedCopy unreadable_copy(const std::string& file, const std::string& system_reason)
{
    return {file, record_word_code(RecordWord::unreadable), system_reason};
}

SkippedCopy refused_copy(const std::string& file, const SnapshotOffered& offered)
{
    // Only an invalid copy has a check reason to put into words; every other outcome is described
    // as a time out of range.
    const std::string message = offered.outcome == SnapshotOutcome::invalid
                                    ? check_reason_text(offered.check.reason, Language::english)
                                    : english(RecordWord::time_out_of_range);
    return {file, skip_reason_code(offered), message};
}

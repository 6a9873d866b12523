// A copy a history passed over, with why, for the history's views: a
// check's reason, or "unreadable" or "time_out_of_range", and their words.
#pragma once

#include <string>

#include "report/history.h"

struct SkippedCopy {
    // The PATH as given, or for a copy in a folder the folder given joined
    // with its name: "perm/locked.sav", "perm/closed".
    std::string file;
    std::string reason;
    std::string message;
};

// A copy, a folder or a PATH that could not be read ("unreadable", the
// system's reason), or a copy the history did not take (skip_reason_code,
// and the words without figures).
SkippedCopy unreadable_copy(const std::string& file, const std::string& system_reason);
SkippedCopy refused_copy(const std::string& file, const SnapshotOffered& offered);

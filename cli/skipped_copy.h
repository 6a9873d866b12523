// A copy a history passed over, with why, for the history's views: a
// check's reason, or "unreadable" or "time_out_of_range", and their words.
#pragma once

#include <string>

#include "report/history.h"

struct SkippedCopy {
    std::string name; // without its folder
    std::string reason;
    std::string message;
};

// A copy that could not be read ("unreadable", the system's reason), or one
// the history did not take (skip_reason_code, and the words without figures).
SkippedCopy unreadable_copy(const std::string& name, const std::string& system_reason);
SkippedCopy refused_copy(const std::string& name, const SnapshotOffered& offered);

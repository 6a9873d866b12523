// --history PATH...: the snapshots of every copy named or in the folders
// named, in the history's order, as text, CSV or JSON. Returns the exit
// code: 0 none skipped, 1 some skipped (the history is still printed), 2 a
// PATH that does not exist or the output could not be written.
#pragma once

#include "cli/options.h"

int run_history(const Options& options);

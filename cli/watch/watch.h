// --watch FILE: follows the rating file while the game writes it, prints a
// line for each new snapshot (and keeps it with --keep) until interrupted,
// then the session's summary. Returns the exit code: 0 after an
// interruption, 2 when the output could not be written.
#pragma once

#include "cli/options.h"

int run_watch(const Options& options);

// The modes of single files: the report of each FILE (or its check, or its
// figures as JSON), and --since, what changed from an older file. Each
// returns the exit code.
#pragma once

#include "cli/options.h"

// Each file in turn, repeats included; one that cannot be read does not stop
// the others. The run ends with the highest code of them.
int run_show_files(const Options& options);

// --since OLD FILE: the changes from OLD to FILE.
int run_compare(const Options& options);

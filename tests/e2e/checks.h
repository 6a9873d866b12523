// How the driver reports: a failed check goes to standard error and is
// counted, a note goes to standard output.
#pragma once

void fail(const char* format, ...);
void note(const char* format, ...);

// The number of failed checks so far.
int failure_count();

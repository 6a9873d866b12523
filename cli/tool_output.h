// What every part of the report tool writes through: its exit codes, its
// one-line errors and its output.
#pragma once

#include <string>

inline constexpr char PROGRAM[] = "quillmere-report";

// The exit codes, in rising order of trouble: a run ends with the highest.
inline constexpr int VALID = 0;   // everything read was valid (or the changes printed)
inline constexpr int INVALID = 1; // a file was read but is invalid, or skipped
inline constexpr int FAILED = 2;  // a file could not be read, the output failed, or bad usage

// Text as the tool shows a file name in its lines and on standard error,
// always UTF-8: control characters (a line end or ESC in a name included)
// as '?', bytes that are not UTF-8 as U+FFFD (see shown_character).
std::string shown_text(const std::string& text);

// One line on standard error, "quillmere-report: " first, whatever a file
// name holds: as shown_text shows it.
void report_error(const std::string& what);

// Writes `text` to standard output (code page 932 bytes when `cp932`) at
// once; `code` when that worked, else FAILED with an error line.
int print(const std::string& text, bool cp932, int code);

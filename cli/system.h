// The report tool's few system calls: reading the one input, converting code
// page 932 text, and writing to standard output and standard error.
#pragma once

#include <cstddef>
#include <string>

#include "rating/rating_image.h"

// The line end of text files on this system: CR LF on Windows, LF elsewhere.
extern const char* const LINE_END;

// Opens `path` (UTF-8; "-" is standard input) the way the window opens its
// file: read-only, only if it exists, unshared on Windows; reads until 1396
// bytes are in `buffer` or the file ends, and closes it. Never creates,
// writes or locks anything else. Returns false with the system's reason in
// `error` when the file cannot be opened or read (a folder included).
bool read_input(const std::string& path, unsigned char (&buffer)[RATING_IMAGE_SIZE],
                std::size_t& count, std::string& error);

// Code page 932 bytes as UTF-8 (iconv "CP932", or the system's code page
// tables on Windows). Bytes with no character become U+FFFD.
std::string utf8_from_cp932(const std::string& bytes);

// Writes `bytes` to standard output; `encoding_is_cp932` says which encoding
// they are in, so that a Windows console shows them as characters. False when
// the write failed.
bool write_output(const std::string& bytes, bool encoding_is_cp932);

// Writes one UTF-8 line (the line end added) to standard error.
void write_error_line(const std::string& line);

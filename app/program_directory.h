// Finding the program's own folder from its command line.
#pragma once

#include <cstddef>

inline constexpr std::size_t PROGRAM_PATH_LIMIT = 260;

// Room for 260 path bytes, one more for a double-byte character that begins
// at the last place, and the terminator.
inline constexpr std::size_t PROGRAM_FOLDER_SIZE = PROGRAM_PATH_LIMIT + 2;

using LeadByteTest = bool (*)(unsigned char byte);

// The folder of the program path that starts the command line: the first
// token (quoted, or up to the first space), at most 260 bytes of it (261 when
// a double-byte character begins at the last place), cut at its last '\' or
// '/'. The second byte of a double-byte character (as `is_lead_byte` says)
// is never taken for a separator, quote or space. A separator that stands for
// a root stays: "C:\viewer.exe" gives "C:\", "\viewer.exe" gives "\". A path
// with no separator gives "". Never writes past `folder`.
void program_folder(const char* command_line, LeadByteTest is_lead_byte,
                    char (&folder)[PROGRAM_FOLDER_SIZE]);

// Makes the program's folder (from the command line, in the system's ANSI
// code page) the working directory; when that fails or there is no folder,
// the inherited working directory stays.
void enter_program_directory(const char* command_line);

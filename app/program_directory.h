// Finding the program's own folder from its command line.
#pragma once

#include <cstddef>

// The longest path the working directory takes, in UTF-16 units.
inline constexpr std::size_t PROGRAM_PATH_LIMIT = 260;

// Room for the path and its terminator.
inline constexpr std::size_t PROGRAM_FOLDER_SIZE = PROGRAM_PATH_LIMIT + 1;

// The folder of the program path that starts the UTF-16 command line: the
// first token (quoted, or up to the first space), at most its first 260
// units, cut at its last '\' or '/'. A separator that stands for a root
// stays: "C:\viewer.exe" gives "C:\", "\viewer.exe" gives "\". A path with no
// separator gives "". Never writes past `folder`.
void program_folder(const char16_t* command_line, char16_t (&folder)[PROGRAM_FOLDER_SIZE]);

// Makes the program's folder (from its wide command line) the working
// directory; when that fails or there is no folder, the inherited working
// directory stays.
void enter_program_directory(const wchar_t* command_line);

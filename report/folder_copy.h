// Which files of a folder are copies of the rating file: those directly in
// the folder whose names end in ".sav", in any case. Every face that reads
// a folder (the report tool, the page's folder chooser and drop) asks this.
#pragma once

#include <cstddef>

// `path` is the file's path below the folder, with '/' between folders
// (a name alone for a file directly in it): true when it names no folder
// and ends in ".sav" in any case (".sav" alone too).
bool is_folder_copy(const unsigned char* path, std::size_t length);

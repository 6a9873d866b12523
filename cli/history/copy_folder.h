// The folders a history reads its copies from: which files in a folder are
// copies of the rating file.
#pragma once

#include <string>
#include <vector>

// Whether a file name ends in ".sav" (any case): a copy of the rating file.
bool is_copy_name(const std::string& name);

// The names of the files directly in `folder` whose names end in ".sav" (any
// case), sorted by their bytes so that every listing gives the same list.
// False with the system's reason.
bool rating_files_in(const std::string& folder, std::vector<std::string>& names,
                     std::string& error);

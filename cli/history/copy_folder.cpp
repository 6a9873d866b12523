/*
 * Filters a folder's listing through is_folder_copy, which alone decides what counts as a copy,
 * and appends the matches to the caller's names.
 */
#include "cli/history/copy_folder.h"

#include <algorithm>

#include "cli/system/system.h"
#include "report/folder_copy.h"

bool is_copy_name(const std::string& name)
{
    return is_folder_copy(reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

bool rating_files_in(const std::string& folder, std::vector<std::string>& names, std::string& error)
{
    std::vector<std::string> all;
    // On failure names is left as it came, since nothing is appended before the listing succeeds.
    if (!list_files(folder, all, error)) {
        return false;
    }
    for (std::string& name : all) {
        if (is_copy_name(name)) {
            names.push_back(std::move(name));
        }
    }
    // std::string compares with memcmp: by unsigned bytes.
    std::sort(names.begin(), names.end());
    return true;
}

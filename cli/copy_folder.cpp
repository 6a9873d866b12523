/*
 * Picks the rating copies out of a folder by name alone and appends them to the caller's list,
 * which is then sorted as a whole.
 */
#include "cli/copy_folder.h"

#include <algorithm>

#include "cli/system.h"

bool is_copy_name(const std::string& name)
{
    // The length test comes first so that the index cannot wrap; ".sav" alone, four characters,
    // passes.
    if (name.size() < 4 || name[name.size() - 4] != '.') {
        return false;
    }
    std::string end = name.substr(name.size() - 3);
    for (char& c : end) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return end == "sav";
}

bool rating_files_in(const std::string& folder, std::vector<std::string>& names, std::string& error)
{
    std::vector<std::string> all;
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

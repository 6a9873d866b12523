/*
 * Finds the rating copies in a folder and saves new snapshots into a kept folder without saving
 * the same bytes twice. The first save prepares the folder and fills a set of keys from the copies
 * found; later saves check that set and add to it, so it has to follow each write.
 */
#include "cli/kept_files.h"

#include <algorithm>

#include "cli/figure_strings.h"
#include "cli/system.h"
#include "report/folder_copy.h"
#include "report/history.h"
#include "report/kept_name.h"

namespace {

bool is_copy_name(const std::string& name)
{
    return is_folder_copy(reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

// ".Rating-...tmp": what a watch writes before it renames.
bool is_temporary(const std::string& name)
{
    // More than 12 characters means the 8 of the prefix and the 4 of the suffix cannot overlap.
    return name.size() > 12 && name.compare(0, 8, ".Rating-") == 0 &&
           name.compare(name.size() - 4, 4, ".tmp") == 0;
}

} // namespace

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

bool prepare_kept_folder(KeptFolder& kept, std::string& error)
{
    if (kept.ready) {
        return true;
    }
    std::vector<std::string> all;
    if (!make_folders(kept.folder, error) || !list_files(kept.folder, all, error)) {
        return false;
    }
    for (const std::string& name : all) {
        // Trouble with a single file is dropped: an unreadable copy adds no key but does not stop
        // the folder from becoming ready.
        std::string ignored;
        if (is_temporary(name)) {
            remove_file(path_in(kept.folder, name), ignored);
        } else if (is_copy_name(name)) {
            unsigned char bytes[RATING_IMAGE_SIZE];
            std::size_t count = 0;
            std::int64_t modified = 0;
            if (read_shared(path_in(kept.folder, name), bytes, count, modified, ignored) &&
                count == RATING_IMAGE_SIZE) {
                kept.keys.insert(snapshot_key(bytes));
            }
        }
    }
    // Set only after the whole listing, so a failure above leaves it false and the next save
    // prepares again.
    kept.ready = true;
    return true;
}

KeepOutcome keep_snapshot(KeptFolder& kept, const unsigned char* bytes,
                          std::int64_t modified_seconds, std::string& name, std::string& error)
{
    if (!prepare_kept_folder(kept, error)) {
        return KeepOutcome::failed;
    }
    const std::uint64_t key = snapshot_key(bytes);
    if (kept.keys.contains(key)) {
        return KeepOutcome::already_there;
    }
    // The name of its time, then -2, -3 ... while a name holds other bytes.
    for (std::uint32_t number = 1; number < 10000; ++number) {
        char text[KEPT_NAME_MAX_LENGTH];
        const std::size_t length = write_kept_name(modified_seconds, number, text, sizeof text);
        // No length means the time cannot be written as a name, and a higher number would not
        // help, so the search ends.
        if (length == 0) {
            error = english(RecordWord::time_out_of_range);
            return KeepOutcome::failed;
        }
        name.assign(text, length);
        // ".Rating-...Z.tmp": the name without ".sav", hidden where a dot hides it.
        std::string temporary(1, '.');
        // This has to keep the shape is_temporary looks for, or a leftover would not be recognised
        // when the folder is next prepared.
        temporary.append(name, 0, name.size() - 4).append(".tmp");
        switch (write_new_file(kept.folder, name, temporary, bytes, RATING_IMAGE_SIZE, error)) {
        case WriteResult::written:
            // Recorded only once the file is written, so a failed write can be tried again with
            // the same bytes.
            kept.keys.insert(key);
            return KeepOutcome::kept;
        case WriteResult::failed:
            return KeepOutcome::failed;
        // Leaves the switch, not the loop, which goes on to the next number.
        case WriteResult::name_taken:
            break;
        }
    }
    error = "no free name for its time";
    return KeepOutcome::failed;
}

#include "cli/watch/kept_files.h"

#include <cstring>
#include <vector>

#include "cli/history/copy_folder.h"
#include "cli/record/figure_strings.h"
#include "cli/system/system.h"
#include "report/kept_name.h"

namespace {

// ".Rating-...tmp": what a watch writes before it renames.
bool is_temporary(const std::string& name)
{
    return name.size() > 12 && name.compare(0, 8, ".Rating-") == 0 &&
           name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// The first 1396 bytes of the file `path`, when it has that many.
bool holds_image(const std::string& path, unsigned char (&bytes)[RATING_IMAGE_SIZE])
{
    std::size_t count = 0;
    std::int64_t modified = 0;
    std::string ignored;
    return read_shared(path, bytes, count, modified, ignored) && count == RATING_IMAGE_SIZE;
}

} // namespace

bool prepare_kept_folder(KeptFolder& kept, std::string& error)
{
    if (kept.ready) {
        return true;
    }
    std::vector<std::string> all;
    if (!make_folders(kept.folder, error) || !list_files(kept.folder, all, error)) {
        return false;
    }
    const std::int64_t now = current_time_seconds();
    for (const std::string& name : all) {
        if (!is_temporary(name)) {
            continue;
        }
        const std::string path = path_in(kept.folder, name);
        std::string ignored;
        FileState state{};
        bool missing = false;
        if (file_state(path, state, missing, ignored) &&
            now - state.modified_seconds >= STALE_TEMPORARY_SECONDS) {
            remove_file(path, ignored);
        }
    }
    kept.ready = true;
    return true;
}

KeepOutcome keep_snapshot(KeptFolder& kept, const unsigned char* bytes, std::int64_t seconds,
                          std::string& name, std::string& error)
{
    if (!prepare_kept_folder(kept, error)) {
        return KeepOutcome::failed;
    }
    // Unique to this process: two watches may keep into one folder.
    const std::string process = "." + std::to_string(process_id());
    // Past the names this watch has kept in the second: the states after
    // them come after them.
    const std::uint32_t first = kept.last_second == seconds ? kept.last_number + 1 : 1;
    for (std::uint32_t number = first; number < first + 10000; ++number) {
        char text[KEPT_NAME_MAX_LENGTH];
        const std::size_t length = write_kept_name(seconds, number, text, sizeof text);
        if (length == 0) {
            error = english(RecordWord::time_out_of_range);
            return KeepOutcome::failed;
        }
        name.assign(text, length);
        // ".Rating-...Z.PID.tmp": the name without ".sav", hidden where a dot hides it.
        std::string temporary(1, '.');
        temporary.append(name, 0, name.size() - 4).append(process).append(".tmp");
        const WriteResult written =
            write_new_file(kept.folder, name, temporary, bytes, RATING_IMAGE_SIZE, error);
        if (written == WriteResult::failed) {
            return KeepOutcome::failed;
        }
        kept.last_second = seconds;
        kept.last_number = number;
        if (written == WriteResult::written) {
            return KeepOutcome::kept;
        }
        // The name may hold these very bytes, kept by another watch.
        unsigned char there[RATING_IMAGE_SIZE];
        if (holds_image(path_in(kept.folder, name), there) &&
            std::memcmp(there, bytes, RATING_IMAGE_SIZE) == 0) {
            return KeepOutcome::already_there;
        }
    }
    error = "no free name for its time";
    return KeepOutcome::failed;
}

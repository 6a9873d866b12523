#include "cli/history/history_tool.h"

#include <vector>

#include "cli/history/copy_folder.h"
#include "cli/history/evening_views.h"
#include "cli/history/history_views.h"
#include "cli/system/system.h"
#include "cli/tool_output.h"
#include "report/check_line.h"
#include "report/history_csv.h"
#include "report/skip_line.h"

namespace {

struct CopyFile {
    std::string path;
    std::string name; // without its folder
};

// Output is gathered up to this much and then written, so that a long
// history needs neither one write per row nor all of it in memory.
constexpr std::size_t OUTPUT_BATCH = 1 << 16;

void skip(std::vector<SkippedCopy>& skipped, const std::string& path, SkippedCopy copy,
          const std::string& line)
{
    report_error(path + ": skipped: " + line);
    skipped.push_back(std::move(copy));
}

// The .sav files directly in `folder`, in the order of their names. A folder
// that cannot be read is skipped as a copy is; one without copies is said.
// False when either, so the run ends with INVALID.
bool add_folder(const std::string& folder, std::vector<CopyFile>& files,
                std::vector<SkippedCopy>& skipped)
{
    std::vector<std::string> names;
    std::string error;
    if (!rating_files_in(folder, names, error)) {
        skip(skipped, folder, unreadable_copy(folder, error), error);
        return false;
    }
    if (names.empty()) {
        report_error("no copies in " + folder);
        return false;
    }
    for (std::string& name : names) {
        files.push_back({path_in(folder, name), std::move(name)});
    }
    return true;
}

// Every file named and every .sav file directly in each folder named, in
// the order of the arguments. A PATH that does not exist is said and passed
// over, as a copy that cannot be read is: FAILED, so that a script still
// sees it, once the rest is read. INVALID when a folder was skipped or held
// no copies.
int collect(const std::vector<std::string>& paths, std::vector<CopyFile>& files,
            std::vector<SkippedCopy>& skipped)
{
    int code = VALID;
    for (const std::string& path : paths) {
        switch (path_kind(path)) {
        case PathKind::missing: {
            FileState state{};
            bool missing = false;
            std::string error = "no such file";
            file_state(path, state, missing, error);
            report_error(std::string(path).append(": ").append(error));
            skipped.push_back(unreadable_copy(path, error));
            code = FAILED;
            break;
        }
        case PathKind::file:
            files.push_back({path, name_in_path(path)});
            break;
        case PathKind::folder:
            if (!add_folder(path, files, skipped) && code == VALID) {
                code = INVALID;
            }
            break;
        }
    }
    return code;
}

// Offers each copy to the history as it is read; the image is not kept.
void read_copies(const std::vector<CopyFile>& files, History& history,
                 std::vector<SkippedCopy>& skipped)
{
    for (const CopyFile& file : files) {
        unsigned char bytes[RATING_IMAGE_SIZE];
        std::size_t count = 0;
        std::int64_t time = 0;
        std::string error;
        if (!read_shared(file.path, bytes, count, time, error)) {
            skip(skipped, file.path, unreadable_copy(file.path, error), error);
            continue;
        }
        const SnapshotSource source{reinterpret_cast<const unsigned char*>(file.name.data()),
                                    file.name.size(), time, bytes, count};
        const SnapshotOffered offered = offer_snapshot(history, source);
        if (offered.outcome != SnapshotOutcome::taken) {
            // no_room cannot come: there is an entry and name room for every copy.
            char line[CHECK_LINE_SIZE];
            const std::size_t length =
                write_skip_line(offered, Language::english, line, sizeof line);
            const std::string code = skip_reason_code(offered);
            skip(skipped, file.path, refused_copy(file.path, offered),
                 (offered.outcome == SnapshotOutcome::invalid ? code + ": " : "") +
                     std::string(line, length));
        }
    }
}

// Writes `out` once it holds a batch (or whatever it holds, when `last`).
bool flush(std::string& out, bool cp932, bool last)
{
    if (out.size() < OUTPUT_BATCH && !last) {
        return true;
    }
    const bool written = print(out, cp932, VALID) == VALID;
    out.clear();
    return written;
}

// The core's CSV, a batch at a time: `write` fills a buffer from where it
// left off and gives 0 once all is written.
template <typename Write> bool print_csv_batches(Write write)
{
    std::string out(OUTPUT_BATCH, '\0');
    for (;;) {
        const std::size_t written = write(out.data(), out.size());
        if (written == 0) {
            return true;
        }
        if (print(out.substr(0, written), false, VALID) != VALID) {
            return false;
        }
    }
}

bool print_csv(const History& history)
{
    HistoryCsvCursor cursor{0, 0};
    return print_csv_batches(
        [&](char* out, std::size_t size) { return write_history_csv(history, cursor, out, size); });
}

bool print_sessions_csv(const History& history, std::int64_t gap_seconds)
{
    SessionsCsvCursor cursor{0, 0, 0};
    return print_csv_batches([&](char* out, std::size_t size) {
        return write_sessions_csv(history, gap_seconds, cursor, out, size);
    });
}

bool print_json(const History& history, const std::vector<SkippedCopy>& skipped,
                std::int64_t gap_seconds)
{
    std::string out = history_json_start();
    for (std::size_t i = 0; i < history.count; ++i) {
        out += history_json_snapshot(history, i);
        if (!flush(out, false, false)) {
            return false;
        }
    }
    out += history_json_between(history.count > 0);
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        out += history_json_skipped(skipped[i], i == 0);
    }
    out += history_json_skipped_end(!skipped.empty());
    out += history_json_sessions_start();
    bool any_session = false;
    Session session{};
    for (std::size_t first = 0; next_played_session(history, first, gap_seconds, session);) {
        out += history_json_session(session, !any_session);
        any_session = true;
        if (!flush(out, false, false)) {
            return false;
        }
    }
    out += history_json_evening_end(any_session, history);
    return flush(out, false, true);
}

bool print_text(const History& history, bool cp932)
{
    const char* line_end = cp932 ? "\r\n" : LINE_END;
    std::string out = history.count > 0 ? history_text_header(line_end) : "";
    for (std::size_t i = 0; i < history.count; ++i) {
        out += history_text_row(history, i, line_end, cp932);
        if (!flush(out, cp932, false)) {
            return false;
        }
    }
    out += history_summary_text(history, line_end, cp932);
    return flush(out, cp932, true);
}

bool print_sessions_text(const History& history, std::int64_t gap_seconds, bool cp932)
{
    const char* line_end = cp932 ? "\r\n" : LINE_END;
    std::string out = history.count > 0 ? sessions_text_header(line_end) : "";
    Session session{};
    for (std::size_t first = 0; next_played_session(history, first, gap_seconds, session);) {
        out += session_text_row(session, line_end, cp932);
        if (!flush(out, cp932, false)) {
            return false;
        }
    }
    return flush(out, cp932, true);
}

} // namespace

int run_history(const Options& options)
{
    std::vector<CopyFile> files;
    std::vector<SkippedCopy> skipped;
    const int collected = collect(options.files, files, skipped);
    // One entry per copy and room for all their names: always enough.
    std::size_t name_bytes = 1;
    for (const CopyFile& file : files) {
        name_bytes += file.name.size();
    }
    std::vector<HistoryEntry> entries(files.empty() ? 1 : files.size());
    std::vector<unsigned char> names(name_bytes);
    History history = make_history(entries.data(), entries.size(), names.data(), names.size());
    read_copies(files, history, skipped);
    order_history(history);

    bool printed = false;
    if (options.sessions) {
        printed = options.csv ? print_sessions_csv(history, options.gap_seconds)
                              : print_sessions_text(history, options.gap_seconds, options.cp932);
    } else if (options.csv) {
        printed = print_csv(history);
    } else if (options.json) {
        printed = print_json(history, skipped, options.gap_seconds);
    } else {
        printed = print_text(history, options.cp932);
    }
    if (!printed) {
        return FAILED;
    }
    return collected == VALID && !skipped.empty() ? INVALID : collected;
}

// The report tool's few system calls: reading its inputs, the files and
// folders of the history and the watch, converting code page 932 text, time,
// interruption, and writing to standard output and standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rating/rating_image.h"
#include "report/utc_time.h"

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

// UTF-8 text as code page 932 bytes; a character code page 932 lacks, or a
// byte that is not UTF-8, becomes '?'.
std::string cp932_from_utf8(const std::string& text);

// Writes `bytes` to standard output; `encoding_is_cp932` says which encoding
// they are in, so that a Windows console shows them as characters. False
// with the system's reason when the write failed.
bool write_output(const std::string& bytes, bool encoding_is_cp932, std::string& error);

// Writes one UTF-8 line (the line end added) to standard error.
void write_error_line(const std::string& line);

// ---- Files for the history and the watch ----

// What tells one state of a file from another without opening it: its size,
// its modification time at the file system's full precision and its
// identity (device and inode; on Windows the file index, device 0).
struct FileState {
    std::uint64_t size;
    std::int64_t modified_seconds;      // since 1970-01-01 UTC, rounded down
    std::uint32_t modified_nanoseconds; // within that second
    std::uint64_t device;
    std::uint64_t file;
};

inline bool same_state(const FileState& a, const FileState& b)
{
    return a.size == b.size && a.modified_seconds == b.modified_seconds &&
           a.modified_nanoseconds == b.modified_nanoseconds && a.device == b.device &&
           a.file == b.file;
}

enum class PathKind { missing, file, folder };

// Whether `path` names a folder, something else, or nothing (a missing part
// of the path included), from its directory entry alone.
PathKind path_kind(const std::string& path);

// The state of the file `path` from its folder's entry, without opening the
// file itself, so the game's unshared open can never meet this. False with
// `missing` set when there is no such file, or with the system's reason.
bool file_state(const std::string& path, FileState& state, bool& missing, std::string& error);

// The names of the entries directly in `folder` that are not folders, in
// the system's order. False with the system's reason.
bool list_files(const std::string& folder, std::vector<std::string>& names, std::string& error);

// Opens `path` for reading with every sharing flag (on Windows read, write
// and delete shared, so a file the game holds is still read), reads until
// 1396 bytes are in `buffer` or the file ends, and closes it at once.
// `modified_seconds` is the open file's modification time, rounded down to
// whole seconds. False with the system's reason.
bool read_shared(const std::string& path, unsigned char (&buffer)[RATING_IMAGE_SIZE],
                 std::size_t& count, std::int64_t& modified_seconds, std::string& error);

// Up to `most` bytes of the file `path`, read shared as read_shared reads;
// `whole` false when it holds more. False with the system's reason.
bool read_small_file(const std::string& path, std::size_t most, std::string& bytes, bool& whole,
                     std::string& error);

// `path` and any missing folders above it made; true when it is a folder.
bool make_folders(const std::string& path, std::string& error);

enum class WriteResult { written, name_taken, failed };

// Writes `count` bytes as the new file `name` in `folder` so that the folder
// never holds a part of it: into the temporary file `temp_name` there,
// flushed to disk, then given the name `name`. An existing `name` is left as it
// is (name_taken); on failure the temporary file is removed and `error`
// holds the system's reason.
WriteResult write_new_file(const std::string& folder, const std::string& name,
                           const std::string& temp_name, const unsigned char* bytes,
                           std::size_t count, std::string& error);

// Removes the file `path`; false with the system's reason.
bool remove_file(const std::string& path, std::string& error);

// The last part of `path`: the file's name without its folder.
std::string name_in_path(const std::string& path);

// `folder` and `name` joined with this system's separator.
std::string path_in(const std::string& folder, const std::string& name);

// This process's number, unique among those running.
std::uint32_t process_id();

// ---- Time ----

// The present as seconds since 1970-01-01 UTC.
std::int64_t current_time_seconds();

// `seconds` since 1970-01-01 UTC as this computer's local date and time,
// with the daylight saving rule of that date. False outside what the system
// converts.
bool local_time(std::int64_t seconds, CivilTime& time);

// ---- Interruption ----

// From now on an interruption (SIGINT, SIGTERM or SIGHUP, the terminal
// closed; on Windows Ctrl+C, Ctrl+Break and closing the console, the only
// endings Windows tells a program of) no longer ends the process: it ends
// the current wait and every later one.
void catch_interruptions();

// Waits `microseconds`; false at once, or as soon as it comes, when an
// interruption came.
bool wait_unless_interrupted(std::uint64_t microseconds);

// ---- The overlay's files and the console ----

enum class ReplaceResult { written, busy, failed };

// Writes `count` bytes as `name` in `folder`, replacing the file there if
// any, so that a reader sees the old text or the new, never a part: into
// `temp_name` there, then renamed over `name`. Not flushed to disk: what it
// writes is for display. `busy` when the rename was refused because a
// reader holds `name` open (Windows): try again later. On failure the
// temporary file is removed and `error` holds the system's reason.
ReplaceResult replace_file(const std::string& folder, const std::string& name,
                           const std::string& temp_name, const std::string& bytes,
                           std::string& error);

// True when this process is alone on its console and reads it: started
// from Explorer or by a file dropped on it. Never on POSIX systems.
bool alone_on_console();

// Says so on standard output and waits until Enter is pressed (or the
// console ends).
void wait_for_enter();

// The working folder, as a full path (UTF-8); "" when the system cannot say.
std::string current_folder();

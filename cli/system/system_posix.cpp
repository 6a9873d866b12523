/*
 * Wraps the POSIX calls behind the tool's reading, writing, folder, time and waiting functions,
 * turning errno into words for the caller. Image reads share read_up_to, and writes share
 * write_all, which both carry on after short transfers and signals. A file to be stored is first
 * written whole under a temporary name in its own folder, and only then given its real name.
 * Interruptions travel from the signal handler to the waits through a flag and a pipe, so
 * catch_interruptions has to run before a wait can notice one.
 */
#include "cli/system/system.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const LINE_END = "\n";

namespace {

// Repeats write until the whole text is out, since one call may take only a part: if 4096 of 10000
// bytes go, the next call starts at byte 4096. Empty text succeeds without a call.
bool write_all(int file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(file, bytes.data() + done, bytes.size() - done);
        // The handlers set by catch_interruptions do not restart system calls, so a signal can end
        // a call before it moved a byte; the same bytes are tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Up to a whole image's bytes from an open file, until its end; false with
// the system's reason when a read fails.
bool read_up_to(int file, unsigned char (&buffer)[RATING_IMAGE_SIZE], std::size_t& count,
                std::string& error)
{
    count = 0;
    // A pipe may hand over an image in pieces, so reading goes on until the buffer is full or the
    // input ends. A full buffer does not tell whether the file holds more.
    while (count < sizeof buffer) {
        const ssize_t got = read(file, buffer + count, sizeof buffer - count);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            break;
        }
        count += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

bool read_input(const std::string& path, unsigned char (&buffer)[RATING_IMAGE_SIZE],
                std::size_t& count, std::string& error)
{
    // A file really named "-" can still be reached as "./-". Standard input was not opened here,
    // so it is not closed below either.
    const bool standard_input = path == "-";
    const int file = standard_input ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool ok = read_up_to(file, buffer, count, error);
    if (!standard_input) {
        close(file);
    }
    return ok;
}

namespace {

// `bytes` from one encoding to another; each byte that does not convert
// becomes `replacement`.
std::string converted(const std::string& bytes, const char* to, const char* from,
                      const char* replacement)
{
    const bool from_utf8 = std::strcmp(from, "UTF-8") == 0;
    iconv_t converter = iconv_open(to, from);
    // Without a converter for this pair of encodings the text is returned as it came.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return bytes;
    }
    std::string text;
    std::string input = bytes;
    char* in = input.data();
    std::size_t in_left = input.size();
    char chunk[256];
    // Each turn converts at most one chunk of output, and iconv itself moves `in` and `in_left`
    // past what it has used. E2BIG only means the chunk is full, so the next turn simply
    // continues.
    while (in_left > 0) {
        char* out = chunk;
        std::size_t out_left = sizeof chunk;
        const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
        text.append(chunk, sizeof chunk - out_left);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte with no character: mark it and go on after it.
            text += replacement;
            // iconv stops at the start of what it could not convert. For a three-byte UTF-8
            // character with no counterpart, this steps over the first byte and the loop below
            // over the other two, leaving one mark instead of three. A character cut off at the
            // end of the text is handled the same way.
            ++in;
            --in_left;
            // One mark for a whole UTF-8 character: its continuation bytes go with it.
            while (from_utf8 && in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
                ++in;
                --in_left;
            }
        }
    }
    iconv_close(converter);
    return text;
}

} // namespace

std::string utf8_from_cp932(const std::string& bytes)
{
    return converted(bytes, "UTF-8", "CP932", "\xEF\xBF\xBD");
}

std::string cp932_from_utf8(const std::string& text)
{
    return converted(text, "CP932", "UTF-8", "?");
}

bool write_output(const std::string& bytes, bool, std::string& error)
{
    // A write that returns 0 sets no errno, so it is cleared first; otherwise the reason of some
    // earlier failure could be reported.
    errno = 0;
    if (!write_all(1, bytes)) {
        error = errno != 0 ? std::strerror(errno) : "nothing written";
        return false;
    }
    return true;
}

void write_error_line(const std::string& line)
{
    write_all(2, line + LINE_END);
}

// ---- Files for the history and the watch ----

namespace {

// POSIX keeps the nanoseconds at 0 or above and the seconds rounded down, as FileState wants: half
// a second before 1970 is -1 and 500000000.
FileState state_of(const struct stat& status)
{
#ifdef __APPLE__
    const struct timespec modified = status.st_mtimespec;
#else
    const struct timespec modified = status.st_mtim;
#endif
    return {static_cast<std::uint64_t>(status.st_size), static_cast<std::int64_t>(modified.tv_sec),
            static_cast<std::uint32_t>(modified.tv_nsec), static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino)};
}

bool close_checked(int file, std::string& error)
{
    // A delayed write error may show only at close. EINTR is not counted as a failure, and close
    // is not repeated: on Linux the descriptor is already released, and its number may belong to
    // another file by then.
    if (close(file) != 0 && errno != EINTR) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

PathKind path_kind(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // ENOTDIR means that a part of the path is a file, as in "a/b" where "a" is one. Other
        // failures, such as a folder that may not be searched, do not prove absence and so do not
        // give `missing`. Links are followed, so a dangling one is missing.
        return errno == ENOENT || errno == ENOTDIR ? PathKind::missing : PathKind::file;
    }
    return S_ISDIR(status.st_mode) ? PathKind::folder : PathKind::file;
}

bool file_state(const std::string& path, FileState& state, bool& missing, std::string& error)
{
    struct stat status {};
    missing = false;
    if (stat(path.c_str(), &status) != 0) {
        missing = errno == ENOENT || errno == ENOTDIR;
        error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        error = std::strerror(EISDIR); // as a read of it says
        return false;
    }
    // Written only on success; after a false return the caller's earlier state is untouched.
    state = state_of(status);
    return true;
}

bool list_files(const std::string& folder, std::vector<std::string>& names, std::string& error)
{
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    const int folder_file = dirfd(listing);
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before each call, because the fstatat in the loop may also set it.
    errno = 0;
    while (const struct dirent* entry = readdir(listing)) {
        bool is_folder = entry->d_type == DT_DIR;
        // Some file systems do not give the type, and a link's own type says nothing of its
        // target, so both are looked up. A link to a folder is left out; a dangling link is kept
        // as a file.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat status {};
            is_folder =
                fstatat(folder_file, entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        if (!is_folder) {
            names.emplace_back(entry->d_name);
        }
        errno = 0;
    }
    // Kept before closedir can change errno. Names found before a failure stay in `names`, which
    // is added to and not cleared.
    const int failure = errno;
    closedir(listing);
    if (failure != 0) {
        error = std::strerror(failure);
        return false;
    }
    return true;
}

bool read_shared(const std::string& path, unsigned char (&buffer)[RATING_IMAGE_SIZE],
                 std::size_t& count, std::int64_t& modified_seconds, std::string& error)
{
    // A POSIX open shares with everyone; O_NONBLOCK so a FIFO cannot hold the tool.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Asked of the open descriptor, not of the path, so the time and the bytes belong to the same
    // file even if the name is given to another one meanwhile.
    struct stat status {};
    bool ok = fstat(file, &status) == 0;
    if (!ok) {
        error = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        error = std::strerror(EISDIR); // as a read of it says
        ok = false;
    }
    count = 0;
    ok = ok && read_up_to(file, buffer, count, error);
    close(file);
    if (ok) {
        modified_seconds = state_of(status).modified_seconds;
    }
    return ok;
}

bool read_small_file(const std::string& path, std::size_t most, std::string& bytes, bool& whole,
                     std::string& error)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        error = std::strerror(errno);
        return false;
    }
    bytes.clear();
    whole = true;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(file, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = std::strerror(errno);
            close(file);
            return false;
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
        // Reading one byte past the limit is what shows that there is more, so a file of exactly
        // `most` bytes is still whole. With `most` 5000 and a file of 6000, the second chunk
        // brings 6000 bytes, which are cut to 5000.
        if (bytes.size() > most) {
            bytes.resize(most);
            whole = false;
            break;
        }
    }
    close(file);
    return true;
}

bool make_folders(const std::string& path, std::string& error)
{
    // Each level from the top ("a", "a/b", "a/b/c"); a level that cannot be
    // made may still be there, so only the end decides.
    int failure = 0;
    // Starting at 1 skips a leading slash: "/a/b" gives "/a", then "/a/b". When no slash is left,
    // `end` is npos, substr takes the whole path, and the loop ends after that level.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string level = path.substr(0, end);
        if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
            failure = errno;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    // EEXIST is not recorded, so a file standing where the last folder should be leaves `failure`
    // at 0 and gets the fixed words.
    if (path_kind(path) != PathKind::folder) {
        error = failure != 0 ? std::strerror(failure) : "is not a folder";
        return false;
    }
    return true;
}

WriteResult write_new_file(const std::string& folder, const std::string& name,
                           const std::string& temp_name, const unsigned char* bytes,
                           std::size_t count, std::string& error)
{
    const std::string target = path_in(folder, name);
    const std::string temporary = path_in(folder, temp_name);
    struct stat status {};
    // lstat does not follow links, so even a dangling link counts as a taken name.
    if (lstat(target.c_str(), &status) == 0) {
        return WriteResult::name_taken;
    }
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) {
        error = std::strerror(errno);
        return WriteResult::failed;
    }
    bool ok = write_all(file, std::string(reinterpret_cast<const char*>(bytes), count));
    if (!ok) {
        error = errno == 0 ? "cannot write" : std::strerror(errno);
    } else if (fsync(file) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    // close_checked stands first so that the file is closed even when writing failed; with the
    // operands swapped, the descriptor would leak.
    ok = close_checked(file, error) && ok;
    if (ok) {
        // A link never replaces a name another writer took meanwhile; where
        // the file system has no links (FAT), a rename.
        if (link(temporary.c_str(), target.c_str()) == 0) {
            unlink(temporary.c_str());
        } else if (errno == EEXIST) {
            unlink(temporary.c_str());
            return WriteResult::name_taken;
        } else if (rename(temporary.c_str(), target.c_str()) != 0) {
            error = std::strerror(errno);
            ok = false;
        }
    }
    if (!ok) {
        unlink(temporary.c_str());
        return WriteResult::failed;
    }
    // The rename itself on disk too.
    const int folder_file = open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    // By now the file is complete under its name, so a folder that cannot be opened or flushed
    // does not change the result.
    if (folder_file >= 0) {
        fsync(folder_file);
        close(folder_file);
    }
    return WriteResult::written;
}

bool remove_file(const std::string& path, std::string& error)
{
    // A link is removed itself, not the file it points to.
    if (unlink(path.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

std::string name_in_path(const std::string& path)
{
    const std::size_t separator = path.rfind('/');
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string path_in(const std::string& folder, const std::string& name)
{
    // An empty folder means the working folder, so the name stays relative and does not become
    // "/name".
    if (folder.empty() || folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

std::uint32_t process_id()
{
    return static_cast<std::uint32_t>(getpid());
}

// ---- Time ----

std::int64_t current_time_seconds()
{
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec);
}

bool local_time(std::int64_t seconds, CivilTime& time)
{
    const auto moment = static_cast<time_t>(seconds);
    struct tm local {};
    // Converting back shows whether a narrower time_t lost bits; localtime_r gives null when the
    // year does not fit its field.
    if (static_cast<std::int64_t>(moment) != seconds || localtime_r(&moment, &local) == nullptr) {
        return false;
    }
    // struct tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    time = {local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
            static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
            static_cast<unsigned>(local.tm_min),
            // A leap second shows as the last second of its minute.
            static_cast<unsigned>(local.tm_sec > 59 ? 59 : local.tm_sec)};
    return true;
}

// ---- Interruption ----

namespace {

// The signal handler's one act: a byte into this pipe, which every wait polls.
int interruption_pipe[2] = {-1, -1};
// Never set back to 0, which is why later waits also end at once.
volatile sig_atomic_t interrupted = 0;

void on_interruption(int)
{
    // Set before the byte is written, so a wait woken by the pipe finds the flag already set.
    interrupted = 1;
    const char byte = 1;
    // The handler may run between a failed call and the reading of its errno, so that value must
    // survive the write here.
    const int saved = errno;
    if (write(interruption_pipe[1], &byte, 1) < 0) {
        // The pipe is full: a byte is already waiting.
    }
    errno = saved;
}

} // namespace

void catch_interruptions()
{
    // Made before the handlers are installed, since they write into it. If it fails, the flag
    // alone carries the interruption.
    if (pipe(interruption_pipe) != 0) {
        interruption_pipe[0] = -1;
        interruption_pipe[1] = -1;
    }
    for (const int end : interruption_pipe) {
        if (end >= 0) {
            // Neither end may block: a full pipe would otherwise hold the signal handler.
            fcntl(end, F_SETFL, O_NONBLOCK);
            fcntl(end, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction action {};
    action.sa_handler = on_interruption;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
    }
}

bool wait_unless_interrupted(std::uint64_t microseconds)
{
    // The monotonic clock keeps the wait's length right when the system's date is changed.
    struct timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (interrupted != 0) {
            return false;
        }
        struct timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative: from 1.9 s to 3.1 s is 2000000 - 800000 = 1200000
        // microseconds.
        const std::int64_t passed =
            (now.tv_sec - start.tv_sec) * 1000000 + (now.tv_nsec - start.tv_nsec) / 1000;
        if (passed >= static_cast<std::int64_t>(microseconds)) {
            return true;
        }
        // Whatever ends the poll, the loop looks at the flag and the clock again. With 1500
        // microseconds left, it asks for 2 milliseconds.
        const std::int64_t left = static_cast<std::int64_t>(microseconds) - passed;
        struct pollfd wake {
            interruption_pipe[0], POLLIN, 0
        };
        // Rounded up, so the wait is never cut short by a millisecond.
        poll(&wake, interruption_pipe[0] >= 0 ? 1 : 0, static_cast<int>((left + 999) / 1000));
    }
}

ReplaceResult replace_file(const std::string& folder, const std::string& name,
                           const std::string& temp_name, const std::string& bytes,
                           std::string& error)
{
    const std::string temporary = path_in(folder, temp_name);
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) {
        error = std::strerror(errno);
        return ReplaceResult::failed;
    }
    bool ok = write_all(file, bytes);
    if (!ok) {
        error = errno == 0 ? "cannot write" : std::strerror(errno);
    }
    ok = close_checked(file, error) && ok;
    // rename swaps the name in one step, which needs both names on one file system, hence the
    // temporary file in the same folder. A reader with the old file open keeps the old text, so
    // `busy` is not returned here.
    if (ok && rename(temporary.c_str(), path_in(folder, name).c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return ReplaceResult::failed;
    }
    return ReplaceResult::written;
}

bool alone_on_console()
{
    return false;
}

// Nothing to hold open here, as alone_on_console is false on this system.
void wait_for_enter() {}

std::string current_folder()
{
    char path[4096];
    // A path that does not fit the buffer with its closing null makes getcwd fail and gives "".
    return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}

/*
 * Does the tool's input, output and code page 932 conversion with POSIX descriptors and iconv.
 * Reads and writes loop until done, since one call may move fewer bytes than asked or be
 * interrupted by a signal.
 */
#include "cli/system.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

const char* const LINE_END = "\n";

namespace {

bool write_all(int file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // If 4 of 10 bytes go out, done becomes 4 and the next call offers the remaining 6.
        const ssize_t written = write(file, bytes.data() + done, bytes.size() - done);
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

} // namespace

bool read_input(const std::string& path, unsigned char (&buffer)[RATING_IMAGE_SIZE],
                std::size_t& count, std::string& error)
{
    const bool standard_input = path == "-";
    const int file = standard_input ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        error = std::strerror(errno);
        return false;
    }
    count = 0;
    bool ok = true;
    // Stops at a full buffer, so a count equal to its size does not tell whether more input
    // follows.
    while (count < sizeof buffer) {
        const ssize_t got = read(file, buffer + count, sizeof buffer - count);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = std::strerror(errno);
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        count += static_cast<std::size_t>(got);
    }
    // Standard input was not opened here, so it stays open.
    if (!standard_input) {
        close(file);
    }
    return ok;
}

std::string utf8_from_cp932(const std::string& bytes)
{
    iconv_t converter = iconv_open("UTF-8", "CP932");
    // Without a converter the bytes come back unchanged, not as UTF-8.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return bytes;
    }
    std::string text;
    std::string input = bytes;
    char* in = input.data();
    std::size_t in_left = input.size();
    char chunk[256];
    while (in_left > 0) {
        char* out = chunk;
        std::size_t out_left = sizeof chunk;
        const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
        text.append(chunk, sizeof chunk - out_left);
        // E2BIG only means chunk is full: in and in_left have already advanced, so the next pass
        // continues with chunk emptied. Other errors leave in at the offending byte.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte with no character: mark it and go on after it.
            text += "\xEF\xBF\xBD";
            ++in;
            --in_left;
        }
    }
    iconv_close(converter);
    return text;
}

// The encoding flag is ignored: bytes go out as they are, even to a terminal.
bool write_output(const std::string& bytes, bool)
{
    return write_all(1, bytes);
}

void write_error_line(const std::string& line)
{
    write_all(2, line + LINE_END);
}

// Saves a rating file the way a game does, for the tests and the benchmark
// of the report tool's --watch:
//
//   watch_writer TARGET GAP_MS HALF_PAUSE_MS [MODE:]IMAGE...
//   watch_writer --generate COUNT TARGET GAP_MS
//
// Each IMAGE file's bytes are saved over TARGET in turn, GAP_MS apart. MODE
// is how: "write" (the default: open, write, close), "rename" (write a new
// file beside it and rename it over TARGET) or "halves" (open, write the
// first half, wait HALF_PAUSE_MS, write the rest, close) or "copy" (as
// "rename", the new file given the IMAGE file's modification time first, as
// a backup copied back keeps its own). --generate saves
// COUNT sealed images of one player, one battle more each time, by
// writing. On Windows the file is opened unshared, as the game opens it,
// and a refused open is tried again a millisecond later. At the end it
// prints "saves N refused M": the saves and the opens refused.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/support/code_page_text.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using Bytes = std::vector<unsigned char>;

unsigned long refused = 0;

void pause_for(long milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

#ifdef _WIN32

using File = HANDLE;

// Unshared, as the game opens it: refused while any reader has it open.
bool open_for_writing(const std::string& path, File& file)
{
    for (int attempt = 0; attempt < 10000; ++attempt) {
        file = CreateFileW(wide_from_code_page(CP_UTF8, path).c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return true;
        }
        if (GetLastError() != ERROR_SHARING_VIOLATION && GetLastError() != ERROR_ACCESS_DENIED) {
            return false;
        }
        ++refused;
        Sleep(1);
    }
    return false;
}

bool write_part(File file, const unsigned char* bytes, std::size_t count)
{
    DWORD written = 0;
    return WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr) && written == count;
}

bool close_file(File file)
{
    return CloseHandle(file) != FALSE;
}

bool replace(const std::string& from, const std::string& to)
{
    for (int attempt = 0; attempt < 10000; ++attempt) {
        if (MoveFileExW(wide_from_code_page(CP_UTF8, from).c_str(),
                        wide_from_code_page(CP_UTF8, to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
            return true;
        }
        ++refused;
        Sleep(1);
    }
    return false;
}

#else

using File = int;

bool open_for_writing(const std::string& path, File& file)
{
    file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return file >= 0;
}

bool write_part(File file, const unsigned char* bytes, std::size_t count)
{
    return write(file, bytes, count) == static_cast<ssize_t>(count);
}

bool close_file(File file)
{
    return close(file) == 0;
}

bool replace(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

#endif

// Opens, writes (in two parts with a pause between when `pause` > 0), closes.
bool save(const std::string& path, const Bytes& bytes, long pause)
{
    File file{};
    if (!open_for_writing(path, file)) {
        return false;
    }
    const std::size_t half = pause > 0 ? bytes.size() / 2 : bytes.size();
    bool ok = write_part(file, bytes.data(), half);
    if (pause > 0) {
        pause_for(pause);
    }
    ok = write_part(file, bytes.data() + half, bytes.size() - half) && ok;
    return close_file(file) && ok;
}

bool save_as(const std::string& mode, const std::string& target, const std::string& image,
             const Bytes& bytes, long half_pause)
{
    if (mode == "rename" || mode == "copy") {
        const std::string fresh = target + ".new";
        if (!save(fresh, bytes, 0)) {
            return false;
        }
        if (mode == "copy") {
            std::error_code error;
            const std::filesystem::path from = std::filesystem::u8path(image);
            std::filesystem::last_write_time(std::filesystem::u8path(fresh),
                                             std::filesystem::last_write_time(from, error), error);
            if (error) {
                return false;
            }
        }
        return replace(fresh, target);
    }
    return save(target, bytes, mode == "halves" ? half_pause : 0);
}

Bytes read_image(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One player after `battles` more battles than the first save.
Bytes generated(long battles)
{
    RatingImage image = default_rating_image();
    const auto won = static_cast<std::int32_t>((battles + 1) / 2);
    const auto lost = static_cast<std::int32_t>(battles / 2);
    image.characters[4] = {1500 + won - lost, won + lost, won, 0, lost, {}};
    image.header = {0, 0, won + lost, won, lost, 0, 0};
    return bytes_of(sealed(image));
}

long number(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

int usage()
{
    std::fprintf(stderr, "usage: watch_writer TARGET GAP_MS HALF_PAUSE_MS [MODE:]IMAGE...\n"
                         "       watch_writer --generate COUNT TARGET GAP_MS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    unsigned long saves = 0;
    if (arguments.size() == 4 && arguments[0] == "--generate") {
        const long count = number(arguments[1]);
        const long gap = number(arguments[3]);
        for (long i = 0; i < count; ++i) {
            if (!save(arguments[2], generated(i), 0)) {
                std::fprintf(stderr, "watch_writer: cannot save %s\n", arguments[2].c_str());
                return 1;
            }
            ++saves;
            pause_for(gap);
        }
    } else if (arguments.size() >= 4) {
        const long gap = number(arguments[1]);
        const long half_pause = number(arguments[2]);
        for (std::size_t i = 3; i < arguments.size(); ++i) {
            const std::size_t colon = arguments[i].find(':');
            const bool has_mode = colon != std::string::npos && colon > 1; // not "C:\..."
            const std::string mode = has_mode ? arguments[i].substr(0, colon) : "write";
            const std::string image = has_mode ? arguments[i].substr(colon + 1) : arguments[i];
            const Bytes bytes = read_image(image);
            if (bytes.empty() || !save_as(mode, arguments[0], image, bytes, half_pause)) {
                std::fprintf(stderr, "watch_writer: cannot save %s\n", arguments[i].c_str());
                return 1;
            }
            ++saves;
            pause_for(gap);
        }
    } else {
        return usage();
    }
    std::printf("saves %lu refused %lu\n", saves, refused);
    return 0;
}

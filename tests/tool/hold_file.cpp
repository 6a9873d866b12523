// Holds a file open as a streaming program's text source reads it, for the
// overlay's test:
//
//   hold_file PATH MILLISECONDS
//
// Opens PATH for reading (on Windows sharing reading and writing but not
// deletion, so a rename over it is refused while it is held), prints its
// text and a line end, waits, reads it again through the same handle and
// prints that, then closes it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include "tests/support/code_page_text.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
using File = HANDLE;

bool open_held(const char* path, File& file)
{
    file = CreateFileW(wide_from_code_page(CP_UTF8, path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
}

std::string read_from_start(File file)
{
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    char buffer[256];
    DWORD got = 0;
    return ReadFile(file, buffer, sizeof buffer, &got, nullptr) ? std::string(buffer, got) : "";
}

void close_held(File file)
{
    CloseHandle(file);
}
#else
using File = int;

bool open_held(const char* path, File& file)
{
    file = open(path, O_RDONLY);
    return file >= 0;
}

std::string read_from_start(File file)
{
    char buffer[256];
    const ssize_t got = pread(file, buffer, sizeof buffer, 0);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
}

void close_held(File file)
{
    close(file);
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hold_file PATH MILLISECONDS\n");
        return 2;
    }
    File file{};
    if (!open_held(argv[1], file)) {
        std::fprintf(stderr, "hold_file: cannot open %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", read_from_start(file).c_str());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::strtol(argv[2], nullptr, 10)));
    std::printf("%s\n", read_from_start(file).c_str());
    close_held(file);
    return 0;
}

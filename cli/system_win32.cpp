#include "cli/system.h"

#include <windows.h>

#include "cli/wide_text.h"

const char* const LINE_END = "\r\n";

namespace {

// With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores the address of a new buffer in text, hence
// the cast of its address; the caller frees that buffer with LocalFree. Placeholders such as %1
// stay as they are, since no arguments are passed for them. Returns the length in characters, 0 on
// failure.
DWORD system_message(DWORD code, DWORD language, wchar_t*& text)
{
    return FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                              FORMAT_MESSAGE_IGNORE_INSERTS,
                          nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
}

// The system's own words for an error code, without the trailing line end:
// in English, as the rest of the tool speaks, where the system has them.
std::string system_reason(DWORD code)
{
    wchar_t* text = nullptr;
    DWORD length = system_message(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text);
    if (length == 0) {
        // Language 0 leaves the choice to the system's own search order, for a machine without the
        // English texts.
        length = system_message(code, 0, text);
    }
    // When both calls failed there is no text to copy; the pointer is then still null, which
    // LocalFree accepts.
    std::wstring wide = length != 0 ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    // System messages end in a full stop and a line end, so "Access is denied." becomes "Access is
    // denied" and can stand inside a line of the tool. U+3002 is the full stop of Japanese texts.
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' ||
                             wide.back() == L'.' || wide.back() == L'\u3002')) {
        wide.pop_back();
    }
    // A code the system has no words for still gives something to show: code 5 would read "error
    // 5".
    return wide.empty() ? "error " + std::to_string(code) : code_page_from_wide(wide, CP_UTF8);
}

// GetStdHandle gives null for a stream the process was started without, and
// INVALID_HANDLE_VALUE on failure; cppcheck's Windows model has the two equal.
bool is_usable(const void* handle)
{
    // cppcheck-suppress knownConditionTrueFalse
    return handle != INVALID_HANDLE_VALUE && handle != nullptr;
}

// Text to a console goes as UTF-16, whatever the console's code page; to a
// file or pipe as the bytes themselves.
bool write_to(DWORD which, const std::string& bytes, UINT code_page)
{
    // The code page must be the one the bytes are in, though it matters only for a console.
    HANDLE handle = GetStdHandle(which);
    if (!is_usable(handle)) {
        return false;
    }
    DWORD mode = 0;
    // This call succeeds only on a console handle, which is how a console is told from a file or
    // pipe; the mode itself is not used.
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = wide_from_code_page(bytes, code_page);
        std::size_t done = 0;
        while (done < wide.size()) {
            DWORD written = 0;
            // One call takes at most 8192 UTF-16 units: 20000 of them go out as 8192, 8192 and
            // 3616.
            const DWORD part =
                static_cast<DWORD>(wide.size() - done > 8192 ? 8192 : wide.size() - done);
            // A call that succeeds but writes nothing counts as a failure too, or the loop would
            // never end.
            if (!WriteConsoleW(handle, wide.data() + done, part, &written, nullptr) ||
                written == 0) {
                return false;
            }
            done += written;
        }
        return true;
    }
    std::size_t done = 0;
    // A call may take only part of the bytes, so the rest is offered again from where it stopped.
    // Empty text makes no call and succeeds.
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                       &written, nullptr) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

bool read_input(const std::string& path, unsigned char (&buffer)[RATING_IMAGE_SIZE],
                std::size_t& count, std::string& error)
{
    const bool standard_input = path == "-";
    HANDLE file = INVALID_HANDLE_VALUE;
    if (standard_input) {
        file = GetStdHandle(STD_INPUT_HANDLE);
    } else {
        const std::wstring wide = wide_from_code_page(path, CP_UTF8);
        // A folder cannot be opened as a file; say so rather than "access denied".
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            error = "is a folder";
            return false;
        }
        // As the window opens its file: share mode 0, so this fails while
        // anything else has the file open.
        file = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (!is_usable(file)) {
        error = system_reason(GetLastError());
        return false;
    }
    count = 0;
    bool ok = true;
    while (count < sizeof buffer) {
        DWORD got = 0;
        if (!ReadFile(file, buffer + count, static_cast<DWORD>(sizeof buffer - count), &got,
                      nullptr)) {
            const DWORD code = GetLastError();
            // A pipe whose writer has gone has simply ended.
            if (code != ERROR_BROKEN_PIPE) {
                error = system_reason(code);
                ok = false;
            }
            break;
        }
        if (got == 0) {
            break;
        }
        count += got;
    }
    if (!standard_input) {
        CloseHandle(file);
    }
    return ok;
}

// Goes by way of UTF-16, since Windows converts between a code page and UTF-16, not between two
// code pages.
std::string utf8_from_cp932(const std::string& bytes)
{
    return code_page_from_wide(wide_from_code_page(bytes, 932), CP_UTF8);
}

bool write_output(const std::string& bytes, bool encoding_is_cp932)
{
    return write_to(STD_OUTPUT_HANDLE, bytes, encoding_is_cp932 ? 932 : CP_UTF8);
}

// The line must be UTF-8 and comes without its line end. The result is dropped, as a failure to
// write an error has nowhere else to be told.
void write_error_line(const std::string& line)
{
    write_to(STD_ERROR_HANDLE, line + LINE_END, CP_UTF8);
}

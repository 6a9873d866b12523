#include "cli/system/system.h"

#include <windows.h>
#include <winternl.h>

#include "cli/system/wide_text.h"

const char* const LINE_END = "\r\n";

namespace {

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
        length = system_message(code, 0, text);
    }
    std::wstring wide = length != 0 ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' ||
                             wide.back() == L'.' || wide.back() == L'\u3002')) {
        wide.pop_back();
    }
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
    HANDLE handle = GetStdHandle(which);
    if (!is_usable(handle)) {
        return false;
    }
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = wide_from_code_page(bytes, code_page);
        std::size_t done = 0;
        while (done < wide.size()) {
            DWORD written = 0;
            const DWORD part =
                static_cast<DWORD>(wide.size() - done > 8192 ? 8192 : wide.size() - done);
            if (!WriteConsoleW(handle, wide.data() + done, part, &written, nullptr) ||
                written == 0) {
                return false;
            }
            done += written;
        }
        return true;
    }
    std::size_t done = 0;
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

// A folder cannot be opened as a file: said so before the open, rather
// than the open's "access denied".
bool refuse_folder(const std::wstring& path, std::string& error)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = "is a folder";
        return true;
    }
    return false;
}

// An existing file opened for reading with every sharing flag: the game may
// hold it, and may replace it meanwhile. INVALID_HANDLE_VALUE with the
// reason (a folder said as one) when it cannot be.
HANDLE open_shared(const std::string& path, std::string& error)
{
    const std::wstring wide = wide_from_code_page(path, CP_UTF8);
    if (refuse_folder(wide, error)) {
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = system_reason(GetLastError());
    }
    return file;
}

// Up to a whole image's bytes from an open file, until its end (a pipe
// whose writer has gone has simply ended); false with the system's reason
// when a read fails.
bool read_up_to(HANDLE file, unsigned char (&buffer)[RATING_IMAGE_SIZE], std::size_t& count,
                std::string& error)
{
    count = 0;
    while (count < sizeof buffer) {
        DWORD got = 0;
        if (!ReadFile(file, buffer + count, static_cast<DWORD>(sizeof buffer - count), &got,
                      nullptr)) {
            const DWORD code = GetLastError();
            if (code == ERROR_BROKEN_PIPE) {
                break;
            }
            error = system_reason(code);
            return false;
        }
        if (got == 0) {
            break;
        }
        count += got;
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
        if (refuse_folder(wide, error)) {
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
    const bool ok = read_up_to(file, buffer, count, error);
    if (!standard_input) {
        CloseHandle(file);
    }
    return ok;
}

std::string utf8_from_cp932(const std::string& bytes)
{
    return code_page_from_wide(wide_from_code_page(bytes, 932), CP_UTF8);
}

bool write_output(const std::string& bytes, bool encoding_is_cp932, std::string& error)
{
    SetLastError(0);
    if (!write_to(STD_OUTPUT_HANDLE, bytes, encoding_is_cp932 ? 932 : CP_UTF8)) {
        const DWORD code = GetLastError();
        error = code != 0 ? system_reason(code) : "nothing written";
        return false;
    }
    return true;
}

void write_error_line(const std::string& line)
{
    write_to(STD_ERROR_HANDLE, line + LINE_END, CP_UTF8);
}

std::string cp932_from_utf8(const std::string& text)
{
    return code_page_from_wide(wide_from_code_page(text, CP_UTF8), 932);
}

// ---- Files for the history and the watch ----

// The folder's entry of one file, from the native interface: the only way to
// a file's index without opening the file.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine,
                                               PVOID context, PIO_STATUS_BLOCK status,
                                               PVOID information, ULONG length,
                                               FILE_INFORMATION_CLASS information_class,
                                               BOOLEAN single_entry, PUNICODE_STRING name,
                                               BOOLEAN restart);

namespace {

constexpr std::int64_t TICKS_PER_SECOND = 10000000;           // FILETIME counts 100 ns
constexpr std::int64_t UNIX_EPOCH_TICKS = 116444736000000000; // 1601 to 1970

std::int64_t ticks_of(FILETIME time)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

// Ticks since 1601 as whole seconds since 1970 (rounded down) and the rest.
void unix_time_of(std::int64_t ticks, std::int64_t& seconds, std::uint32_t& nanoseconds)
{
    const std::int64_t since_1970 = ticks - UNIX_EPOCH_TICKS;
    seconds = since_1970 / TICKS_PER_SECOND;
    std::int64_t rest = since_1970 % TICKS_PER_SECOND;
    if (rest < 0) {
        rest += TICKS_PER_SECOND;
        --seconds;
    }
    nanoseconds = static_cast<std::uint32_t>(rest * 100);
}

bool is_separator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool is_missing_error(DWORD code)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
           code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH || code == ERROR_INVALID_DRIVE ||
           code == ERROR_BAD_PATHNAME;
}

} // namespace

PathKind path_kind(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(wide_from_code_page(path, CP_UTF8).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return is_missing_error(GetLastError()) ? PathKind::missing : PathKind::file;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::folder : PathKind::file;
}

bool file_state(const std::string& path, FileState& state, bool& missing, std::string& error)
{
    missing = false;
    std::wstring wide = wide_from_code_page(path, CP_UTF8);
    std::size_t name_start = wide.size();
    while (name_start > 0 && !is_separator(wide[name_start - 1]) && wide[name_start - 1] != L':') {
        --name_start;
    }
    std::wstring name = wide.substr(name_start);
    std::wstring folder = wide.substr(0, name_start);
    if (folder.empty() || folder.back() == L':') {
        folder += L".";
    }
    if (name.empty()) {
        error = "is a folder";
        return false;
    }
    // The folder is opened only to list it, sharing everything; the file is not touched.
    HANDLE listing = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (listing == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        missing = is_missing_error(code);
        error = system_reason(code);
        return false;
    }
    // One entry with room for the longest name.
    alignas(8) unsigned char entry[sizeof(FILE_ID_BOTH_DIR_INFORMATION) + 2 * MAX_PATH * 2];
    IO_STATUS_BLOCK status_block{};
    UNICODE_STRING mask{static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                        static_cast<USHORT>(name.size() * sizeof(wchar_t)), name.data()};
    const NTSTATUS status =
        NtQueryDirectoryFile(listing, nullptr, nullptr, nullptr, &status_block, entry, sizeof entry,
                             FileIdBothDirectoryInformation, TRUE, &mask, TRUE);
    CloseHandle(listing);
    if (status < 0) {
        const ULONG code = RtlNtStatusToDosError(status);
        missing = status == static_cast<NTSTATUS>(0xC000000F) || is_missing_error(code);
        error = system_reason(code);
        return false;
    }
    const auto* information = reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(entry);
    if ((information->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = "is a folder";
        return false;
    }
    state.size = static_cast<std::uint64_t>(information->EndOfFile.QuadPart);
    unix_time_of(information->LastWriteTime.QuadPart, state.modified_seconds,
                 state.modified_nanoseconds);
    state.device = 0;
    state.file = static_cast<std::uint64_t>(information->FileId.QuadPart);
    return true;
}

bool list_files(const std::string& folder, std::vector<std::string>& names, std::string& error)
{
    std::wstring pattern = wide_from_code_page(folder, CP_UTF8);
    if (!pattern.empty() && !is_separator(pattern.back()) && pattern.back() != L':') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) {
            return true; // nothing in it
        }
        error = system_reason(code);
        return false;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.push_back(code_page_from_wide(found.cFileName, CP_UTF8));
        }
    } while (FindNextFileW(search, &found) != FALSE);
    const DWORD code = GetLastError();
    FindClose(search);
    if (code != ERROR_NO_MORE_FILES) {
        error = system_reason(code);
        return false;
    }
    return true;
}

bool read_shared(const std::string& path, unsigned char (&buffer)[RATING_IMAGE_SIZE],
                 std::size_t& count, std::int64_t& modified_seconds, std::string& error)
{
    const HANDLE file = open_shared(path, error);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    FILETIME written{};
    bool ok = GetFileTime(file, nullptr, nullptr, &written) != FALSE;
    if (!ok) {
        error = system_reason(GetLastError());
    }
    count = 0;
    ok = ok && read_up_to(file, buffer, count, error);
    CloseHandle(file);
    if (ok) {
        std::uint32_t nanoseconds = 0;
        unix_time_of(ticks_of(written), modified_seconds, nanoseconds);
    }
    return ok;
}

bool read_small_file(const std::string& path, std::size_t most, std::string& bytes, bool& whole,
                     std::string& error)
{
    const HANDLE file = open_shared(path, error);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bytes.clear();
    whole = true;
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            error = system_reason(GetLastError());
            CloseHandle(file);
            return false;
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk, got);
        if (bytes.size() > most) {
            bytes.resize(most);
            whole = false;
            break;
        }
    }
    CloseHandle(file);
    return true;
}

bool make_folders(const std::string& path, std::string& error)
{
    const std::wstring wide = wide_from_code_page(path, CP_UTF8);
    // Each level from the top; one that cannot be made (a drive, a share)
    // may still be there, so only the end decides.
    DWORD failure = 0;
    for (std::size_t end = 1; end <= wide.size(); ++end) {
        if (end < wide.size() && !is_separator(wide[end])) {
            continue;
        }
        const std::wstring level = wide.substr(0, end);
        if (!CreateDirectoryW(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            failure = GetLastError();
        }
    }
    if (path_kind(path) != PathKind::folder) {
        error = failure != 0 ? system_reason(failure) : "is not a folder";
        return false;
    }
    return true;
}

namespace {

// How write_then_move gives the file its name.
struct Placing {
    bool flushed; // the bytes flushed to disk before the move
    DWORD moving; // MoveFileExW's flags: replacing a file there, or never
};

// Writes `count` bytes to `temporary` (a name of its own in the folder of
// `target`), then moves it to `target` as `placing` says. 0 when both
// worked; else the system's code (ERROR_WRITE_FAULT when it gave none),
// the temporary file removed.
DWORD write_then_move(const std::wstring& temporary, const std::wstring& target, const void* bytes,
                      std::size_t count, Placing placing)
{
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr) != FALSE &&
              written == count && (!placing.flushed || FlushFileBuffers(file) != FALSE);
    DWORD code = ok ? 0 : GetLastError();
    ok = CloseHandle(file) != FALSE && ok;
    if (ok && !MoveFileExW(temporary.c_str(), target.c_str(), placing.moving)) {
        code = GetLastError();
        ok = false;
    }
    if (ok) {
        return 0;
    }
    DeleteFileW(temporary.c_str());
    return code != 0 ? code : ERROR_WRITE_FAULT;
}

} // namespace

WriteResult write_new_file(const std::string& folder, const std::string& name,
                           const std::string& temp_name, const unsigned char* bytes,
                           std::size_t count, std::string& error)
{
    const std::wstring target = wide_from_code_page(path_in(folder, name), CP_UTF8);
    const std::wstring temporary = wide_from_code_page(path_in(folder, temp_name), CP_UTF8);
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return WriteResult::name_taken;
    }
    // Flushed, and without replacing: a name already taken stays as it is.
    const DWORD code = write_then_move(temporary, target, bytes, count,
                                       {.flushed = true, .moving = MOVEFILE_WRITE_THROUGH});
    if (code == 0) {
        return WriteResult::written;
    }
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
        return WriteResult::name_taken;
    }
    error = system_reason(code);
    return WriteResult::failed;
}

bool remove_file(const std::string& path, std::string& error)
{
    if (DeleteFileW(wide_from_code_page(path, CP_UTF8).c_str()) == FALSE) {
        error = system_reason(GetLastError());
        return false;
    }
    return true;
}

std::string name_in_path(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string path_in(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/' || folder.back() == ':') {
        return folder + name;
    }
    return folder + "\\" + name;
}

std::uint32_t process_id()
{
    return GetCurrentProcessId();
}

// ---- Time ----

std::int64_t current_time_seconds()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    unix_time_of(ticks_of(now), seconds, nanoseconds);
    return seconds;
}

bool local_time(std::int64_t seconds, CivilTime& time)
{
    if (seconds < -11644473600 || seconds > 910692730085) {
        return false; // before 1601 or past what FILETIME holds
    }
    const auto ticks = static_cast<std::uint64_t>(seconds * TICKS_PER_SECOND + UNIX_EPOCH_TICKS);
    const FILETIME file_time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    // The rule of that date, not today's offset.
    if (!FileTimeToSystemTime(&file_time, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return false;
    }
    time = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    return true;
}

// ---- Interruption ----

namespace {

HANDLE interruption = nullptr; // a manual-reset event, set by the first interruption

BOOL WINAPI on_console_event(DWORD event)
{
    SetEvent(interruption);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        return TRUE;
    }
    // The console is closing (or the user logging off): the system ends the
    // process when this returns, so wait here while the main thread writes
    // the summary and exits.
    Sleep(INFINITE);
    return TRUE;
}

} // namespace

void catch_interruptions()
{
    interruption = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool wait_unless_interrupted(std::uint64_t microseconds)
{
    std::uint64_t milliseconds = (microseconds + 999) / 1000;
    if (interruption == nullptr) {
        Sleep(static_cast<DWORD>(milliseconds));
        return true;
    }
    do {
        const DWORD part = milliseconds > 3600000 ? 3600000 : static_cast<DWORD>(milliseconds);
        if (WaitForSingleObject(interruption, part) != WAIT_TIMEOUT) {
            return false;
        }
        milliseconds -= part;
    } while (milliseconds > 0);
    return WaitForSingleObject(interruption, 0) == WAIT_TIMEOUT;
}

ReplaceResult replace_file(const std::string& folder, const std::string& name,
                           const std::string& temp_name, const std::string& bytes,
                           std::string& error)
{
    const std::wstring target = wide_from_code_page(path_in(folder, name), CP_UTF8);
    const std::wstring temporary = wide_from_code_page(path_in(folder, temp_name), CP_UTF8);
    // Not flushed (a display), and over the old file.
    const DWORD code = write_then_move(temporary, target, bytes.data(), bytes.size(),
                                       {.flushed = false, .moving = MOVEFILE_REPLACE_EXISTING});
    if (code == 0) {
        return ReplaceResult::written;
    }
    error = system_reason(code);
    // A reader that opened the old file without sharing its deletion.
    if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) {
        return ReplaceResult::busy;
    }
    return ReplaceResult::failed;
}

bool alone_on_console()
{
    DWORD processes[2] = {};
    DWORD mode = 0;
    return GetConsoleProcessList(processes, 2) == 1 &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

void wait_for_enter()
{
    std::string ignored;
    write_output("Press Enter to close this window.\r\n", false, ignored);
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    wchar_t typed[64];
    DWORD count = 0;
    while (ReadConsoleW(input, typed, 64, &count, nullptr) != FALSE && count > 0) {
        for (DWORD i = 0; i < count; ++i) {
            if (typed[i] == L'\r' || typed[i] == L'\n') {
                return;
            }
        }
    }
}

std::string current_folder()
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
    if (length == 0 || length >= path.size()) {
        return {};
    }
    path.resize(length);
    return code_page_from_wide(path, CP_UTF8);
}

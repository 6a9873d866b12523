// Drives the built program for the end-to-end tests under Wine: writes rating
// files, starts the program with an exact command line and working directory,
// checks its window and the report it shows against the report of the file it
// should have read, closes it in a chosen way and checks the exit code.
//
//   e2e_driver seal FILE [FIELD=VALUE]... [--break size|sum|check] [--tail N] [--cut N]
//   e2e_driver mkdir DIR
//   e2e_driver can-open FILE
//   e2e_driver icon-argb PROGRAM
//   e2e_driver code-page
//   e2e_driver run [options]      (see usage())
//
// Exit code 0 when every check held, 1 when one failed, 2 for a usage error.
// Arguments are taken from the wide command line and converted to the ANSI
// code page, so names given in UTF-8 reach the program as code page 932;
// `run --wide` hands the program's paths and command line on as they are.
#include <windows.h>

#include <shellapi.h>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures.h"
#include "rating/integrity.h"
#include "rating/load_rating_image.h"
#include "rating/rating_image.h"
#include "resources/resource.h"

namespace {

constexpr char WINDOW_TITLE[] = "Quillmere for Calvessa v1.10";
constexpr char MUTEX_NAME[] = "Marlox mutex";
constexpr DWORD REFUSED = 0xFFFFFFFF; // exit code -1
constexpr DWORD WINDOW_TIMEOUT_MS = 60000;
constexpr DWORD EXIT_TIMEOUT_MS = 60000;
constexpr DWORD POLL_MS = 10;

int failures = 0;

void fail(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("FAIL: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    va_end(args);
    ++failures;
}

void note(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    va_end(args);
}

// --- arguments --------------------------------------------------------------

std::string ansi_from_wide(const wchar_t* wide)
{
    const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::vector<std::wstring> wide_arguments()
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments(wide + 1, wide + (count > 1 ? count : 1));
    LocalFree(wide);
    return arguments;
}

std::vector<std::string> ansi_arguments(const std::vector<std::wstring>& wide)
{
    std::vector<std::string> arguments;
    for (const std::wstring& argument : wide) {
        arguments.push_back(ansi_from_wide(argument.c_str()));
    }
    return arguments;
}

bool parse_number(const std::string& text, long long& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 0);
    return *end == '\0';
}

// --- files ------------------------------------------------------------------

bool read_whole_file(const std::string& path, std::vector<unsigned char>& bytes)
{
    // Full sharing, so that reading the expected figures never disturbs a
    // handle the test holds on purpose.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bytes.clear();
    unsigned char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    CloseHandle(file);
    return true;
}

bool write_whole_file(const std::string& path, const unsigned char* bytes, std::size_t count)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr);
    CloseHandle(file);
    return ok != FALSE && written == count;
}

// --- seal -------------------------------------------------------------------

// A whole decimal index, nothing else.
bool parse_index(const std::string& text, std::size_t& index)
{
    const char* const end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, index);
    return !text.empty() && error == std::errc{} && at == end;
}

std::int32_t* field_of(RatingImage& image, const std::string& name)
{
    RatingHeader& header = image.header;
    if (name == "aux") {
        return &header.header_aux;
    }
    if (name == "battles") {
        return &header.total_battles;
    }
    if (name == "wins") {
        return &header.total_wins;
    }
    if (name == "losses") {
        return &header.total_losses;
    }
    if (name == "draws") {
        return &header.total_draws;
    }
    if (name == "disconnects") {
        return &header.total_disconnects;
    }
    // cK.rating, cK.battles, cK.wins, cK.draws, cK.losses, cK.extraN
    const std::size_t dot = name.find('.');
    std::size_t slot = 0;
    if (name.size() < 2 || name[0] != 'c' || dot == std::string::npos ||
        !parse_index(name.substr(1, dot - 1), slot) || slot >= CHARACTER_COUNT) {
        return nullptr;
    }
    CharacterRecord& record = image.characters[slot];
    const std::string field = name.substr(dot + 1);
    if (field == "rating") {
        return &record.rating;
    }
    if (field == "battles") {
        return &record.battles;
    }
    if (field == "wins") {
        return &record.wins;
    }
    if (field == "draws") {
        return &record.draws;
    }
    if (field == "losses") {
        return &record.losses;
    }
    std::size_t extra = 0;
    if (field.rfind("extra", 0) == 0 && parse_index(field.substr(5), extra) && extra < 12) {
        return &record.extra[extra];
    }
    return nullptr;
}

int command_seal(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2) {
        std::fputs("seal FILE [FIELD=VALUE]... [--break size|sum|check] [--tail N] [--cut N]\n",
                   stderr);
        return 2;
    }
    const std::string& path = arguments[1];
    RatingImage image = default_rating_image();
    std::string broken;
    long long tail = 0;
    long long cut = -1;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if ((argument == "--break" || argument == "--tail" || argument == "--cut") &&
            i + 1 < arguments.size()) {
            const std::string& value = arguments[++i];
            if (argument == "--break") {
                broken = value;
            } else if (!parse_number(value, argument == "--tail" ? tail : cut)) {
                std::fprintf(stderr, "seal: not a number: %s\n", value.c_str());
                return 2;
            }
            continue;
        }
        const std::size_t equals = argument.find('=');
        long long value = 0;
        std::int32_t* field =
            equals == std::string::npos ? nullptr : field_of(image, argument.substr(0, equals));
        if (field == nullptr || !parse_number(argument.substr(equals + 1), value)) {
            std::fprintf(stderr, "seal: unknown field or bad value: %s\n", argument.c_str());
            return 2;
        }
        *field = static_cast<std::int32_t>(value);
    }
    image = sealed(image);
    // Each break spoils one check only, so each check is tried on its own.
    if (broken == "size") {
        image.header.image_size = static_cast<std::int32_t>(RATING_IMAGE_SIZE) - 1;
        image = with_integrity_words(image);
    } else if (broken == "sum") {
        image.byte_sum += 1;
        image.check_value = rating_check_value(reinterpret_cast<const unsigned char*>(&image));
    } else if (broken == "check") {
        image.check_value ^= 1;
    } else if (!broken.empty()) {
        std::fprintf(stderr, "seal: unknown break: %s\n", broken.c_str());
        return 2;
    }
    std::vector<unsigned char> bytes(sizeof image);
    std::memcpy(bytes.data(), &image, sizeof image);
    bytes.insert(bytes.end(), static_cast<std::size_t>(tail), 0xA5);
    if (cut >= 0 && static_cast<std::size_t>(cut) < bytes.size()) {
        bytes.resize(static_cast<std::size_t>(cut));
    }
    if (!write_whole_file(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "seal: cannot write %s (error %lu)\n", path.c_str(), GetLastError());
        return 1;
    }
    return 0;
}

int command_mkdir(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2) {
        std::fputs("mkdir DIR\n", stderr);
        return 2;
    }
    if (!CreateDirectoryA(arguments[1].c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
        std::fprintf(stderr, "mkdir: cannot create %s (error %lu)\n", arguments[1].c_str(),
                     GetLastError());
        return 1;
    }
    return 0;
}

// Exit code 0 when FILE can be opened for reading, 1 when not: whether the
// Wine server honours a file's permissions here.
int command_can_open(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2) {
        std::fputs("can-open FILE\n", stderr);
        return 2;
    }
    HANDLE file = CreateFileA(arguments[1].c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        note("cannot open %s (error %lu)", arguments[1].c_str(), GetLastError());
        return 1;
    }
    CloseHandle(file);
    note("opened %s", arguments[1].c_str());
    return 0;
}

// --- the program's icon, as X shows it ------------------------------------------

// Prints "W, H, pixel, ..." for the program's icon 102 loaded at the size
// LoadIconA gives, in the 0xAARRGGBB words of X's _NET_WM_ICON, so that the
// property of the open window can be compared with it. Icons without an alpha
// channel take it from their mask, as Wine's X11 driver does.
int command_icon_argb(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2) {
        std::fputs("icon-argb PROGRAM\n", stderr);
        return 2;
    }
    HMODULE module = LoadLibraryExA(arguments[1].c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HICON icon = module == nullptr ? nullptr : LoadIconA(module, MAKEINTRESOURCEA(IDI_APP));
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info) || info.hbmColor == nullptr) {
        std::fprintf(stderr, "icon-argb: no colour icon %d in %s (error %lu)\n", IDI_APP,
                     arguments[1].c_str(), GetLastError());
        if (module != nullptr) {
            FreeLibrary(module);
        }
        return 1;
    }
    BITMAP bitmap{};
    GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
    const int width = bitmap.bmWidth;
    const int height = bitmap.bmHeight;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // top row first, as X wants it
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, height, pixels.data(), &format, DIB_RGB_COLORS);
    bool has_alpha = false;
    for (DWORD pixel : pixels) {
        has_alpha = has_alpha || (pixel & 0xFF000000) != 0;
    }
    if (!has_alpha && info.hbmMask != nullptr) {
        std::vector<DWORD> mask(pixels.size());
        GetDIBits(dc, info.hbmMask, 0, height, mask.data(), &format, DIB_RGB_COLORS);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] |= (mask[i] & 0x00FFFFFF) != 0 ? 0 : 0xFF000000;
        }
    }
    DeleteDC(dc);
    std::printf("%d, %d", width, height);
    for (DWORD pixel : pixels) {
        std::printf(", %lu", pixel);
    }
    std::printf("\n");
    return 0;
}

// --- expected text ------------------------------------------------------------

bool same_image(const RatingImage& a, const RatingImage& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The report as the window must hold it: the code page 932 bytes the core
// writes, and their UTF-16.
struct ReportText {
    std::string bytes;
    std::wstring wide;
};

ReportText report_of(const RatingImage& image)
{
    ReportText text{report_text(image), {}};
    const int length = MultiByteToWideChar(932, 0, text.bytes.data(),
                                           static_cast<int>(text.bytes.size()), nullptr, 0);
    text.wide.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(932, 0, text.bytes.data(), static_cast<int>(text.bytes.size()),
                        text.wide.data(), length);
    return text;
}

// Every unit outside printable ASCII written as \xNN (bytes) or \uNNNN.
template <typename Char>
std::string escaped(const std::basic_string<Char>& text, std::size_t from, std::size_t count)
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = from; i < text.size() && i < from + count; ++i) {
        const auto c = static_cast<std::make_unsigned_t<Char>>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        out += sizeof(Char) == 1 ? "\\x" : "\\u";
        for (int shift = 8 * static_cast<int>(sizeof(Char)) - 4; shift >= 0; shift -= 4) {
            out += digits[(c >> shift) & 0x0F];
        }
    }
    return out;
}

template <typename Char>
void compare_text(const char* what, const std::basic_string<Char>& shown,
                  const std::basic_string<Char>& expected)
{
    if (shown == expected) {
        return;
    }
    std::size_t at = 0;
    while (at < shown.size() && at < expected.size() && shown[at] == expected[at]) {
        ++at;
    }
    const std::size_t from = at > 24 ? at - 24 : 0;
    fail("%s: %zu %s shown, %zu expected, first difference at %zu\n"
         "  shown:    ...%s...\n  expected: ...%s...",
         what, shown.size(), sizeof(Char) == 1 ? "bytes" : "UTF-16 units", expected.size(), at,
         escaped(shown, from, 64).c_str(), escaped(expected, from, 64).c_str());
}

// The wide text must be the report's UTF-16 on every system; the ANSI text
// is the report's bytes where the ANSI code page is 932 (elsewhere it cannot
// be).
void compare_report(const char* what, const std::string& shown_bytes,
                    const std::wstring& shown_wide, const ReportText& expected)
{
    const std::string wide_what = std::string(what) + " (wide)";
    compare_text(wide_what.c_str(), shown_wide, expected.wide);
    if (GetACP() == 932) {
        const std::string ansi_what = std::string(what) + " (ANSI)";
        compare_text(ansi_what.c_str(), shown_bytes, expected.bytes);
    }
}

// --- windows of a process ---------------------------------------------------

struct WindowSearch {
    DWORD process_id;
    bool any_process; // every window with the title, whoever owns it
    std::vector<HWND> found;
    std::vector<HWND> untitled; // the process's other visible top-level windows
};

BOOL CALLBACK collect_window(HWND window, LPARAM context)
{
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (!search.any_process && owner != search.process_id) {
        return TRUE;
    }
    char title[128] = {};
    GetWindowTextA(window, title, sizeof title);
    if (std::strcmp(title, WINDOW_TITLE) == 0) {
        search.found.push_back(window);
    } else if (!search.any_process && IsWindowVisible(window)) {
        search.untitled.push_back(window);
    }
    return TRUE;
}

WindowSearch windows_of(DWORD process_id)
{
    WindowSearch search{process_id, false, {}, {}};
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&search));
    return search;
}

std::vector<HWND> titled_windows()
{
    WindowSearch search{0, true, {}, {}};
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ansi_window_text(HWND window)
{
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got = SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

std::wstring wide_window_text(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

// The field's text through both interfaces.
void compare_field(const char* what, HWND field, const ReportText& expected)
{
    compare_report(what, ansi_window_text(field), wide_window_text(field), expected);
}

// --- processes --------------------------------------------------------------

struct Started {
    PROCESS_INFORMATION info;
    bool ok;
};

// What a start hands the system: the program, its exact command line and its
// working directory (empty: none given), and through which interface.
struct Launch {
    std::wstring application;
    std::wstring command_line;
    std::wstring folder;
    // CreateProcessW; else CreateProcessA with the ANSI forms, as a program
    // started by an ANSI one gets them.
    bool wide;
};

template <typename Char> const Char* or_null(const std::basic_string<Char>& text)
{
    return text.empty() ? nullptr : text.c_str();
}

Started start_program(const Launch& launch, bool suspended)
{
    const DWORD flags = suspended ? CREATE_SUSPENDED : 0;
    Started started{};
    if (launch.wide) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring line = launch.command_line;
        started.ok =
            CreateProcessW(or_null(launch.application), line.data(), nullptr, nullptr, FALSE, flags,
                           nullptr, or_null(launch.folder), &startup, &started.info) != FALSE;
    } else {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string line = ansi_from_wide(launch.command_line.c_str());
        started.ok = CreateProcessA(or_null(ansi_from_wide(launch.application.c_str())),
                                    line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                                    or_null(ansi_from_wide(launch.folder.c_str())), &startup,
                                    &started.info) != FALSE;
    }
    if (!started.ok) {
        fail("CreateProcess%s failed (error %lu) for a command line of %zu characters",
             launch.wide ? "W" : "A", GetLastError(), launch.command_line.size());
    }
    return started;
}

void release(Started& started)
{
    if (started.ok) {
        CloseHandle(started.info.hThread);
        CloseHandle(started.info.hProcess);
        started.ok = false;
    }
}

bool has_exited(HANDLE process)
{
    return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

DWORD exit_code_of(HANDLE process)
{
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

// Waits for the process's report window; nullptr when the process ended
// first or the time ran out.
HWND wait_for_window(const Started& started)
{
    const DWORD begin = GetTickCount();
    for (;;) {
        const WindowSearch search = windows_of(started.info.dwProcessId);
        if (search.found.size() > 1) {
            fail("the program has %zu windows titled \"%s\"", search.found.size(), WINDOW_TITLE);
        }
        if (!search.found.empty() && IsWindowVisible(search.found.front())) {
            WaitForInputIdle(started.info.hProcess, WINDOW_TIMEOUT_MS);
            return search.found.front();
        }
        if (has_exited(started.info.hProcess)) {
            fail("the program ended without a window, exit code %ld",
                 static_cast<long>(exit_code_of(started.info.hProcess)));
            return nullptr;
        }
        if (GetTickCount() - begin > WINDOW_TIMEOUT_MS) {
            fail("no window titled \"%s\" within %lu ms", WINDOW_TITLE, WINDOW_TIMEOUT_MS);
            return nullptr;
        }
        Sleep(POLL_MS);
    }
}

// Waits for a start that must be refused: exit code -1 and never a window.
void expect_refused(Started& started, const char* what)
{
    bool windowed = false;
    const DWORD begin = GetTickCount();
    while (!has_exited(started.info.hProcess)) {
        const WindowSearch search = windows_of(started.info.dwProcessId);
        windowed = windowed || !search.found.empty() || !search.untitled.empty();
        if (GetTickCount() - begin > EXIT_TIMEOUT_MS) {
            fail("%s: still running after %lu ms", what, EXIT_TIMEOUT_MS);
            TerminateProcess(started.info.hProcess, 3);
            return;
        }
        Sleep(1);
    }
    if (windowed) {
        fail("%s: the refused copy showed a window", what);
    }
    const DWORD code = exit_code_of(started.info.hProcess);
    if (code != REFUSED) {
        fail("%s: exit code %ld, expected -1", what, static_cast<long>(code));
    }
}

// --- checks on the open window -----------------------------------------------

void check_bits(const char* what, DWORD value, DWORD required, DWORD forbidden)
{
    if ((value & required) != required) {
        fail("%s 0x%08lX lacks 0x%08lX", what, value, required & ~value);
    }
    if ((value & forbidden) != 0) {
        fail("%s 0x%08lX has 0x%08lX", what, value, value & forbidden);
    }
}

void check_window(HWND window, const Started& started, const ReportText& expected, bool check_focus)
{
    // Styles as the window reads them back: the template's words, plus what
    // the system adds to every dialog (WS_CLIPSIBLINGS, DS_3DLOOK) and to
    // every dialog control (WS_EX_NOPARENTNOTIFY). A default push button
    // would read BS_DEFPUSHBUTTON.
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    check_bits("window style", style, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
               WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    if ((style & ~static_cast<DWORD>(WS_CLIPSIBLINGS | DS_3DLOOK)) != 0x90C80848) {
        fail("window style 0x%08lX, expected 0x90C80848", style);
    }
    if (GetMenu(window) != nullptr) {
        fail("the window has a menu");
    }

    HWND button = GetDlgItem(window, IDOK);
    HWND field = GetDlgItem(window, IDC_REPORT_TEXT);
    if (button == nullptr || field == nullptr) {
        fail("control missing: OK button %p, report field %p", static_cast<void*>(button),
             static_cast<void*>(field));
        return;
    }
    const DWORD button_style = static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE));
    if (button_style != 0x50010000) {
        fail("OK button style 0x%08lX, expected 0x50010000", button_style);
    }
    const DWORD field_style = static_cast<DWORD>(GetWindowLongA(field, GWL_STYLE));
    if (field_style != 0x50010884) {
        fail("report field style 0x%08lX, expected 0x50010884", field_style);
    }
    const DWORD field_ex_style = static_cast<DWORD>(GetWindowLongA(field, GWL_EXSTYLE));
    if ((field_ex_style & ~static_cast<DWORD>(WS_EX_NOPARENTNOTIFY)) != WS_EX_CLIENTEDGE) {
        fail("report field extended style 0x%08lX, expected 0x%08X", field_ex_style,
             WS_EX_CLIENTEDGE);
    }
    note("styles: window 0x%08lX, OK button 0x%08lX, report field 0x%08lX (extended 0x%08lX)",
         style, button_style, field_style, field_ex_style);

    char title[128] = {};
    GetWindowTextA(window, title, sizeof title);
    if (std::strcmp(title, WINDOW_TITLE) != 0) {
        fail("title \"%s\"", title);
    }
    char button_text[16] = {};
    GetWindowTextA(button, button_text, sizeof button_text);
    if (std::strcmp(button_text, "OK") != 0) {
        fail("button text \"%s\"", button_text);
    }

    // Centred on the screen (DS_CENTER), within a pixel of rounding.
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const long dx = (frame.left + frame.right) - (work.left + work.right);
    const long dy = (frame.top + frame.bottom) - (work.top + work.bottom);
    if (dx < -2 || dx > 2 || dy < -2 || dy > 2) {
        fail("window at (%ld,%ld)-(%ld,%ld) is not centred in (%ld,%ld)-(%ld,%ld)", frame.left,
             frame.top, frame.right, frame.bottom, work.left, work.top, work.right, work.bottom);
    }

    if (check_focus) {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        if (!GetGUIThreadInfo(started.info.dwThreadId, &gui)) {
            fail("GetGUIThreadInfo failed (error %lu)", GetLastError());
        } else if (gui.hwndFocus != button) {
            fail("focus on %p (id %d), expected the OK button %p",
                 static_cast<void*>(gui.hwndFocus), GetDlgCtrlID(gui.hwndFocus),
                 static_cast<void*>(button));
        }
    }

    // Only a Unicode field keeps the Japanese text where the ANSI code page
    // is not 932.
    if (!IsWindowUnicode(window) || !IsWindowUnicode(field)) {
        fail("not Unicode windows: the dialog %d, the report field %d", IsWindowUnicode(window),
             IsWindowUnicode(field));
    }
    compare_field("report text", field, expected);

    // The whole report fits: its last line of text ends inside the field.
    // (The line after the final line break is empty and has no position.)
    const auto y_of = [field](LRESULT index) {
        const LRESULT position = SendMessageA(field, EM_POSFROMCHAR, index, 0);
        return position == -1 ? -1 : static_cast<short>(HIWORD(position));
    };
    const LRESULT lines = SendMessageA(field, EM_GETLINECOUNT, 0, 0);
    const int line_height = y_of(SendMessageA(field, EM_LINEINDEX, 1, 0)) - y_of(0);
    const int last_y = y_of(SendMessageA(field, EM_LINEINDEX, lines - 2, 0));
    RECT client{};
    GetClientRect(field, &client);
    if (SendMessageA(field, EM_GETFIRSTVISIBLELINE, 0, 0) != 0 || line_height <= 0 || last_y < 0 ||
        last_y + line_height > client.bottom) {
        fail("the report does not fit the field: %ld lines, the last text at y %d, line "
             "height %d, field height %ld",
             static_cast<long>(lines), last_y, line_height, client.bottom);
    }
}

// --- input --------------------------------------------------------------------

void send_inputs(INPUT* inputs, UINT count)
{
    if (SendInput(count, inputs, sizeof(INPUT)) != count) {
        fail("SendInput failed (error %lu)", GetLastError());
    }
}

void press_keys(const WORD* keys, std::size_t count)
{
    std::vector<INPUT> inputs;
    for (std::size_t i = 0; i < count; ++i) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = keys[i];
        inputs.push_back(input);
    }
    for (std::size_t i = count; i-- > 0;) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = keys[i];
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    send_inputs(inputs.data(), static_cast<UINT>(inputs.size()));
}

void press_key(WORD key)
{
    press_keys(&key, 1);
}

void click_at(POINT point)
{
    // Absolute input runs 0 ... 65535 over the screen; aim at the middle of
    // the pixel.
    const long width = GetSystemMetrics(SM_CXSCREEN);
    const long height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = static_cast<LONG>((2 * point.x + 1) * 65536 / (2 * width));
        input.mi.dy = static_cast<LONG>((2 * point.y + 1) * 65536 / (2 * height));
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    send_inputs(inputs, 3);
}

// Keys go to the foreground window's focus, so the window is brought to the
// front first and the input is sent only once it is there.
bool bring_to_front(HWND window)
{
    const DWORD begin = GetTickCount();
    while (GetForegroundWindow() != window) {
        SetForegroundWindow(window);
        if (GetTickCount() - begin > WINDOW_TIMEOUT_MS) {
            fail("the window did not come to the front");
            return false;
        }
        Sleep(POLL_MS);
    }
    return true;
}

// HWND is a handle value: there is nothing to make const behind it.
// cppcheck-suppress constParameter
bool wait_for_focus(const Started& started, HWND expected, const char* what)
{
    const DWORD begin = GetTickCount();
    for (;;) {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        if (GetGUIThreadInfo(started.info.dwThreadId, &gui) && gui.hwndFocus == expected) {
            return true;
        }
        if (GetTickCount() - begin > WINDOW_TIMEOUT_MS) {
            fail("focus never reached %s", what);
            return false;
        }
        Sleep(POLL_MS);
    }
}

// The point of the caption's close box, found by asking the window itself.
bool close_box_point(HWND window, POINT& point)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int border = GetSystemMetrics(SM_CYFIXEDFRAME);
    const int y = frame.top + border + caption / 2;
    int first = -1;
    int last = -1;
    for (int x = frame.right - 1; x > frame.left; --x) {
        const LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (hit == HTCLOSE) {
            last = last < 0 ? x : last;
            first = x;
        } else if (last >= 0) {
            break;
        }
    }
    if (first < 0) {
        fail("no close box found on the caption at y %d", y);
        return false;
    }
    point = POINT{(first + last) / 2, y};
    return true;
}

// --- selection, copy and typing in the read-only field ----------------------

// The clipboard's text in the given format (CF_TEXT or CF_UNICODETEXT).
template <typename Char> std::basic_string<Char> clipboard_text(UINT format)
{
    std::basic_string<Char> text;
    if (!OpenClipboard(nullptr)) {
        return text;
    }
    HANDLE data = GetClipboardData(format);
    if (data != nullptr) {
        const Char* units = static_cast<const Char*>(GlobalLock(data));
        if (units != nullptr) {
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void empty_clipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// Tab moves the focus to the field, which selects all of it; Ctrl+C copies
// it; typing, Backspace, Delete and Ctrl+V change nothing; Shift+Tab returns
// to the OK button.
void check_field_is_read_only(HWND window, const Started& started, const ReportText& expected)
{
    HWND field = GetDlgItem(window, IDC_REPORT_TEXT);
    if (!bring_to_front(window)) {
        return;
    }
    press_key(VK_TAB);
    if (!wait_for_focus(started, field, "the report field after Tab")) {
        return;
    }
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // Selections count characters, not code page bytes.
    const LRESULT length = SendMessageW(field, WM_GETTEXTLENGTH, 0, 0);
    // EM_GETSEL wrote both through the pointers above.
    // cppcheck-suppress knownConditionTrueFalse
    if (start != 0 || end != static_cast<DWORD>(length)) {
        fail("Tab selected %lu..%lu of %ld characters", start, end, static_cast<long>(length));
    }

    empty_clipboard();
    const WORD copy[] = {VK_CONTROL, 'C'};
    press_keys(copy, 2);
    const DWORD begin = GetTickCount();
    std::wstring copied;
    while ((copied = clipboard_text<wchar_t>(CF_UNICODETEXT)).empty() &&
           GetTickCount() - begin < WINDOW_TIMEOUT_MS) {
        Sleep(POLL_MS);
    }
    compare_report("copied text", clipboard_text<char>(CF_TEXT), copied, expected);

    // Writing the report marked the field modified; any key that got through
    // would mark it again.
    SendMessageA(field, EM_SETMODIFY, FALSE, 0);
    const WORD typing[] = {'X', VK_BACK, VK_DELETE, VK_SPACE};
    for (WORD key : typing) {
        press_key(key);
    }
    const WORD paste[] = {VK_CONTROL, 'V'};
    press_keys(paste, 2);
    const WORD back[] = {VK_SHIFT, VK_TAB};
    press_keys(back, 2);
    // Input is handled in order: once the focus is back, every key was seen.
    wait_for_focus(started, GetDlgItem(window, IDOK), "the OK button after Shift+Tab");
    compare_field("report text after typing", field, expected);
    if (SendMessageA(field, EM_GETMODIFY, 0, 0) != 0) {
        fail("the report field reads as modified after typing");
    }
}

// --- closing ----------------------------------------------------------------

bool close_window(HWND window, const std::string& how)
{
    HWND button = GetDlgItem(window, IDOK);
    if (how == "ok") {
        RECT rect{};
        GetWindowRect(button, &rect);
        if (!bring_to_front(window)) {
            return false;
        }
        click_at(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    } else if (how == "bm-click") {
        PostMessageA(button, BM_CLICK, 0, 0);
    } else if (how == "enter" || how == "escape") {
        if (!bring_to_front(window)) {
            return false;
        }
        press_key(how == "enter" ? VK_RETURN : VK_ESCAPE);
    } else if (how == "alt-f4") {
        if (!bring_to_front(window)) {
            return false;
        }
        const WORD keys[] = {VK_MENU, VK_F4};
        press_keys(keys, 2);
    } else if (how == "close-box") {
        POINT point{};
        if (!bring_to_front(window) || !close_box_point(window, point)) {
            return false;
        }
        click_at(point);
    } else if (how == "sc-close") {
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (how == "wm-close") {
        PostMessageA(window, WM_CLOSE, 0, 0);
    } else {
        fail("unknown way of closing: %s", how.c_str());
        return false;
    }
    return true;
}

void expect_exit(Started& started, DWORD expected_code, const char* what)
{
    if (WaitForSingleObject(started.info.hProcess, EXIT_TIMEOUT_MS) != WAIT_OBJECT_0) {
        fail("%s: the program did not end within %lu ms", what, EXIT_TIMEOUT_MS);
        TerminateProcess(started.info.hProcess, 3);
        WaitForSingleObject(started.info.hProcess, EXIT_TIMEOUT_MS);
        return;
    }
    const DWORD code = exit_code_of(started.info.hProcess);
    if (code != expected_code) {
        fail("%s: exit code %ld, expected %ld", what, static_cast<long>(code),
             static_cast<long>(expected_code));
    }
}

// --- run ----------------------------------------------------------------------

struct RunOptions {
    Launch launch{};
    bool has_command_line = false;
    long long pad_to = 0;
    std::string expect;
    std::vector<std::string> unlike;
    std::string close = "wm-close";
    std::vector<std::wstring> second;
    long long starts = 1;
    std::string hold;
    std::string hold_share = "none";
    bool hold_mutex = false;
    bool refused = false;
    bool read_only_check = false;
    std::string pause_file;
};

void usage()
{
    std::fputs("run [options]\n"
               "  --app PATH          lpApplicationName (else none)\n"
               "  --cmdline TEXT      lpCommandLine exactly (default: PATH quoted)\n"
               "  --cmdline-file F    lpCommandLine from a UTF-8 file (no line break at its end)\n"
               "  --pad-to N          append 'x' until the command line has N characters\n"
               "  --cwd DIR           the program's working directory (else the driver's)\n"
               "  --wide              start through CreateProcessW (else CreateProcessA)\n"
               "  --expect FILE|default   the report the program must show\n"
               "  --unlike FILE       the shown report must differ from FILE's figures\n"
               "  --close HOW         ok (mouse click), bm-click, enter, escape, alt-f4,\n"
               "                      close-box (mouse click), sc-close, wm-close\n"
               "  --second CMDLINE    while open, start another copy: it must exit -1\n"
               "  --starts N          start N copies at once: one window, the rest exit -1\n"
               "  --hold FILE         keep FILE open during the run, sharing --share\n"
               "  --share none|read|all\n"
               "  --hold-mutex        hold the program's mutex: the start must be refused\n"
               "  --read-only-check   select, copy and type into the report field\n"
               "  --pause-file F      print the X window and wait until F exists before closing\n",
               stderr);
}

// The start's paths and command lines are kept as given (`wide`), the rest in
// the ANSI code page (`arguments`).
bool parse_run_options(const std::vector<std::wstring>& wide,
                       const std::vector<std::string>& arguments, RunOptions& options)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--hold-mutex") {
            options.hold_mutex = true;
            options.refused = true;
            continue;
        }
        if (name == "--read-only-check") {
            options.read_only_check = true;
            continue;
        }
        if (name == "--wide") {
            options.launch.wide = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            std::fprintf(stderr, "run: %s needs a value\n", name.c_str());
            return false;
        }
        const std::string& value = arguments[++i];
        if (name == "--app") {
            options.launch.application = wide[i];
        } else if (name == "--cmdline") {
            options.launch.command_line = wide[i];
            options.has_command_line = true;
        } else if (name == "--cmdline-file") {
            std::vector<unsigned char> bytes;
            if (!read_whole_file(value, bytes)) {
                std::fprintf(stderr, "run: cannot read %s\n", value.c_str());
                return false;
            }
            const std::string utf8(bytes.begin(), bytes.end());
            const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                                   static_cast<int>(utf8.size()), nullptr, 0);
            std::wstring line(static_cast<std::size_t>(length), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), line.data(),
                                length);
            options.launch.command_line = line;
            options.has_command_line = true;
        } else if (name == "--pad-to") {
            if (!parse_number(value, options.pad_to)) {
                return false;
            }
        } else if (name == "--cwd") {
            options.launch.folder = wide[i];
        } else if (name == "--expect") {
            options.expect = value;
        } else if (name == "--unlike") {
            options.unlike.push_back(value);
        } else if (name == "--close") {
            options.close = value;
        } else if (name == "--second") {
            options.second.push_back(wide[i]);
        } else if (name == "--starts") {
            if (!parse_number(value, options.starts) || options.starts < 1 ||
                options.starts > MAXIMUM_WAIT_OBJECTS) {
                return false;
            }
        } else if (name == "--hold") {
            options.hold = value;
        } else if (name == "--share") {
            options.hold_share = value;
        } else if (name == "--pause-file") {
            options.pause_file = value;
        } else {
            std::fprintf(stderr, "run: unknown option %s\n", name.c_str());
            return false;
        }
    }
    if (!options.has_command_line) {
        if (options.launch.application.empty()) {
            std::fputs("run: needs --app or --cmdline\n", stderr);
            return false;
        }
        options.launch.command_line = L"\"" + options.launch.application + L"\"";
    }
    if (!options.refused && options.expect.empty()) {
        std::fputs("run: needs --expect\n", stderr);
        return false;
    }
    return true;
}

// The report the program must show, from the file's bytes as the program
// should read them (or the default image).
bool expected_report(const RunOptions& options, ReportText& expected)
{
    if (options.expect == "default") {
        expected = report_of(default_rating_image());
    } else {
        std::vector<unsigned char> bytes;
        if (!read_whole_file(options.expect, bytes)) {
            std::fprintf(stderr, "run: cannot read the expected file %s\n", options.expect.c_str());
            return false;
        }
        const RatingImage image = rating_image_from_bytes(bytes.data(), bytes.size());
        if (same_image(image, default_rating_image())) {
            std::fprintf(stderr, "run: %s is not a valid rating file; use --expect default\n",
                         options.expect.c_str());
            return false;
        }
        expected = report_of(image);
    }
    // Each file named by --unlike must show differently, or the run could
    // not tell which file was read.
    for (const std::string& path : options.unlike) {
        std::vector<unsigned char> bytes;
        RatingImage image = default_rating_image();
        if (read_whole_file(path, bytes) && bytes.size() >= sizeof image) {
            std::memcpy(&image, bytes.data(), sizeof image);
        }
        if (report_text(image) == expected.bytes) {
            std::fprintf(stderr, "run: %s shows the same figures as the expected report\n",
                         path.c_str());
            return false;
        }
    }
    return true;
}

DWORD share_mode(const std::string& name)
{
    if (name == "read") {
        return FILE_SHARE_READ;
    }
    if (name == "all") {
        return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    }
    return 0;
}

void print_x_window(HWND window)
{
    // Wine's X11 driver keeps the X window of a top-level window as a property.
    const HANDLE x_window = GetPropA(window, "__wine_x11_whole_window");
    note("xwindow 0x%lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(x_window)));
    const LRESULT icon = SendMessageA(window, WM_GETICON, ICON_BIG, 0);
    note("wm_geticon %p", reinterpret_cast<void*>(icon));
}

void wait_for_file(const std::string& path)
{
    note("ready");
    const DWORD begin = GetTickCount();
    while (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount() - begin > WINDOW_TIMEOUT_MS) {
            fail("%s did not appear", path.c_str());
            return;
        }
        Sleep(POLL_MS);
    }
}

// Starts `count` copies as close together as the system allows: all are made
// suspended, then resumed back to back. Returns the one that shows the window
// and checks that every other copy was refused.
Started start_together(const RunOptions& options, long long count)
{
    std::vector<Started> copies;
    for (long long i = 0; i < count; ++i) {
        Started started = start_program(options.launch, true);
        if (!started.ok) {
            break;
        }
        copies.push_back(started);
    }
    for (Started& copy : copies) {
        ResumeThread(copy.info.hThread);
    }
    // Every copy but one must end; the one left must be the one with a window.
    const DWORD begin = GetTickCount();
    std::size_t running = copies.size();
    while (running > 1 && GetTickCount() - begin < EXIT_TIMEOUT_MS * 2) {
        running = 0;
        for (const Started& copy : copies) {
            running += has_exited(copy.info.hProcess) ? 0 : 1;
        }
        Sleep(POLL_MS);
    }
    Started survivor{};
    std::size_t refused = 0;
    for (Started& copy : copies) {
        if (!has_exited(copy.info.hProcess)) {
            if (survivor.ok) {
                fail("more than one copy is still running");
                TerminateProcess(copy.info.hProcess, 3);
                release(copy);
                continue;
            }
            survivor = copy;
            continue;
        }
        const DWORD code = exit_code_of(copy.info.hProcess);
        if (code == REFUSED) {
            ++refused;
        } else {
            fail("a copy that did not keep its window ended with exit code %ld",
                 static_cast<long>(code));
        }
        release(copy);
    }
    note("%zu copies started, %zu refused", copies.size(), refused);
    if (!survivor.ok) {
        fail("no copy of %lld kept running", count);
    }
    return survivor;
}

int command_run(const std::vector<std::wstring>& wide, const std::vector<std::string>& arguments)
{
    RunOptions options;
    if (!parse_run_options(wide, arguments, options)) {
        usage();
        return 2;
    }
    ReportText expected;
    if (!options.refused && !expected_report(options, expected)) {
        return 2;
    }
    std::wstring& line = options.launch.command_line;
    if (options.pad_to > 0 && static_cast<std::size_t>(options.pad_to) > line.size()) {
        line.append(static_cast<std::size_t>(options.pad_to) - line.size(), L'x');
    }

    HANDLE held = INVALID_HANDLE_VALUE;
    if (!options.hold.empty()) {
        held = CreateFileA(options.hold.c_str(), GENERIC_READ, share_mode(options.hold_share),
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "run: cannot hold %s (error %lu)\n", options.hold.c_str(),
                         GetLastError());
            return 2;
        }
    }
    HANDLE mutex = nullptr;
    if (options.hold_mutex) {
        mutex = CreateMutexA(nullptr, TRUE, MUTEX_NAME);
    }
    if (!titled_windows().empty()) {
        fail("a window titled \"%s\" is open before the start", WINDOW_TITLE);
    }

    Started started = options.starts > 1 ? start_together(options, options.starts)
                                         : start_program(options.launch, false);
    if (started.ok && options.refused) {
        expect_refused(started, "start while the mutex is held");
    } else if (started.ok) {
        HWND window = wait_for_window(started);
        if (window != nullptr) {
            check_window(window, started, expected, true);
            if (options.read_only_check) {
                check_field_is_read_only(window, started, expected);
            }
            for (const std::wstring& second_line : options.second) {
                Launch launch = options.launch;
                launch.command_line = second_line;
                Started second = start_program(launch, false);
                if (second.ok) {
                    expect_refused(second, "second start");
                    release(second);
                }
                // The first copy is untouched: the same window, the same text.
                if (!IsWindow(window) || has_exited(started.info.hProcess)) {
                    fail("the first window is gone after the second start");
                } else {
                    check_window(window, started, expected, false);
                }
            }
            const std::vector<HWND> all = titled_windows();
            if (all.size() != 1) {
                fail("%zu windows titled \"%s\" are open, expected 1", all.size(), WINDOW_TITLE);
            }
            if (!options.pause_file.empty()) {
                print_x_window(window);
                wait_for_file(options.pause_file);
            }
            if (close_window(window, options.close)) {
                expect_exit(started, 0, options.close.c_str());
            } else {
                TerminateProcess(started.info.hProcess, 3);
            }
        } else if (!has_exited(started.info.hProcess)) {
            TerminateProcess(started.info.hProcess, 3);
        }
        WaitForSingleObject(started.info.hProcess, EXIT_TIMEOUT_MS);
    }
    release(started);
    if (mutex != nullptr) {
        CloseHandle(mutex);
    }
    if (held != INVALID_HANDLE_VALUE) {
        CloseHandle(held);
    }
    if (failures == 0) {
        note("ok: %s", options.refused ? "refused with -1" : "window checked and closed, exit 0");
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main()
{
    const std::vector<std::wstring> wide = wide_arguments();
    const std::vector<std::string> arguments = ansi_arguments(wide);
    if (arguments.empty()) {
        std::fputs("e2e_driver seal|mkdir|can-open|icon-argb|code-page|run ...\n", stderr);
        return 2;
    }
    const std::string& command = arguments[0];
    if (command == "seal") {
        return command_seal(arguments);
    }
    if (command == "mkdir") {
        return command_mkdir(arguments);
    }
    if (command == "can-open") {
        return command_can_open(arguments);
    }
    if (command == "icon-argb") {
        return command_icon_argb(arguments);
    }
    if (command == "code-page") {
        // The system's ANSI code page, which the locale under Wine sets.
        note("%u", GetACP());
        return 0;
    }
    if (command == "run") {
        return command_run(wide, arguments);
    }
    std::fprintf(stderr, "unknown command %s\n", command.c_str());
    return 2;
}

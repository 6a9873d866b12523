// Starts the program and the least dialogs in turn under one Wine server and
// times each start until its window is ready: visible, its field holding the
// text it must show. Prints one line per start for bench/summarize.py,
//     start <round> <role> <milliseconds> <peak working set in KiB>
// and nothing else on standard output. Each round starts every role once;
// odd rounds run in reverse order, so that no role always follows the same
// one. The executables and this one sit in one folder; the rating file is
// written there and every program starts with it as its working folder.
//
// Usage: quillmere_measure [rounds [program.exe]]
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/sample_rating.h"
#include "resources/resource.h"

namespace {

constexpr char PROGRAM_NAME[] = "quillmere.exe";
constexpr long DEFAULT_ROUNDS = 60;
constexpr int WARM_UP_ROUNDS = 2;
constexpr DWORD READY_TIMEOUT_MS = 20000;
constexpr UINT REPORT_CODE_PAGE = 932;

// What is started, and what its field must hold once it is ready.
struct Role {
    const char* name;
    std::string executable;
    bool shows_report;
};

std::string own_folder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length);
    const std::size_t cut = folder.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : folder.substr(0, cut);
}

std::wstring utf16_of_code_page_932(const std::string& text)
{
    const int length = MultiByteToWideChar(REPORT_CODE_PAGE, 0, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(REPORT_CODE_PAGE, 0, text.data(), static_cast<int>(text.size()),
                        wide.data(), length);
    return wide;
}

double seconds_now()
{
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct WindowSearch {
    DWORD process_id;
    HWND found;
};

BOOL CALLBACK match_visible_window(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process_id && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND visible_window_of(DWORD process_id)
{
    WindowSearch search{process_id, nullptr};
    EnumWindows(match_visible_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The field's text length in UTF-16 units as the program answers it, or -1
// when it does not.
long field_text_length(HWND window)
{
    HWND field = GetDlgItem(window, IDC_REPORT_TEXT);
    DWORD_PTR length = 0;
    if (field == nullptr ||
        SendMessageTimeoutW(field, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length) == 0) {
        return -1;
    }
    return static_cast<long>(length);
}

bool field_text_is(HWND window, const std::wstring& expected)
{
    std::wstring text(expected.size() + 2, L'\0');
    DWORD_PTR copied = 0;
    HWND field = GetDlgItem(window, IDC_REPORT_TEXT);
    if (SendMessageTimeoutW(field, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                            SMTO_ABORTIFHUNG, 5000, &copied) == 0) {
        return false;
    }
    text.resize(copied);
    return text == expected;
}

struct Launch {
    bool ok;
    double seconds;          // from CreateProcess until the window is ready
    SIZE_T peak_working_set; // bytes, once the window is ready
};

Launch fail(const std::string& exe, const char* why)
{
    std::fprintf(stderr, "%s: %s\n", exe.c_str(), why);
    return {false, 0.0, 0};
}

// Starts `exe` in `folder` and times it until its window is visible and its
// field answers with `expected` (checked by length while timing, by content
// after), then closes it with WM_CLOSE and expects exit code 0.
Launch launch_until_ready(const std::string& exe, const std::string& folder,
                          const std::wstring& expected)
{
    std::string command = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};

    const double start = seconds_now();
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        return fail(exe, "cannot start");
    }
    // Returns once the program first waits in its message loop with nothing
    // queued; the loop below confirms the window and covers an early return.
    WaitForInputIdle(process.hProcess, READY_TIMEOUT_MS);
    HWND window = nullptr;
    bool ready = false;
    for (;;) {
        window = visible_window_of(process.dwProcessId);
        ready =
            window != nullptr && field_text_length(window) == static_cast<long>(expected.size());
        if (ready || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0 ||
            seconds_now() - start > READY_TIMEOUT_MS / 1000.0) {
            break;
        }
        Sleep(1);
    }
    const double ready_at = seconds_now();

    Launch launch{ready, ready_at - start, 0};
    if (!ready) {
        launch = fail(exe, "no window with a text of the expected length");
    } else if (!field_text_is(window, expected)) {
        launch = fail(exe, "the field's text differs from the expected text");
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
        launch.peak_working_set = memory.PeakWorkingSetSize;
    }

    if (window != nullptr) {
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    DWORD exit_code = 1;
    if (WaitForSingleObject(process.hProcess, READY_TIMEOUT_MS) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, READY_TIMEOUT_MS);
        launch = fail(exe, "did not end after WM_CLOSE");
    } else if (GetExitCodeProcess(process.hProcess, &exit_code) && exit_code != 0 && launch.ok) {
        launch = fail(exe, "exit code not 0");
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return launch;
}

// Starts every role once, in order or in reverse; prints the starts of
// measured rounds (round > 0). False when a start fails.
bool run_round(long round, const std::vector<Role>& roles, const std::string& folder,
               const std::wstring& report)
{
    const std::wstring no_text;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const Role& role = roles[round % 2 == 0 ? i : roles.size() - 1 - i];
        const Launch launch = launch_until_ready(folder + "\\" + role.executable, folder,
                                                 role.shows_report ? report : no_text);
        if (!launch.ok) {
            return false;
        }
        if (round > 0) {
            std::printf("start %ld %s %.3f %.0f\n", round, role.name, launch.seconds * 1e3,
                        static_cast<double>(launch.peak_working_set) / 1024);
            std::fflush(stdout);
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // A second argument names another build of the program in the same folder,
    // to measure a candidate change against the same floors.
    const long rounds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : DEFAULT_ROUNDS;
    const char* const program_name = argc > 2 ? argv[2] : PROGRAM_NAME;
    if (rounds < 1 || rounds > 10000) {
        std::fprintf(stderr, "usage: quillmere_measure [rounds [program.exe]]\n");
        return 2;
    }
    // The same-text floor twice: their ratio shows the benchmark's own error.
    const std::vector<Role> roles = {
        {"program", program_name, true},
        {"empty", "quillmere_baseline.exe", false},
        {"same_text", "quillmere_same_text.exe", true},
        {"same_text_again", "quillmere_same_text.exe", true},
    };
    const std::string folder = own_folder();
    const std::string rating_path = folder + "\\Rating.sav";
    if (!write_rating_file(rating_path.c_str(), sample_rating_image())) {
        std::fprintf(stderr, "cannot write %s\n", rating_path.c_str());
        return 1;
    }
    const std::wstring report = utf16_of_code_page_932(report_text(sample_rating_image()));
    for (long round = 1 - WARM_UP_ROUNDS; round <= rounds; ++round) {
        if (!run_round(round, roles, folder, report)) {
            return 1;
        }
        std::fprintf(stderr, "round %ld of %ld\n", round, rounds);
    }
    return 0;
}

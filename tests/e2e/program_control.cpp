/*
 * Drives another process from outside through Win32 calls. start_program yields a Started, whose
 * process handle and ids the waiting functions use until release closes the handles. Windows are
 * found by enumerating the desktop's top-level windows and comparing owner and title, and the
 * waits poll that result or the process state through wait_until. Input goes out as synthetic
 * mouse and key events, which land wherever the desktop directs them, so a window has to be in
 * front before it is clicked or typed at. Problems are reported through fail() and the functions
 * then return, so callers must still look at the results.
 */
#include "program_control.h"

#include <cstdio>
#include <cstring>

#include "app/program_names.h"
#include "checks.h"
#include "tests/support/code_page_text.h"

namespace {

// Carries both the question and the answers through EnumWindows, which hands its callback only a
// single LPARAM. With any_process set, process_id is ignored and untitled stays empty.
struct WindowSearch {
    DWORD process_id;
    bool any_process; // every window with the title, whoever owns it
    std::vector<HWND> found;
    std::vector<HWND> untitled; // the process's other visible top-level windows
};

// Titled windows are gathered even when hidden, so callers that need a shown one must test
// visibility themselves. The other windows count only when visible, as a process may own hidden
// helper windows.
BOOL CALLBACK collect_window(HWND window, LPARAM context)
{
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (!search.any_process && owner != search.process_id) {
        return TRUE;
    }
    // The text is cut to 127 characters plus the terminator, and a window without a title leaves
    // an empty string, which the comparison treats as just another title.
    char title[128] = {};
    GetWindowTextA(window, title, sizeof title);
    if (std::strcmp(title, WINDOW_TITLE) == 0) {
        search.found.push_back(window);
    } else if (!search.any_process && IsWindowVisible(window)) {
        search.untitled.push_back(window);
    }
    // Returning TRUE keeps the enumeration going; FALSE would stop at the first match and hide
    // duplicates.
    return TRUE;
}

WindowSearch windows_of(DWORD process_id)
{
    WindowSearch search{process_id, false, {}, {}};
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&search));
    return search;
}

// The pointer refers into the caller's string, so it is good only while that string lives. A
// temporary passed inside a call's argument list lasts until that call has returned, which
// start_program relies on.
template <typename Char> const Char* or_null(const std::basic_string<Char>& text)
{
    return text.empty() ? nullptr : text.c_str();
}

// SendInput returns how many events it inserted, so a smaller number means that part of the
// sequence was blocked.
void send_inputs(INPUT* inputs, UINT count)
{
    if (SendInput(count, inputs, sizeof(INPUT)) != count) {
        fail("SendInput failed (error %lu)", GetLastError());
    }
}

// The point is in pixels of the primary screen, whose size scales it. The three events are move,
// press and release, all aimed at the same spot.
void click_at(POINT point)
{
    // Absolute input runs 0 ... 65535 over the screen; aim at the middle of
    // the pixel.
    const long width = GetSystemMetrics(SM_CXSCREEN);
    const long height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // On a screen 1920 wide, x = 960 gives 1921 * 65536 / 3840 = 32785, which maps back to
        // about 960.5, inside pixel 960. Doubling keeps the half pixel in whole numbers. The
        // product fits a 32-bit long up to x = 16383.
        input.mi.dx = static_cast<LONG>((2 * point.x + 1) * 65536 / (2 * width));
        input.mi.dy = static_cast<LONG>((2 * point.y + 1) * 65536 / (2 * height));
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    send_inputs(inputs, 3);
}

// The point of the caption's close box, found by asking the window itself.
bool close_box_point(HWND window, POINT& point)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int border = GetSystemMetrics(SM_CYFIXEDFRAME);
    // Half a caption below the top frame, a height at which the scan crosses the caption's
    // buttons.
    const int y = frame.top + border + caption / 2;
    int first = -1;
    int last = -1;
    // Scans leftwards from the last pixel column, since frame.right itself lies outside the
    // window. The first hit fixes the right end, later hits move the left end, and the first miss
    // after a hit ends the scan. Hits from 790 down to 770 give last = 790, first = 770 and a
    // click at x = 780.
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

} // namespace

// Process id 0 is a mere placeholder here, because any_process makes the callback skip the owner
// test. Hidden windows with the title are included.
std::vector<HWND> titled_windows()
{
    WindowSearch search{0, true, {}, {}};
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// On failure the result has ok false, so release leaves it alone. On success the caller owns two
// handles. A suspended start runs none of the program's code until its thread is resumed.
Started start_program(const Launch& launch, bool suspended)
{
    const DWORD flags = suspended ? CREATE_SUSPENDED : 0;
    Started started{};
    if (launch.wide) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // CreateProcessW may write into the command line buffer, so it gets a modifiable copy and
        // the Launch stays unchanged for further starts.
        std::wstring line = launch.command_line;
        started.ok =
            CreateProcessW(or_null(launch.application), line.data(), nullptr, nullptr, FALSE, flags,
                           nullptr, or_null(launch.folder), &startup, &started.info) != FALSE;
    } else {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string line = code_page_from_wide(CP_ACP, launch.command_line);
        // An empty application becomes null, so the system takes the program from the command
        // line; an empty folder becomes null, so the new process inherits the current directory.
        started.ok = CreateProcessA(or_null(code_page_from_wide(CP_ACP, launch.application)),
                                    line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                                    or_null(code_page_from_wide(CP_ACP, launch.folder)), &startup,
                                    &started.info) != FALSE;
    }
    if (!started.ok) {
        fail("CreateProcess%s failed (error %lu) for a command line of %zu characters",
             launch.wide ? "W" : "A", GetLastError(), launch.command_line.size());
    }
    return started;
}

// Clearing ok makes a second call on the same object harmless. A Started copied by value shares
// the handles but not this flag, so only one of the copies may be released.
void release(Started& started)
{
    if (started.ok) {
        CloseHandle(started.info.hThread);
        CloseHandle(started.info.hProcess);
        started.ok = false;
    }
}

// A zero timeout merely samples the state: a process handle becomes signalled when the process
// ends and stays so.
bool has_exited(HANDLE process)
{
    return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

// Meaningful only after the process has ended, since a running one yields STILL_ACTIVE (259). The
// callers here establish the end first.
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
    HWND window = nullptr;
    // The wait succeeds for two reasons, a visible window or an ended process. Whether window was
    // set tells them apart afterwards, and ended separates an early exit from a timeout.
    const bool ended = wait_until(WINDOW_TIMEOUT_MS, [&] {
        const WindowSearch search = windows_of(started.info.dwProcessId);
        if (search.found.size() > 1) {
            fail("the program has %zu windows titled \"%s\"", search.found.size(), WINDOW_TITLE);
        }
        // A window that exists but is still hidden does not count yet, so polling goes on until it
        // is shown.
        if (!search.found.empty() && IsWindowVisible(search.found.front())) {
            window = search.found.front();
            return true;
        }
        return has_exited(started.info.hProcess);
    });
    if (window != nullptr) {
        // Lets the program finish its start-up and reach an idle message queue before the caller
        // sends it input.
        WaitForInputIdle(started.info.hProcess, WINDOW_TIMEOUT_MS);
    } else if (ended) {
        fail("the program ended without a window, exit code %ld",
             static_cast<long>(exit_code_of(started.info.hProcess)));
    } else {
        fail("no window titled \"%s\" within %lu ms", WINDOW_TITLE, WINDOW_TIMEOUT_MS);
    }
    return window;
}

// Waits for a start that must be refused: exit code -1 and never a window.
void expect_refused(Started& started, const char* what)
{
    bool windowed = false;
    // Looked at every millisecond, so that even a window shown briefly is seen.
    const bool exited = wait_until(
        EXIT_TIMEOUT_MS,
        [&] {
            // Tested before the windows, because the windows of an ended process are gone and
            // there is nothing left to see.
            if (has_exited(started.info.hProcess)) {
                return true;
            }
            const WindowSearch search = windows_of(started.info.dwProcessId);
            // Latches: once a window was seen it stays true even if later looks find none. Seeing
            // one does not end the wait, so the exit code can still be judged.
            windowed = windowed || !search.found.empty() || !search.untitled.empty();
            return false;
        },
        1);
    if (!exited) {
        fail("%s: still running after %lu ms", what, EXIT_TIMEOUT_MS);
        // Ends the stray process so that it cannot disturb later starts. Its handles remain for
        // the caller to release.
        TerminateProcess(started.info.hProcess, 3);
        return;
    }
    if (windowed) {
        fail("%s: the refused copy showed a window", what);
    }
    const DWORD code = exit_code_of(started.info.hProcess);
    if (code != REFUSED) {
        fail("%s: exit code %ld, expected -1", what, static_cast<long>(code));
    }
}

// Alt and F4 become Alt down, F4 down, F4 up, Alt up. Sending them in one SendInput call keeps
// other input from slipping in between and leaves no key held.
void press_keys(const WORD* keys, std::size_t count)
{
    std::vector<INPUT> inputs;
    for (std::size_t i = 0; i < count; ++i) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = keys[i];
        inputs.push_back(input);
    }
    // The test uses i before the decrement and the body uses it after, so the body sees count - 1
    // down to 0, and the unsigned index is never used after wrapping.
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

// Keys go to the foreground window's focus, so the window is brought to the
// front first and the input is sent only once it is there.
bool bring_to_front(HWND window)
{
    const bool in_front = wait_until(WINDOW_TIMEOUT_MS, [window] {
        // Checked before asking, as the system may refuse or delay a SetForegroundWindow request.
        // Only a later look that finds the window in front counts as success.
        if (GetForegroundWindow() == window) {
            return true;
        }
        SetForegroundWindow(window);
        return false;
    });
    if (!in_front) {
        fail("the window did not come to the front");
    }
    return in_front;
}

// HWND is a handle value: there is nothing to make const behind it.
// cppcheck-suppress constParameter
bool wait_for_focus(const Started& started, HWND expected, const char* what)
{
    const bool focused = wait_until(WINDOW_TIMEOUT_MS, [&] {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        // Asks the thread that CreateProcess returned, so the expected window must belong to the
        // program's first thread. A failed query simply means another try.
        return GetGUIThreadInfo(started.info.dwThreadId, &gui) != FALSE &&
               gui.hwndFocus == expected;
    });
    if (!focused) {
        fail("focus never reached %s", what);
    }
    return focused;
}

// True means that the request was issued, not that the window has closed; expect_exit can then
// confirm the end.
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
        // Posted rather than sent, so the call returns at once instead of waiting while the
        // program handles the click and shuts down.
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
        // The order matters: once the window is in front, the click at the point found reaches it
        // and not a window that covered it.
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
        // TerminateProcess only begins the ending, so this second wait lets the process really go
        // before the test moves on.
        WaitForSingleObject(started.info.hProcess, EXIT_TIMEOUT_MS);
        return;
    }
    const DWORD code = exit_code_of(started.info.hProcess);
    if (code != expected_code) {
        fail("%s: exit code %ld, expected %ld", what, static_cast<long>(code),
             static_cast<long>(expected_code));
    }
}

// Picks the survivor by which process is still running; its window is left for wait_for_window to
// find. The caller must release the result.
Started start_together(const Launch& launch, long long count)
{
    std::vector<Started> copies;
    for (long long i = 0; i < count; ++i) {
        // Created suspended, so the slow work of process creation is over before any copy runs and
        // the resumes follow one another closely.
        Started started = start_program(launch, true);
        if (!started.ok) {
            break;
        }
        copies.push_back(started);
    }
    for (Started& copy : copies) {
        ResumeThread(copy.info.hThread);
    }
    // Every copy but one must end; the one left must be the one with a window.
    wait_until(EXIT_TIMEOUT_MS * 2, [&copies] {
        std::size_t running = 0;
        for (const Started& copy : copies) {
            running += has_exited(copy.info.hProcess) ? 0 : 1;
        }
        return running <= 1;
    });
    Started survivor{};
    std::size_t refused = 0;
    for (Started& copy : copies) {
        if (!has_exited(copy.info.hProcess)) {
            // survivor.ok doubles as the mark that one running copy was already found. The
            // earliest started one is kept and further ones are ended, so a single set of handles
            // goes back.
            if (survivor.ok) {
                fail("more than one copy is still running");
                TerminateProcess(copy.info.hProcess, 3);
                release(copy);
                continue;
            }
            // The handles pass to the survivor, so this copy must not be released here.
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

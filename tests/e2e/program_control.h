// Starting, finding and closing the program under test: processes started
// with an exact command line and working directory, its report window found
// by its title, keys and clicks sent as a user would, and its exit awaited.
// Every failed check is reported through fail().
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "waiting.h"

inline constexpr DWORD REFUSED = 0xFFFFFFFF; // exit code -1
inline constexpr DWORD WINDOW_TIMEOUT_MS = 60000;
inline constexpr DWORD EXIT_TIMEOUT_MS = 60000;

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

struct Started {
    PROCESS_INFORMATION info;
    bool ok;
};

Started start_program(const Launch& launch, bool suspended);
// Closes the handles of a start (once).
void release(Started& started);
bool has_exited(HANDLE process);
DWORD exit_code_of(HANDLE process);

// Every window titled as the program's, whichever process owns it.
std::vector<HWND> titled_windows();
// Waits for the process's report window; nullptr when the process ended
// first or the time ran out.
HWND wait_for_window(const Started& started);
// Waits for a start that must be refused: exit code -1 and never a window.
void expect_refused(Started& started, const char* what);
// Starts `count` copies as close together as the system allows; returns the
// one that shows the window and checks that every other copy was refused.
Started start_together(const Launch& launch, long long count);

// Keys pressed in order and released in reverse, through SendInput.
void press_keys(const WORD* keys, std::size_t count);
void press_key(WORD key);
// Brings the window to the front, where typed keys reach it.
bool bring_to_front(HWND window);
bool wait_for_focus(const Started& started, HWND expected, const char* what);

// Closes the window one way: ok (mouse click), bm-click, enter, escape,
// alt-f4, close-box (mouse click), sc-close or wm-close; false when it could
// not be done.
bool close_window(HWND window, const std::string& how);
void expect_exit(Started& started, DWORD expected_code, const char* what);

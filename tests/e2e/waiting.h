// Waiting on the program under test: a condition asked again every few
// milliseconds until it holds or the time runs out.
#pragma once

#include <windows.h>

inline constexpr DWORD POLL_MS = 10;

// Asks `done` until it returns true, sleeping `poll_ms` between asks; false
// when `timeout_ms` ran out first. `done` is always asked at least once.
template <typename Done> bool wait_until(DWORD timeout_ms, Done done, DWORD poll_ms = POLL_MS)
{
    const DWORD begin = GetTickCount();
    while (!done()) {
        if (GetTickCount() - begin > timeout_ms) {
            return false;
        }
        Sleep(poll_ms);
    }
    return true;
}

// A program linked like the shipped one that needs the C runtime's start-up
// after all; its build must fail. QUILLMERE_PROBE picks what it needs.
#include <windows.h>

#if QUILLMERE_PROBE == 1
// A dynamic initialiser: only the runtime's start-up would call it.
static DWORD started = GetTickCount();
#elif QUILLMERE_PROBE == 2
// Thread-local data: only the runtime's start-up would set it up.
static thread_local DWORD started = 1;
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return static_cast<int>(++started);
}

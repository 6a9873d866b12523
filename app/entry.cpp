// Where the process starts. The shipped program is linked without the C
// runtime, so nothing runs before this: no static constructors, no
// thread-local data, no command-line parsing (the build checks that none of
// them is needed). WinMain reads the wide command line itself and takes no
// ANSI one here.
#include <windows.h>

extern "C" [[noreturn]] void quillmere_entry()
{
    ExitProcess(
        static_cast<UINT>(WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT)));
}

// Where the process starts. The shipped program is linked without the C
// runtime, so nothing runs before this: no static constructors, no
// thread-local data, no command-line parsing (the build checks that none of
// them is needed). WinMain reads the command line again itself.
#include <windows.h>

extern "C" [[noreturn]] void quillmere_entry()
{
    ExitProcess(static_cast<UINT>(
        WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWDEFAULT)));
}

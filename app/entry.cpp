// Where the process starts. The shipped program is linked without the C
// runtime, so nothing runs before this: no static constructors, no
// thread-local data, no command-line parsing (the build checks that none of
// them is needed). WinMain reads the wide command line itself, so it is
// handed an empty ANSI one, not a second copy to ignore.
#include <windows.h>

extern "C" [[noreturn]] void quillmere_entry()
{
    char no_arguments[] = "";
    ExitProcess(static_cast<UINT>(
        WinMain(GetModuleHandleA(nullptr), nullptr, no_arguments, SW_SHOWDEFAULT)));
}

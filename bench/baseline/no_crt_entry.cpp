// The least dialog without the C runtime: the same window behind an entry of
// its own, linked against the system DLLs and libgcc alone. Its size without
// resources is the floor of what any program showing this window can weigh.
#include "bench/baseline/least_dialog.h"

// The image's entry point (named to the linker with its leading underscore).
// Nothing of a runtime's start-up runs before it; it ends the process itself.
extern "C" void least_dialog_entry()
{
    ExitProcess(static_cast<UINT>(run_least_dialog(GetModuleHandleA(nullptr), nullptr)));
}

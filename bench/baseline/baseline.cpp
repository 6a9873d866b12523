// The default least dialog: the window with none of its content, built and
// linked the way the toolchain builds any program (its C runtime included).
// Start-up and size are measured against it.
#include "bench/baseline/least_dialog.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return run_least_dialog(instance, nullptr);
}

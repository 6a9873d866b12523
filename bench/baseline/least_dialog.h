// The least dialog program's window: the report template shown and painted,
// the message loop and the ways to close, all through the wide interface
// like the program's. The least dialogs differ only in their entry and in
// what they put into the window.
#pragma once

#include <windows.h>

// Puts the dialog's content in place; called once from WM_INITDIALOG.
using FillDialog = void (*)(HWND window);

// Creates the dialog IDD_REPORT, calls `fill` (when not null) while it
// initialises, shows and paints it, and runs the message loop until the
// window is closed (OK, Enter, Escape, the close box). Returns 0 then, -1
// when the dialog cannot be created or the loop fails.
int run_least_dialog(HINSTANCE instance, FillDialog fill);

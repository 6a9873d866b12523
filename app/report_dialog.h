// The report window: a fixed-size dialog with the report in a read-only field.
#pragma once

#include <windows.h>

// The dialog procedure for dialog resource IDD_REPORT. Initialisation loads
// the rating file and writes the report; destroying the window posts the
// quit message with code 0.
INT_PTR CALLBACK report_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The report window: a fixed-size dialog with the report in a read-only field.
#pragma once

#include <windows.h>

// The dialog procedure for dialog resource IDD_REPORT, for a dialog created
// through the wide interface (its field then holds UTF-16). Initialisation
// loads the rating file and writes the report, converted from code page 932
// when the system has that code page; destroying the window posts the quit
// message with code 0.
INT_PTR CALLBACK report_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

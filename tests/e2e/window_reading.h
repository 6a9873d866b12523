// Reading the program's window: its styles, title, place, focus and the
// report its field holds (through the wide and the ANSI interface), the
// field's read-only behaviour, and the program's icon as X shows it. Every
// failed check is reported through fail().
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "program_control.h"
#include "rating/rating_image.h"

// The report as the window must hold it: the code page 932 bytes the core
// writes, and their UTF-16.
struct ReportText {
    std::string bytes;
    std::wstring wide;
};

ReportText report_of(const RatingImage& image);

// The window's styles, controls, title, place, (with `check_focus`) the
// focus on the OK button, Unicode windows, and the report in the field, whole
// and without scrolling, every line ending inside the field's width.
void check_window(HWND window, const Started& started, const ReportText& expected,
                  bool check_focus);

// Selects, copies and types into the field: the text is copied whole and
// stays as it is.
void check_field_is_read_only(HWND window, const Started& started, const ReportText& expected);

// Prints the X window that Wine made for the window ("xwindow 0x...").
void print_x_window(HWND window);

// The icon-argb command: prints icon 102 of PROGRAM as X's _NET_WM_ICON
// holds it ("W, H, pixel, ...").
int command_icon_argb(const std::vector<std::string>& arguments);

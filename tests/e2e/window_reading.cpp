#include "window_reading.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "app/program_names.h"
#include "checks.h"
#include "fixtures.h"
#include "resources/resource.h"
#include "tests/support/code_page_text.h"
#include "waiting.h"

namespace {

// Every unit outside printable ASCII written as \xNN (bytes) or \uNNNN.
template <typename Char>
std::string escaped(const std::basic_string<Char>& text, std::size_t from, std::size_t count)
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = from; i < text.size() && i < from + count; ++i) {
        const auto c = static_cast<std::make_unsigned_t<Char>>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        out += sizeof(Char) == 1 ? "\\x" : "\\u";
        for (int shift = 8 * static_cast<int>(sizeof(Char)) - 4; shift >= 0; shift -= 4) {
            out += digits[(c >> shift) & 0x0F];
        }
    }
    return out;
}

template <typename Char>
void compare_text(const char* what, const std::basic_string<Char>& shown,
                  const std::basic_string<Char>& expected)
{
    if (shown == expected) {
        return;
    }
    std::size_t at = 0;
    while (at < shown.size() && at < expected.size() && shown[at] == expected[at]) {
        ++at;
    }
    const std::size_t from = at > 24 ? at - 24 : 0;
    fail("%s: %zu %s shown, %zu expected, first difference at %zu\n"
         "  shown:    ...%s...\n  expected: ...%s...",
         what, shown.size(), sizeof(Char) == 1 ? "bytes" : "UTF-16 units", expected.size(), at,
         escaped(shown, from, 64).c_str(), escaped(expected, from, 64).c_str());
}

// The wide text must be the report's UTF-16 on every system; the ANSI text
// is the report's bytes where the ANSI code page is 932 (elsewhere it cannot
// be).
void compare_report(const char* what, const std::string& shown_bytes,
                    const std::wstring& shown_wide, const ReportText& expected)
{
    const std::string wide_what = std::string(what) + " (wide)";
    compare_text(wide_what.c_str(), shown_wide, expected.wide);
    if (GetACP() == 932) {
        const std::string ansi_what = std::string(what) + " (ANSI)";
        compare_text(ansi_what.c_str(), shown_bytes, expected.bytes);
    }
}

std::string ansi_window_text(HWND window)
{
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got = SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

std::wstring wide_window_text(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

// The field's text through both interfaces.
void compare_field(const char* what, HWND field, const ReportText& expected)
{
    compare_report(what, ansi_window_text(field), wide_window_text(field), expected);
}

void check_bits(const char* what, DWORD value, DWORD required, DWORD forbidden)
{
    if ((value & required) != required) {
        fail("%s 0x%08lX lacks 0x%08lX", what, value, required & ~value);
    }
    if ((value & forbidden) != 0) {
        fail("%s 0x%08lX has 0x%08lX", what, value, value & forbidden);
    }
}

// The clipboard's text in the given format (CF_TEXT or CF_UNICODETEXT).
template <typename Char> std::basic_string<Char> clipboard_text(UINT format)
{
    std::basic_string<Char> text;
    if (!OpenClipboard(nullptr)) {
        return text;
    }
    HANDLE data = GetClipboardData(format);
    if (data != nullptr) {
        const Char* units = static_cast<const Char*>(GlobalLock(data));
        if (units != nullptr) {
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Ctrl+C presses before the copy counts as not working.
constexpr int COPY_ATTEMPTS = 3;

void empty_clipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// Where a character of the field stands, in the field's client coordinates:
// the top left of its cell; for a line's CR, just past the line's last
// character. False when the field gives no position.
bool position_of(HWND field, LRESULT index, POINT& point)
{
    const LRESULT position = SendMessageW(field, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    if (position == -1) {
        return false;
    }
    point = POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    return true;
}

// The whole report is in sight, unscrolled: its last line of text ends above
// the field's bottom edge, and every line starts and ends within its width
// (a name drawn in a face too wide for the field would be cut at the right).
void check_report_fits(HWND field)
{
    const std::wstring text = wide_window_text(field);
    RECT client{};
    GetClientRect(field, &client);
    const LRESULT lines = SendMessageW(field, EM_GETLINECOUNT, 0, 0);
    // The line after the final line break is empty and has no position.
    POINT first{};
    POINT second{};
    POINT last{};
    const bool placed = position_of(field, 0, first) &&
                        position_of(field, SendMessageW(field, EM_LINEINDEX, 1, 0), second) &&
                        position_of(field, SendMessageW(field, EM_LINEINDEX, lines - 2, 0), last);
    const long line_height = second.y - first.y;
    if (SendMessageW(field, EM_GETFIRSTVISIBLELINE, 0, 0) != 0 || !placed || line_height <= 0 ||
        last.y < 0 || last.y + line_height > client.bottom) {
        fail("the report does not fit the field: %ld lines, the last text at y %ld, line "
             "height %ld, field height %ld",
             static_cast<long>(lines), last.y, line_height, client.bottom);
    }

    long widest = 0;
    int outside = 0;
    for (LRESULT line = 0; line < lines; ++line) {
        const LRESULT start = SendMessageW(field, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        const LRESULT length = SendMessageW(field, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
        if (length == 0) {
            continue;
        }
        POINT begin{};
        POINT end{};
        if (!position_of(field, start, begin) || !position_of(field, start + length, end) ||
            begin.x < 0 || end.x > client.right) {
            if (outside++ == 0) {
                const auto from = static_cast<std::size_t>(start);
                fail("line %ld of the report is not inside the field: x %ld to %ld, the field "
                     "%ld wide: %s",
                     static_cast<long>(line), begin.x, end.x, client.right,
                     escaped(text, from, static_cast<std::size_t>(length)).c_str());
            }
            continue;
        }
        widest = end.x > widest ? end.x : widest;
    }
    if (outside > 1) {
        fail("%d lines of the report are not inside the field", outside);
    }
    note("report lines end by x %ld in a field %ld wide", widest, client.right);
}

} // namespace

ReportText report_of(const RatingImage& image)
{
    ReportText text{report_text(image), {}};
    text.wide = wide_from_code_page(932, text.bytes);
    return text;
}

void check_window(HWND window, const Started& started, const ReportText& expected, bool check_focus)
{
    // Styles as the window reads them back: the template's words, plus what
    // the system adds to every dialog (WS_CLIPSIBLINGS, DS_3DLOOK) and to
    // every dialog control (WS_EX_NOPARENTNOTIFY). A default push button
    // would read BS_DEFPUSHBUTTON.
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    check_bits("window style", style, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
               WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    if ((style & ~static_cast<DWORD>(WS_CLIPSIBLINGS | DS_3DLOOK)) != 0x90C80848) {
        fail("window style 0x%08lX, expected 0x90C80848", style);
    }
    if (GetMenu(window) != nullptr) {
        fail("the window has a menu");
    }

    HWND button = GetDlgItem(window, IDOK);
    HWND field = GetDlgItem(window, IDC_REPORT_TEXT);
    if (button == nullptr || field == nullptr) {
        fail("control missing: OK button %p, report field %p", static_cast<void*>(button),
             static_cast<void*>(field));
        return;
    }
    const DWORD button_style = static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE));
    if (button_style != 0x50010000) {
        fail("OK button style 0x%08lX, expected 0x50010000", button_style);
    }
    const DWORD field_style = static_cast<DWORD>(GetWindowLongA(field, GWL_STYLE));
    if (field_style != 0x50010884) {
        fail("report field style 0x%08lX, expected 0x50010884", field_style);
    }
    const DWORD field_ex_style = static_cast<DWORD>(GetWindowLongA(field, GWL_EXSTYLE));
    if ((field_ex_style & ~static_cast<DWORD>(WS_EX_NOPARENTNOTIFY)) != WS_EX_CLIENTEDGE) {
        fail("report field extended style 0x%08lX, expected 0x%08X", field_ex_style,
             WS_EX_CLIENTEDGE);
    }
    note("styles: window 0x%08lX, OK button 0x%08lX, report field 0x%08lX (extended 0x%08lX)",
         style, button_style, field_style, field_ex_style);

    char title[128] = {};
    GetWindowTextA(window, title, sizeof title);
    if (std::strcmp(title, WINDOW_TITLE) != 0) {
        fail("title \"%s\"", title);
    }
    char button_text[16] = {};
    GetWindowTextA(button, button_text, sizeof button_text);
    if (std::strcmp(button_text, "OK") != 0) {
        fail("button text \"%s\"", button_text);
    }

    // Centred on the screen (DS_CENTER), within a pixel of rounding.
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const long dx = (frame.left + frame.right) - (work.left + work.right);
    const long dy = (frame.top + frame.bottom) - (work.top + work.bottom);
    if (dx < -2 || dx > 2 || dy < -2 || dy > 2) {
        fail("window at (%ld,%ld)-(%ld,%ld) is not centred in (%ld,%ld)-(%ld,%ld)", frame.left,
             frame.top, frame.right, frame.bottom, work.left, work.top, work.right, work.bottom);
    }

    if (check_focus) {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        if (!GetGUIThreadInfo(started.info.dwThreadId, &gui)) {
            fail("GetGUIThreadInfo failed (error %lu)", GetLastError());
        } else if (gui.hwndFocus != button) {
            fail("focus on %p (id %d), expected the OK button %p",
                 static_cast<void*>(gui.hwndFocus), GetDlgCtrlID(gui.hwndFocus),
                 static_cast<void*>(button));
        }
    }

    // Only a Unicode field keeps the Japanese text where the ANSI code page
    // is not 932.
    if (!IsWindowUnicode(window) || !IsWindowUnicode(field)) {
        fail("not Unicode windows: the dialog %d, the report field %d", IsWindowUnicode(window),
             IsWindowUnicode(field));
    }
    compare_field("report text", field, expected);

    check_report_fits(field);
}

// Tab moves the focus to the field, which selects all of it; Ctrl+C copies
// it; typing, Backspace, Delete and Ctrl+V change nothing; Shift+Tab returns
// to the OK button.
void check_field_is_read_only(HWND window, const Started& started, const ReportText& expected)
{
    HWND field = GetDlgItem(window, IDC_REPORT_TEXT);
    if (!bring_to_front(window)) {
        return;
    }
    press_key(VK_TAB);
    if (!wait_for_focus(started, field, "the report field after Tab")) {
        return;
    }
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // Selections count characters, not code page bytes.
    const LRESULT length = SendMessageW(field, WM_GETTEXTLENGTH, 0, 0);
    // EM_GETSEL wrote both through the pointers above.
    // cppcheck-suppress knownConditionTrueFalse
    if (start != 0 || end != static_cast<DWORD>(length)) {
        fail("Tab selected %lu..%lu of %ld characters", start, end, static_cast<long>(length));
    }

    // Waits on the clipboard's sequence number, never by opening it: the
    // field's copy does nothing while another window holds the clipboard
    // open. A copy that does not arrive is asked for again, in case the keys
    // were lost under load.
    const WORD copy[] = {VK_CONTROL, 'C'};
    std::wstring copied;
    for (int attempt = 0; attempt < COPY_ATTEMPTS && copied.empty(); ++attempt) {
        empty_clipboard();
        const DWORD before = GetClipboardSequenceNumber();
        press_keys(copy, 2);
        wait_until(WINDOW_TIMEOUT_MS / COPY_ATTEMPTS,
                   [before] { return GetClipboardSequenceNumber() != before; });
        copied = clipboard_text<wchar_t>(CF_UNICODETEXT);
    }
    compare_report("copied text", clipboard_text<char>(CF_TEXT), copied, expected);

    // Writing the report marked the field modified; any key that got through
    // would mark it again.
    SendMessageA(field, EM_SETMODIFY, FALSE, 0);
    const WORD typing[] = {'X', VK_BACK, VK_DELETE, VK_SPACE};
    for (WORD key : typing) {
        press_key(key);
    }
    const WORD paste[] = {VK_CONTROL, 'V'};
    press_keys(paste, 2);
    const WORD back[] = {VK_SHIFT, VK_TAB};
    press_keys(back, 2);
    // Input is handled in order: once the focus is back, every key was seen.
    wait_for_focus(started, GetDlgItem(window, IDOK), "the OK button after Shift+Tab");
    compare_field("report text after typing", field, expected);
    if (SendMessageA(field, EM_GETMODIFY, 0, 0) != 0) {
        fail("the report field reads as modified after typing");
    }
}

// Prints "W, H, pixel, ..." for the program's icon 102 loaded at the size
// LoadIconA gives, in the 0xAARRGGBB words of X's _NET_WM_ICON, so that the
// property of the open window can be compared with it. Icons without an alpha
// channel take it from their mask, as Wine's X11 driver does.
int command_icon_argb(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2) {
        std::fputs("icon-argb PROGRAM\n", stderr);
        return 2;
    }
    HMODULE module = LoadLibraryExA(arguments[1].c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HICON icon = module == nullptr ? nullptr : LoadIconA(module, MAKEINTRESOURCEA(IDI_APP));
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info) || info.hbmColor == nullptr) {
        std::fprintf(stderr, "icon-argb: no colour icon %d in %s (error %lu)\n", IDI_APP,
                     arguments[1].c_str(), GetLastError());
        if (module != nullptr) {
            FreeLibrary(module);
        }
        return 1;
    }
    BITMAP bitmap{};
    GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
    const int width = bitmap.bmWidth;
    const int height = bitmap.bmHeight;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // top row first, as X wants it
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, height, pixels.data(), &format, DIB_RGB_COLORS);
    bool has_alpha = false;
    for (DWORD pixel : pixels) {
        has_alpha = has_alpha || (pixel & 0xFF000000) != 0;
    }
    if (!has_alpha && info.hbmMask != nullptr) {
        std::vector<DWORD> mask(pixels.size());
        GetDIBits(dc, info.hbmMask, 0, height, mask.data(), &format, DIB_RGB_COLORS);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] |= (mask[i] & 0x00FFFFFF) != 0 ? 0 : 0xFF000000;
        }
    }
    DeleteDC(dc);
    std::printf("%d, %d", width, height);
    for (DWORD pixel : pixels) {
        std::printf(", %lu", pixel);
    }
    std::printf("\n");
    return 0;
}

void print_x_window(HWND window)
{
    // Wine's X11 driver keeps the X window of a top-level window as a property.
    const HANDLE x_window = GetPropA(window, "__wine_x11_whole_window");
    note("xwindow 0x%lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(x_window)));
}

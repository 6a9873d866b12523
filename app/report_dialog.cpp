#include "app/report_dialog.h"

#include "app/program_instance.h"
#include "rating/load_rating_image.h"
#include "report/build_report.h"
#include "resources/resource.h"

namespace {

// The code page of the report's text.
constexpr UINT REPORT_CODE_PAGE = 932;

struct ReportField {
    HWND window;
    // The pieces go in as UTF-16 wherever the system can convert them, so
    // the report reads right whatever the system's ANSI code page; without
    // code page 932 they go in as they are.
    bool wide;
};

// Inserts the piece at the caret of the report field; the caret then stands
// after it, so the pieces join in order.
void append_to_field(ReportPiece piece, void* context)
{
    const ReportField& field = *static_cast<const ReportField*>(context);
    if (!field.wide) {
        SendMessageA(field.window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(piece.text));
        return;
    }
    // Never more characters than bytes.
    WCHAR text[PIECE_BUFFER_SIZE];
    const int length =
        MultiByteToWideChar(REPORT_CODE_PAGE, 0, piece.text, static_cast<int>(piece.length), text,
                            static_cast<int>(PIECE_BUFFER_SIZE) - 1);
    text[length] = L'\0';
    SendMessageW(field.window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

INT_PTR on_init_dialog(HWND window)
{
    const RatingImage image = load_rating_image();
    ReportField field{GetDlgItem(window, IDC_REPORT_TEXT),
                      IsValidCodePage(REPORT_CODE_PAGE) != FALSE};
    // One repaint for the whole report instead of one per piece.
    SendMessageA(field.window, WM_SETREDRAW, FALSE, 0);
    build_report(image, append_to_field, &field);
    SendMessageA(field.window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(field.window, nullptr, TRUE);
    HICON icon = LoadIconA(program_instance, MAKEINTRESOURCEA(IDI_APP));
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    return TRUE; // focus to the first tab stop, the OK button
}

INT_PTR on_command(HWND window, WORD command)
{
    if (command == IDOK || command == IDCANCEL) {
        DestroyWindow(window);
    }
    return TRUE;
}

} // namespace

INT_PTR CALLBACK report_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return on_init_dialog(window);
    case WM_COMMAND:
        return on_command(window, LOWORD(wparam));
    case WM_CLOSE:
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return TRUE;
    default:
        return FALSE;
    }
}

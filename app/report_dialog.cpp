#include "app/report_dialog.h"

#include "app/program_instance.h"
#include "rating/load_rating_image.h"
#include "report/build_report.h"
#include "resources/resource.h"

namespace {

// Inserts the piece at the caret of the report field; the caret then stands
// after it, so the pieces join in order.
void append_to_field(ReportPiece piece, void* context)
{
    SendDlgItemMessageA(static_cast<HWND>(context), IDC_REPORT_TEXT, EM_REPLACESEL, TRUE,
                        reinterpret_cast<LPARAM>(piece.text));
}

INT_PTR on_init_dialog(HWND window)
{
    const RatingImage image = load_rating_image();
    build_report(image, append_to_field, window);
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

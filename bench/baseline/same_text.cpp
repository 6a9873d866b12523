// The same-text floor: the least dialog that shows what the program shows.
// It reads the rating file, puts the whole report into the field with one
// WM_SETTEXT (the code page 932 text converted to UTF-16 and sent through
// the wide interface, as the program's window does piece by piece) and sets
// the program's icon: the least a program must do to show this window.
#include "bench/baseline/least_dialog.h"
#include "rating/load_rating_image.h"
#include "report/build_report.h"
#include "report/text_writer.h"
#include "resources/resource.h"

namespace {

constexpr UINT REPORT_CODE_PAGE = 932;
// Far more than any report; a cut report would fail the measurement's text
// comparison, never pass unnoticed.
constexpr int TEXT_CAPACITY = 4096;

char report[TEXT_CAPACITY];
wchar_t wide_report[TEXT_CAPACITY];

void append_to_report(ReportPiece piece, void* context)
{
    TextWriter& writer = *static_cast<TextWriter*>(context);
    for (std::size_t i = 0; i < piece.length; ++i) {
        put(writer, piece.text[i]);
    }
}

void show_report(HWND window)
{
    // One byte stays free for the terminating NUL.
    TextWriter writer{report, report + TEXT_CAPACITY - 1};
    build_report(load_rating_image(), append_to_report, &writer);
    *writer.at = '\0';
    MultiByteToWideChar(REPORT_CODE_PAGE, 0, report, -1, wide_report, TEXT_CAPACITY);
    SendDlgItemMessageW(window, IDC_REPORT_TEXT, WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(wide_report));
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return run_least_dialog(instance, show_report);
}

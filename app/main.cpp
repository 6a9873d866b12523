// The program's entry: one copy at a time, in its own folder, one window.
#include <windows.h>

#include "app/program_directory.h"
#include "app/program_instance.h"
#include "app/program_names.h"
#include "app/report_dialog.h"
#include "resources/resource.h"

HINSTANCE program_instance;

namespace {

constexpr int REFUSED = -1;

// Another copy holds the name when it can be opened, or when two starts raced
// past that test and the create found it already made. The handle is never
// closed: the system releases it when the process ends.
bool claim_single_instance()
{
    if (OpenMutexA(MUTEX_ALL_ACCESS, FALSE, MUTEX_NAME) != nullptr) {
        return false;
    }
    CreateMutexA(nullptr, TRUE, MUTEX_NAME);
    return GetLastError() != ERROR_ALREADY_EXISTS;
}

int run_message_loop(HWND window)
{
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        if (got == -1) {
            return REFUSED;
        }
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

} // namespace

// The ANSI command line is never read: the folder comes from the wide one,
// which spells any folder name.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    program_instance = instance;
    if (!claim_single_instance()) {
        return REFUSED;
    }
    enter_program_directory(GetCommandLineW());

    // A Unicode window, so that its field keeps the Japanese text on any
    // system, not only where the ANSI code page is 932.
    HWND window =
        CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_REPORT), nullptr, report_dialog_proc, 0);
    if (window == nullptr) {
        return REFUSED;
    }
    SetWindowTextA(window, WINDOW_TITLE);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return run_message_loop(window);
}

/*
 * Runs a modeless dialog from creation to exit: destroying the window posts the quit message,
 * whose code 0 the message loop returns.
 */
#include "bench/baseline/least_dialog.h"

#include "resources/resource.h"

namespace {

constexpr int FAILED = -1;

INT_PTR CALLBACK least_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The dialog's creation parameter is the fill function.
        if (lparam != 0) {
            reinterpret_cast<FillDialog>(lparam)(window);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            // A modeless dialog is ended by DestroyWindow; EndDialog is for modal ones.
            DestroyWindow(window);
        }
        return TRUE;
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

} // namespace

int run_least_dialog(HINSTANCE instance, FillDialog fill)
{
    // WM_INITDIALOG arrives before this call returns, so the content is in place before the window
    // is shown.
    HWND window = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_REPORT), nullptr,
                                     least_dialog_proc, reinterpret_cast<LPARAM>(fill));
    if (window == nullptr) {
        return FAILED;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        // An error gives -1, which is nonzero too and would otherwise keep the loop running.
        if (got == -1) {
            return FAILED;
        }
        // Turns Enter and Escape into WM_COMMAND; a message it handled must not be dispatched
        // again.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

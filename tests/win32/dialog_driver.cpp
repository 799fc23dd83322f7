// dialog_driver.cpp - the modal-dialog driver of the tests.
#include "dialog_driver.h"

#include <gtest/gtest.h>

#include "controls/ks_messages.h"
#include "test_records.h"
#include "dialogs/common/dialog_messages.h"

namespace test {
namespace {

// Drives a modal dialog from inside its own message loop and supplies the messages, readings and
// page loading that the dialog tests use. RunModal keeps a DriverState on its stack, points
// g_state at it and starts two thread timers, which the dialog's loop dispatches while the opening
// call blocks. Poll hands the first usable dialog to the test's callback, and Watchdog closes one
// that outlives the limit. This has to run on the thread that opens the dialog, because the timers
// and the window search belong to a thread.
struct DriverState {
    const std::function<void(HWND)> *drive = nullptr;
    bool drove = false;
    bool timedOut = false;
    UINT_PTR pollTimer = 0;
    UINT_PTR watchdog = 0;
};
// The run the timer callbacks serve, since a timer procedure gets no user pointer. RunModal
// restores the previous value, so runs can nest.
DriverState *g_state = nullptr;

BOOL CALLBACK FindDialog(HWND w, LPARAM out) {
    wchar_t cls[16];
    // A dialog that has opened a modal child is disabled, so the enabled test passes over it to
    // the one a user could act on. #32770 is the system's window class for dialogs.
    if (IsWindowVisible(w) && IsWindowEnabled(w) && GetClassNameW(w, cls, 16) && lstrcmpW(cls, L"#32770") == 0) {
        *reinterpret_cast<HWND *>(out) = w;
        return FALSE;
    }
    return TRUE;
}

HWND OpenDialog() {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_state || g_state->drove) return;
    HWND dialog = OpenDialog();
    if (!dialog) return;
    // Stop the timer and set drove before the callback runs: the callback may pump messages, as
    // Pause does, and another tick would start it a second time.
    KillTimer(nullptr, g_state->pollTimer);
    g_state->drove = true;
    (*g_state->drive)(dialog);
}

void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_state) return;
    KillTimer(nullptr, g_state->watchdog);
    g_state->timedOut = true;
    // Ending the dialog lets the blocked call return, after which RunModal reports the timeout.
    if (HWND dialog = OpenDialog()) EndDialog(dialog, IDCANCEL);
}

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

}  // namespace

HWND HostWindow() {
    // The static initializer runs on the first call only, so the class is registered once.
    static HWND host = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CleandlgTestHost";
        RegisterClassW(&wc);
        HWND w = CreateWindowW(L"CleandlgTestHost", L"test host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, wc.hInstance, nullptr);
        ShowWindow(w, SW_SHOWNOACTIVATE);
        return w;
    }();
    return host;
}

int RunModal(const std::function<int()> &call, const std::function<void(HWND)> &drive, bool *drove,
             DWORD limitMs) {
    DriverState state;
    state.drive = &drive;
    DriverState *outer = g_state;
    g_state = &state;
    state.pollTimer = SetTimer(nullptr, 0, 30, Poll);
    state.watchdog = SetTimer(nullptr, 0, limitMs, Watchdog);
    const int result = call();
    // A call that returns without showing a dialog, as for a refused record, leaves the poll timer
    // running, so it is stopped here too. Both timers must be gone before state leaves scope.
    KillTimer(nullptr, state.pollTimer);
    KillTimer(nullptr, state.watchdog);
    g_state = outer;
    EXPECT_FALSE(state.timedOut) << "the dialog was still open after " << limitMs << " ms";
    if (drove) *drove = state.drove;
    return result;
}

void PressButton(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void ClickCheckBox(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void SelectComboItem(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not notify the parent, so the dialog would miss the new choice without
    // this message.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void ChooseValue(HWND dialog, int id, int value) {
    SendMessageW(GetDlgItem(dialog, id), KSM_CHOOSEVALUE, static_cast<WPARAM>(value), 0);
}

void ChooseColor(HWND dialog, int id, COLORREF color) {
    SendMessageW(GetDlgItem(dialog, id), KSM_CHOOSECOLOR, color, 0);
}

std::vector<double> SliderMarkers(HWND dialog, int id) {
    // Starting at -1 makes a control that does not answer visible in the result.
    std::vector<double> m(2, -1.0);
    SendDlgItemMessageW(dialog, id, KSM_GETMARKERS, 2, reinterpret_cast<LPARAM>(m.data()));
    return m;
}

void MoveSliderMarkers(HWND dialog, int id, double lower, double upper) {
    const double m[2] = {lower, upper};
    SendDlgItemMessageW(dialog, id, KSM_MOVEMARKERS, 2, reinterpret_cast<LPARAM>(m));
}

bool IsVisible(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    // Reads the control's own style bit; IsWindowVisible would also depend on the parents being
    // visible.
    return item && (GetWindowLongW(item, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::wstring Caption(HWND dialog) {
    wchar_t text[256] = {};
    GetWindowTextW(dialog, text, 256);
    return text;
}

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

void TypeText(HWND dialog, int id, const wchar_t *text) {
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void VerifyEdit(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), KSM_VERIFY, 0, 0); }

int RefreshCount(HWND dialog) { return static_cast<int>(SendMessageW(dialog, KSM_GETREFRESHCOUNT, 0, 0)); }

int ApplyCount(HWND dialog) { return static_cast<int>(SendMessageW(dialog, KSM_GETAPPLYCOUNT, 0, 0)); }

std::wstring ComboItemText(HWND dialog, int id, int index) {
    wchar_t text[256] = {};
    const LRESULT length = SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_GETLBTEXT takes no buffer size, so the length is checked first: 255 characters fit with
    // the terminator, 256 do not.
    if (length == CB_ERR || length >= 256) return L"";
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

int CountPrintedPixels(HWND window, COLORREF color) {
    RECT rc;
    GetClientRect(window, &rc);
    if (rc.right <= 0 || rc.bottom <= 0) return 0;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = rc.right;
    // A negative height makes the bitmap top-down. At 32 bits a pixel the rows have no padding, so
    // the loop below walks them as one run.
    bi.bmiHeader.biHeight = -rc.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    int count = 0;
    if (dib != nullptr) {
        HGDIOBJ old = SelectObject(mem, dib);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
        // GDI may batch its drawing, so it is flushed before the bits are read directly.
        GdiFlush();
        const auto *p = static_cast<const BYTE *>(bits);
        const size_t pixels = static_cast<size_t>(rc.right) * static_cast<size_t>(rc.bottom);
        // A pixel is four bytes in the order blue, green, red, unused.
        for (size_t i = 0; i < pixels; ++i, p += 4)
            if (RGB(p[2], p[1], p[0]) == color) ++count;
        SelectObject(mem, old);
        DeleteObject(dib);
    }
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return count;
}

bool Pause(DWORD ms) {
    for (const DWORD end = GetTickCount() + ms; GetTickCount() < end;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // Taken here it would never reach the modal loop this pause
                // runs inside: posted again, as a modal loop does, and the
                // pause ends so that the loop sees it.
                PostQuitMessage(static_cast<int>(m.wParam));
                return false;
            }
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(20);
    }
    return true;
}

}  // namespace test

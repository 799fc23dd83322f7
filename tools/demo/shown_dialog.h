// shown_dialog.h - the dialog an export is showing on this thread, for the
// programs that drive the real dialogs from a thread timer (the demo's
// automatic run, the measuring programs in bench/win32 and tools/quality).
#pragma once

#include <windows.h>

namespace shown_dialog_detail {

inline BOOL CALLBACK TakeVisibleDialog(HWND w, LPARAM out) {
    wchar_t cls[16];
    if (IsWindowVisible(w) && GetClassNameW(w, cls, 16) && lstrcmpW(cls, L"#32770") == 0) {
        *reinterpret_cast<HWND *>(out) = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace shown_dialog_detail

// The first visible dialog window of the calling thread, or null while the
// export has not shown it yet.
inline HWND ShownDialog() {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), shown_dialog_detail::TakeVisibleDialog,
                      reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

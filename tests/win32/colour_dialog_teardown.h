// colour_dialog_teardown.h - a host's timer that waits for a system colour
// dialog to show and then destroys a window under it (the colour dialog's
// owner, or the window that owns that), as a hostile host does. Used by
// the colour picker tests of the class layer and of the DLL.
#pragma once

#include <windows.h>

namespace test {

struct ColourDialogTeardown {
    HWND colourDialogOwner = nullptr;  // the window the colour dialog is owned by
    HWND victim = nullptr;             // what the timer destroys once it shows
    bool colourDialogSeen = false;
    int ticks = 0;

    // Starts the thread timer; it stops itself after destroying the victim
    // (or after about 3 s without a colour dialog).
    void Start() {
        Current() = this;
        SetTimer(nullptr, 0, 30, &Tick);
    }

private:
    static ColourDialogTeardown *&Current() {
        static ColourDialogTeardown *current = nullptr;
        return current;
    }
    static BOOL CALLBACK Find(HWND w, LPARAM out) {
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(w) &&
            GetWindow(w, GW_OWNER) == Current()->colourDialogOwner) {
            *reinterpret_cast<HWND *>(out) = w;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        ColourDialogTeardown &t = *Current();
        HWND colourDialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&colourDialog));
        if (colourDialog == nullptr && ++t.ticks < 100) return;
        KillTimer(nullptr, id);
        t.colourDialogSeen = colourDialog != nullptr;
        DestroyWindow(t.victim);
        Current() = nullptr;
    }
};

}  // namespace test

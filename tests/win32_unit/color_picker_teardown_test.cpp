// color_picker_teardown_test.cpp - the colour picker when its window goes
// away while the system colour dialog it opened is still up (a host timer
// destroys the owner): nothing of the picker is touched once it is freed,
// which the freed-memory trap turns from silent heap damage into a fault.
#include <gtest/gtest.h>

#include <windows.h>

#include "controls/control_windows.h"
#include "controls_test_support.h"
#include "freed_memory_trap.h"

namespace {

struct Teardown {
    HWND owner = nullptr;
    bool colourDialogSeen = false;
    int ticks = 0;
};
Teardown *g_teardown = nullptr;

BOOL CALLBACK FindColourDialog(HWND w, LPARAM out) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == g_teardown->owner) {
        *reinterpret_cast<HWND *>(out) = w;
        return FALSE;
    }
    return TRUE;
}

// The host's timer: once the colour dialog shows, destroys the window that
// holds the picker (and so the picker and the colour dialog with it).
void CALLBACK DestroyOwnerOnceUp(HWND, UINT, UINT_PTR id, DWORD) {
    HWND colourDialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindColourDialog, reinterpret_cast<LPARAM>(&colourDialog));
    if (colourDialog == nullptr && ++g_teardown->ticks < 100) return;
    KillTimer(nullptr, id);
    g_teardown->colourDialogSeen = colourDialog != nullptr;
    DestroyWindow(g_teardown->owner);
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST(ColorPickerTeardown, OwnerDestroyedWhileTheColourDialogIsOpen) {
    ctltest::EnsureControlsReady();
    static const ATOM cls = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PickerTeardownOwner";
        return RegisterClassW(&wc);
    }();
    Teardown teardown;
    g_teardown = &teardown;
    {
        trap::FreedMemoryTrap trap;
        const long freedBefore = trap::FreedMemoryTrap::Freed();
        teardown.owner = CreateWindowW(reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(cls)), L"owner",
                                       WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(teardown.owner, nullptr);
        HWND button = CreateWindowW(L"Button", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 40, 20,
                                    teardown.owner, reinterpret_cast<HMENU>(7), GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(KsAttachColorPicker(button));
        SetTimer(nullptr, 0, 30, DestroyOwnerOnceUp);
        SendMessageW(button, BM_CLICK, 0, 0);  // returns when the colour dialog has gone
        EXPECT_TRUE(teardown.colourDialogSeen);
        EXPECT_FALSE(IsWindow(teardown.owner));
        EXPECT_GT(trap::FreedMemoryTrap::Freed(), freedBefore);  // the picker's state was freed
    }
    g_teardown = nullptr;
}

}  // namespace

// color_picker_teardown_test.cpp - the colour picker when its window goes
// away while the system colour dialog it opened is still up (a host timer
// destroys the owner): nothing of the picker is touched once it is freed,
// which the freed-memory trap turns from silent heap damage into a fault.
#include <gtest/gtest.h>

#include <windows.h>

#include "controls/control_windows.h"
#include "controls_test_support.h"
#include "freed_memory_trap.h"
#include "../win32/colour_dialog_teardown.h"

namespace {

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
    test::ColourDialogTeardown teardown;
    {
        trap::FreedMemoryTrap trap;
        const long freedBefore = trap::FreedMemoryTrap::Freed();
        HWND owner = CreateWindowW(reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(cls)), L"owner",
                                       WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
        HWND button = CreateWindowW(L"Button", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 40, 20,
                                    owner, reinterpret_cast<HMENU>(7), GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(KsAttachColorPicker(button));
        // The host's timer destroys the window that holds the picker (and
        // so the picker and the colour dialog with it).
        teardown.colourDialogOwner = owner;
        teardown.victim = owner;
        teardown.Start();
        SendMessageW(button, BM_CLICK, 0, 0);  // returns when the colour dialog has gone
        EXPECT_TRUE(teardown.colourDialogSeen);
        EXPECT_FALSE(IsWindow(owner));
        EXPECT_GT(trap::FreedMemoryTrap::Freed(), freedBefore);  // the picker's state was freed
    }
}

}  // namespace

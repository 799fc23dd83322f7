// controls_color_picker_test.cpp - CKsColorPickerCtrl: the colour it keeps,
// notification 1 for chosen colours only, the system colour dialog opened
// by a click (with its Help button calling the help callback), and its own
// drawing (the dialog is never asked to draw it).
#include <gtest/gtest.h>

#include <windows.h>
#include <colordlg.h>
#include <dlgs.h>

#include "controls/ks_color_picker_ctrl.h"
#include "controls_test_support.h"

using namespace ctltest;

namespace {

struct PickerFixture : ::testing::Test {
    TestDialog dlg;
    CKsColorPickerCtrl picker;
    HWND h = nullptr;

    void SetUp() override {
        ASSERT_NE(dlg.hwnd(), nullptr);
        ASSERT_TRUE(picker.BindToDlgItem(dlg.wnd(), kPickerId));
        h = picker.m_hWnd;
        dlg.drawItemSeen = false;  // the test dialog was painted before the picker was bound
    }
    void Click() {
        RECT rc;
        GetClientRect(h, &rc);
        const LPARAM at = MAKELPARAM(rc.right / 2, rc.bottom / 2);
        SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(h, WM_LBUTTONUP, 0, at);
    }
};

TEST_F(PickerFixture, KeepsItsColourAndNotifiesOnlyForChoices) {
    dlg.ClearEvents();
    picker.SetRGB(RGB(255, 0, 0));
    EXPECT_EQ(picker.GetRGBColorRef(), RGB(255, 0, 0));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(h, KSM_GETCOLOR, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kPickerId, 1), 0);

    SendMessageW(h, KSM_CHOOSECOLOR, RGB(0, 128, 255), 0);
    EXPECT_EQ(picker.GetRGBColorRef(), RGB(0, 128, 255));
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kPickerId, 1), 1);
}

TEST_F(PickerFixture, DrawsItsSwatchItselfAndGreysWhenDisabled) {
    picker.SetRGB(RGB(0, 0, 255));
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_EQ(PrintedPixel(h, rc.right / 2, rc.bottom / 2), RGB(0, 0, 255));
    picker.EnableWindow(FALSE);
    EXPECT_FALSE(IsWindowEnabled(h));
    const COLORREF greyed = PrintedPixel(h, rc.right / 2, rc.bottom / 2);
    EXPECT_NE(greyed, RGB(0, 0, 255));
    EXPECT_GT(GetRValue(greyed), 0);  // washed towards the face colour
    picker.EnableWindow(TRUE);
    SetFocus(h);
    SendMessageW(h, BM_SETSTATE, TRUE, 0);
    SendMessageW(h, BM_SETSTATE, FALSE, 0);
    SetFocus(dlg.Item(kEditId));
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    dlg.Pump();
    EXPECT_FALSE(dlg.drawItemSeen);
}

// Runs inside the colour dialog's modal loop: finds the dialog, presses its
// Help button, types a colour and presses OK (or Cancel).
struct ColorDialogDriver {
    static ColorDialogDriver *current;
    HWND owner = nullptr;
    bool pressOk = true;
    bool sawHelpButton = false;
    int ticks = 0;

    static BOOL CALLBACK FindDialog(HWND w, LPARAM lp) {
        auto *found = reinterpret_cast<HWND *>(lp);
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(w) && w != current->owner) {
            *found = w;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        ColorDialogDriver &d = *current;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) {
            if (++d.ticks > 100) KillTimer(nullptr, id);  // nothing opened: give up
            return;
        }
        KillTimer(nullptr, id);
        HWND help = GetDlgItem(dialog, pshHelp);
        d.sawHelpButton = help && IsWindowVisible(help);
        if (d.sawHelpButton) SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(pshHelp, BN_CLICKED), reinterpret_cast<LPARAM>(help));
        SetDlgItemInt(dialog, COLOR_RED, 10, FALSE);
        SetDlgItemInt(dialog, COLOR_GREEN, 20, FALSE);
        SetDlgItemInt(dialog, COLOR_BLUE, 30, FALSE);
        const int button = d.pressOk ? IDOK : IDCANCEL;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    }
};
ColorDialogDriver *ColorDialogDriver::current = nullptr;

struct HelpCall {
    unsigned long dialog = 0;
    int control = 0;
    void *user = nullptr;
    int calls = 0;
};
HelpCall g_help;
void CALLBACK RecordHelp(unsigned long dialog, int control, void *user) {
    g_help.dialog = dialog;
    g_help.control = control;
    g_help.user = user;
    ++g_help.calls;
}

TEST_F(PickerFixture, ClickOpensTheColourDialogWithHelp) {
    g_help = HelpCall();
    int token = 0;
    picker.SetHelp(1, RecordHelp, &token);
    picker.SetHelpContext(51);
    picker.SetRGB(RGB(200, 200, 200));
    ColorDialogDriver driver;
    driver.owner = dlg.hwnd();
    ColorDialogDriver::current = &driver;
    dlg.ClearEvents();
    SetTimer(nullptr, 0, 50, ColorDialogDriver::Tick);
    Click();
    EXPECT_TRUE(driver.sawHelpButton);
    EXPECT_EQ(g_help.calls, 1);
    EXPECT_EQ(g_help.dialog, 51u);
    EXPECT_EQ(g_help.control, kPickerId);
    EXPECT_EQ(g_help.user, &token);
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kPickerId, 1), 1);
    EXPECT_EQ(picker.GetRGBColorRef(), RGB(10, 20, 30));
}

TEST_F(PickerFixture, CancelledColourDialogChangesNothing) {
    picker.SetRGB(RGB(1, 2, 3));
    ColorDialogDriver driver;
    driver.owner = dlg.hwnd();
    driver.pressOk = false;
    ColorDialogDriver::current = &driver;
    dlg.ClearEvents();
    SetTimer(nullptr, 0, 50, ColorDialogDriver::Tick);
    SetFocus(h);
    // Space opens it as a click does.
    SendMessageW(h, WM_KEYDOWN, VK_SPACE, 1);
    SendMessageW(h, WM_KEYUP, VK_SPACE, 1 | (3u << 30));
    EXPECT_FALSE(driver.sawHelpButton);  // no SetHelp: no Help button
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kPickerId, 1), 0);
    EXPECT_EQ(picker.GetRGBColorRef(), RGB(1, 2, 3));
}

TEST_F(PickerFixture, DisabledPickerDoesNotOpen) {
    picker.EnableWindow(FALSE);
    ColorDialogDriver driver;
    driver.owner = dlg.hwnd();
    ColorDialogDriver::current = &driver;
    dlg.ClearEvents();
    Click();  // a disabled window gets no mouse input from the system; sent anyway, it must not open
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kPickerId, 1), 0);
}

}  // namespace

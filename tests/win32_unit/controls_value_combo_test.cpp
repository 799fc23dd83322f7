// controls_value_combo_test.cpp - CKsValueCombo in a dialog: it takes the
// placeholder's place and id, clamps every value to its range, and raises
// notification 1 for the user's choices only.
#include <gtest/gtest.h>

#include <string>

#include "controls/control_windows.h"
#include "controls/ks_value_combo.h"
#include "controls_test_support.h"

using namespace ctltest;

namespace {

struct ComboFixture : ::testing::Test {
    TestDialog dlg;
    CKsValueCombo combo{1, 32767, 1, 0};
    HWND h = nullptr, box = nullptr, edit = nullptr;

    void SetUp() override {
        ASSERT_NE(dlg.hwnd(), nullptr);
        ASSERT_TRUE(combo.BindToDlgItem(dlg.wnd(), kComboSpotId));
        combo.SetComputationMethod(0);
        h = combo.m_hWnd;
        box = reinterpret_cast<HWND>(SendMessageW(h, KSM_VC_GETCOMBO, 0, 0));
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetComboBoxInfo(box, &info));
        edit = info.hwndItem;
        ASSERT_NE(edit, nullptr);
    }
    int Shown() const { return _wtoi(TextOf(box).c_str()); }
};

TEST_F(ComboFixture, TakesThePlaceholdersPlaceAndId) {
    EXPECT_EQ(dlg.Item(kComboSpotId), h);
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    EXPECT_STREQ(cls, KS_VALUECOMBO_CLASS);
    // Tab order: right after the label in front of the placeholder.
    EXPECT_EQ(GetWindow(dlg.Item(kLabelId), GW_HWNDNEXT), h);
    EXPECT_TRUE(IsWindowVisible(h));
    // The dialog manager reaches the combo with Tab from the control before it.
    EXPECT_EQ(GetNextDlgTabItem(dlg.hwnd(), dlg.Item(kPlainEditId), FALSE), box);
    // Notification source is the container's id.
    dlg.ClearEvents();
    SendMessageW(h, KSM_CHOOSEVALUE, 300, 0);
    ASSERT_EQ(dlg.events.size(), 1u);
    EXPECT_EQ(dlg.events[0].from, h);
}

TEST_F(ComboFixture, ChooseValueClampsShowsAndNotifies) {
    const struct {
        int given, shown;
    } cases[] = {{300, 300}, {0, 1}, {-5, 1}, {50000, 32767}, {32767, 32767}, {1, 1}};
    for (const auto &c : cases) {
        dlg.ClearEvents();
        SendMessageW(h, KSM_CHOOSEVALUE, static_cast<WPARAM>(c.given), 0);
        EXPECT_EQ(SendMessageW(h, KSM_GETVALUE, 0, 0), c.shown) << c.given;
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(combo.GetValue(), c.shown);
        EXPECT_EQ(dlg.Count(WM_NOTIFY, kComboSpotId, 1), 1);
    }
}

TEST_F(ComboFixture, SettersClampAndNeverNotify) {
    dlg.ClearEvents();
    combo.SetValue(600);
    EXPECT_EQ(combo.GetValue(), 600);
    EXPECT_EQ(Shown(), 600);
    combo.SetValue(99999);
    EXPECT_EQ(combo.GetValue(), 32767);
    combo.SetComputationMethod(0);
    EXPECT_EQ(combo.GetValue(), 32767);
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kComboSpotId, 1), 0);
}

TEST_F(ComboFixture, ListIsEvenlySpacedWithBothEnds) {
    const int n = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    ASSERT_EQ(n, 20);
    EXPECT_EQ(SendMessageW(box, CB_GETITEMDATA, 0, 0), 1);
    EXPECT_EQ(SendMessageW(box, CB_GETITEMDATA, 19, 0), 32767);
    for (int i = 1; i < n; ++i) {
        const LRESULT step = SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) -
                             SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(i - 1), 0);
        EXPECT_NEAR(static_cast<double>(step), 32766.0 / 19, 1.0);
    }
    // A small range lists every value.
    TestDialog other;
    CKsValueCombo small(5, 1, 3, 0);  // given the wrong way round
    ASSERT_TRUE(small.BindToDlgItem(other.wnd(), kComboSpotId));
    HWND smallBox = reinterpret_cast<HWND>(SendMessageW(small.m_hWnd, KSM_VC_GETCOMBO, 0, 0));
    ASSERT_EQ(SendMessageW(smallBox, CB_GETCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SendMessageW(smallBox, CB_GETITEMDATA, static_cast<WPARAM>(i), 0), i + 1);
    EXPECT_EQ(small.GetValue(), 3);
}

TEST_F(ComboFixture, ChoosingFromTheListNotifies) {
    dlg.ClearEvents();
    SendMessageW(box, CB_SETCURSEL, 19, 0);
    // What the combo sends when the user picks an item from the open list.
    SendMessageW(h, WM_COMMAND, MAKEWPARAM(1001, CBN_SELENDOK), reinterpret_cast<LPARAM>(box));
    EXPECT_EQ(combo.GetValue(), 32767);
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kComboSpotId, 1), 1);
}

TEST_F(ComboFixture, TypedValuesAreClampedWhenConfirmed) {
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"9x99-99")) SendMessageW(edit, WM_CHAR, c, 1);
    EXPECT_EQ(TextOf(box), L"99999");  // letters and an inner minus refused
    dlg.ClearEvents();
    dlg.PressKey(edit, VK_RETURN);
    EXPECT_EQ(combo.GetValue(), 32767);
    EXPECT_EQ(TextOf(box), L"32767");
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kComboSpotId, 1), 1);
    EXPECT_EQ(dlg.Count(WM_COMMAND, IDOK, BN_CLICKED), 0);

    // Typing then leaving the control confirms too.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"250")) SendMessageW(edit, WM_CHAR, c, 1);
    EXPECT_EQ(SendMessageW(h, KSM_GETVALUE, 0, 0), 250);  // shown, not yet confirmed
    dlg.ClearEvents();
    SetFocus(dlg.Item(kPlainEditId));
    dlg.Pump();
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kComboSpotId, 1), 1);
    EXPECT_EQ(combo.GetValue(), 250);

    // Leaving without typing says nothing; an empty text restores the value.
    SetFocus(edit);
    dlg.ClearEvents();
    SetFocus(dlg.Item(kPlainEditId));
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kComboSpotId, 1), 0);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, VK_BACK, 1);
    dlg.PressKey(edit, VK_RETURN);
    EXPECT_EQ(TextOf(box), L"250");
}

TEST_F(ComboFixture, ArrowKeysStepByOne) {
    combo.SetValue(100);
    SetFocus(edit);
    dlg.ClearEvents();
    dlg.PressKey(edit, VK_UP);
    EXPECT_EQ(combo.GetValue(), 101);
    dlg.PressKey(edit, VK_DOWN);
    dlg.PressKey(edit, VK_DOWN);
    EXPECT_EQ(combo.GetValue(), 99);
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kComboSpotId, 1), 3);
    combo.SetValue(1);
    dlg.PressKey(edit, VK_DOWN);
    EXPECT_EQ(combo.GetValue(), 1);
}

}  // namespace

// controls_edit_test.cpp - CKsEditCtrl driven as a user drives it: typed
// characters, pasting, Enter, leaving the field, KSM_VERIFY, and the
// program's SetValue.
#include <gtest/gtest.h>

#include "controls/ks_edit_ctrl.h"
#include "controls_test_support.h"

using namespace ctltest;

namespace {

struct EditFixture : ::testing::Test {
    TestDialog dlg;
    CKsEditCtrl edit;
    HWND h = nullptr;

    void SetUp() override {
        ASSERT_NE(dlg.hwnd(), nullptr);
        ASSERT_TRUE(edit.BindToDlgItem(dlg.wnd(), kEditId));
        h = edit.m_hWnd;
    }
    void Configure(int negative, int isFloat, int digits) {
        edit.SetNumericsOnly(1);
        edit.SetAcceptNegative(negative);
        edit.SetAcceptFloat(isFloat);
        edit.SetFractionalDigitCount(digits);
    }
    // Sets the text silently-ish (EN_CHANGE is fine) and puts the caret at `caret` (-1: end).
    void Start(const wchar_t *text, int caret = -1) {
        SetWindowTextW(h, text);
        const int at = caret < 0 ? GetWindowTextLengthW(h) : caret;
        SendMessageW(h, EM_SETSEL, static_cast<WPARAM>(at), at);
    }
    void Type(const wchar_t *chars) {
        for (const wchar_t *c = chars; *c; ++c) SendMessageW(h, WM_CHAR, *c, 1);
    }
};

struct TypingCase {
    int negative, isFloat, digits;
    const wchar_t *start;
    int caret;
    const wchar_t *typed;
    const wchar_t *expected;
};

TEST_F(EditFixture, TypingIsFilteredBySettings) {
    const TypingCase cases[] = {
        {0, 0, 0, L"", -1, L"12a3", L"123"},         // letters refused
        {0, 0, 0, L"", -1, L"1.5", L"15"},           // no separator without floats
        {0, 0, 0, L"", -1, L"-4", L"4"},             // no minus without negatives
        {1, 0, 0, L"", -1, L"-4", L"-4"},
        {1, 0, 0, L"12", 1, L"-", L"12"},            // a minus only in front
        {1, 0, 0, L"12", 0, L"--", L"-12"},          // and only one
        {0, 1, 3, L"", -1, L"0.5.2", L"0.52"},       // one separator
        {0, 1, 3, L"", -1, L"1.23456", L"1.234"},    // at most 3 fractional digits
        {0, 1, 3, L"1.234", 0, L"9", L"91.234"},     // the integer part is free
        {0, 1, 2, L"", -1, L"2,5", L"2.5"},          // a typed comma is the separator
        {0, 1, 0, L"", -1, L"3.1", L"31"},           // 0 digits: no separator
        {1, 1, 3, L"", -1, L"-0.125", L"-0.125"},
        {0, 0, 0, L"-7", -1, L"3", L"-73"},          // a text set by the program does not lock typing
    };
    for (const TypingCase &c : cases) {
        Configure(c.negative, c.isFloat, c.digits);
        Start(c.start, c.caret);
        Type(c.typed);
        EXPECT_EQ(TextOf(h), c.expected) << "typing " << testing::PrintToString(std::wstring(c.typed))
                                         << " into " << testing::PrintToString(std::wstring(c.start));
    }
}

TEST_F(EditFixture, NumericsOffAcceptsAnything) {
    edit.SetNumericsOnly(0);
    Start(L"");
    Type(L"a-1.2.3");
    EXPECT_EQ(TextOf(h), L"a-1.2.3");
}

TEST_F(EditFixture, PastedTextIsFiltered) {
    Configure(0, 1, 2);
    Start(L"1");
    ASSERT_TRUE(SetClipboardText(h, L"2x"));
    SendMessageW(h, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(h), L"1");
    ASSERT_TRUE(SetClipboardText(h, L" 2.75 \r\n"));
    SendMessageW(h, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(h), L"12.75");
    ASSERT_TRUE(SetClipboardText(h, L"5"));  // a third fractional digit
    SendMessageW(h, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(h), L"12.75");
}

TEST_F(EditFixture, VerifyAndLeavingRaiseNotificationOne) {
    Configure(0, 1, 3);
    dlg.ClearEvents();
    SendMessageW(h, KSM_VERIFY, 0, 0);
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kEditId, 1), 1);
    ASSERT_FALSE(dlg.events.empty());
    EXPECT_EQ(dlg.events.back().from, h);

    SetFocus(h);
    dlg.ClearEvents();
    SetFocus(dlg.Item(kPlainEditId));
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kEditId, 1), 1);
}

TEST_F(EditFixture, EnterVerifiesAndDoesNotPressOk) {
    Configure(0, 0, 0);
    // The plain edit shows what the dialog manager does with Enter.
    SetFocus(dlg.Item(kPlainEditId));
    dlg.ClearEvents();
    dlg.PressKey(dlg.Item(kPlainEditId), VK_RETURN);
    ASSERT_EQ(dlg.Count(WM_COMMAND, IDOK, BN_CLICKED), 1) << "the harness must show Enter pressing OK";

    SetFocus(h);
    dlg.ClearEvents();
    dlg.PressKey(h, VK_RETURN);
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kEditId, 1), 1);
    EXPECT_EQ(dlg.Count(WM_COMMAND, IDOK, BN_CLICKED), 0);
    EXPECT_EQ(TextOf(h), L"");  // and no line break typed
}

TEST_F(EditFixture, SetValueFormatsAndRaisesEnChangeOnly) {
    Configure(1, 1, 3);
    struct {
        double value;
        const wchar_t *shown;
    } doubles[] = {{0.5, L"0.500"}, {1.0015, L"1.002"}, {109.223, L"109.223"}, {-2.25, L"-2.250"}, {-0.0001, L"0.000"}};
    for (const auto &c : doubles) {
        dlg.ClearEvents();
        edit.SetValue(c.value);
        EXPECT_EQ(TextOf(h), c.shown);
        EXPECT_EQ(dlg.Count(WM_COMMAND, kEditId, EN_CHANGE), 1);
        EXPECT_EQ(dlg.Count(WM_NOTIFY, kEditId, 1), 0);
    }
    dlg.ClearEvents();
    edit.SetValue(42);
    EXPECT_EQ(TextOf(h), L"42");
    EXPECT_EQ(dlg.Count(WM_COMMAND, kEditId, EN_CHANGE), 1);
    EXPECT_EQ(dlg.Count(WM_NOTIFY, kEditId, 1), 0);
}

TEST_F(EditFixture, GetValueReadsTheText) {
    struct {
        const wchar_t *text;
        double value;
    } cases[] = {{L"12.75", 12.75}, {L"", 0.0}, {L"abc", 0.0}, {L"-3", -3.0}, {L"0.", 0.0}, {L"1.001", 1.001}};
    for (const auto &c : cases) {
        SetWindowTextW(h, c.text);
        EXPECT_DOUBLE_EQ(edit.GetValue(), c.value) << testing::PrintToString(std::wstring(c.text));
    }
    EXPECT_TRUE(CKsEditCtrl::IsNumericEdit(h));
    EXPECT_FALSE(CKsEditCtrl::IsNumericEdit(dlg.Item(kPlainEditId)));
}

}  // namespace

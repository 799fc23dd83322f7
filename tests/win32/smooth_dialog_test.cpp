// smooth_dialog_test.cpp - the smooth dialog driven as a user drives it,
// through K_DlgSmooth: what its load refuses, how the option flags lay it
// out, what OK writes, what Cancel leaves, and when the preview refreshes.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <vector>

#include "controls/ks_messages.h"
#include "dialogs/common/dialog_messages.h"
#include "dialog_cases.h"
#include "dialog_driver.h"
#include "test_records.h"

namespace {

using test::Page;
using test::Records;

constexpr int kToolbar = 21206, kBefore = 21205, kAfter = 21204;
constexpr int kLength = 12006, kFavor = 12003, kShowMod = 12010, kWhitePicker = 12011, kBlackPicker = 12012;
// kHelp is 9, the value of the standard IDHELP, so the Help button is found by the usual Windows
// id.
constexpr int kBeforeLabel = 12001, kAfterLabel = 12002, kHelp = 9;

// Times the "After" view was rebuilt (the framework answers this message).
int Refreshes(HWND dialog) { return static_cast<int>(SendMessageW(dialog, KSM_GETREFRESHCOUNT, 0, 0)); }

// Only the address matters: a callback that is not null makes the dialog show its Help button, and
// no test here presses that button.
void CALLBACK NoHelp(unsigned long, int, void *) {}

// A page with a one-pixel bump on the top edge of a solid bar: the smoothing
// removes it at any length.
Page BumpyPage() {
    // The page holds one bit per pixel with the leftmost pixel in the high bit, so pixel x sits in
    // byte x / 8 under the mask 0x80 >> (x % 8).
    Page page(64, 32);
    // The bar covers columns 8 to 55 of rows 10 to 19, which is exactly bytes 1 to 6 of each of
    // those rows.
    for (int y = 10; y < 20; ++y)
        for (int x = 8; x < 56; ++x) page.pixels[static_cast<size_t>(y * page.bitmap.nBytesPerLine + x / 8)] |=
            static_cast<unsigned char>(0x80 >> (x % 8));
    // The bump is pixel (30, 9), directly above the bar's first row: byte 3 of row 9, mask 0x80 >>
    // 6 = 0x02. The processing test checks this very bit, so moving the bump means changing that
    // test too.
    page.pixels[static_cast<size_t>(9 * page.bitmap.nBytesPerLine + 30 / 8)] |= static_cast<unsigned char>(0x80 >> (30 % 8));
    return page;
}

// Returns the result code of K_DlgSmooth. The drive function receives the dialog's window while
// the dialog is open and has to end it with OK or Cancel.
int RunSmooth(SMOOTHDLGINFO &info, const std::function<void(HWND)> &drive) {
    return test::RunExport(K_DlgSmooth, info, drive);
}

TEST(SmoothLoad, RefusesEachBadFieldWith13) {
    // Each entry spoils the record in one way. The lengths 0 and 32768 are the nearest values
    // outside the range 1 to 32767, whose two ends the next test expects to be accepted.
    const test::RecordEdit<SMOOTHDLGINFO> cases[] = {
        {"structure size 23", [](SMOOTHDLGINFO &r) { r.Smooth.uStructSize = 23; }},
        {"0x04 without 0x02", [](SMOOTHDLGINFO &r) { r.Smooth.uFlags = EFFECT_MARK_COLORS; }},
        {"aux size 163", [](SMOOTHDLGINFO &r) { r.Smooth.uAuxBitmapStructSize = 163; }},
        {"aux null", [](SMOOTHDLGINFO &r) { r.Smooth.pAuxBitmap = nullptr; }},
        {"length 0", [](SMOOTHDLGINFO &r) { r.Smooth.nLength = 0; }},
        {"length 32768", [](SMOOTHDLGINFO &r) { r.Smooth.nLength = 32768; }},
        {"length -5", [](SMOOTHDLGINFO &r) { r.Smooth.nLength = -5; }},
    };
    // The member pointer tells the helper which record inside Records to edit and hand to the
    // export.
    test::ExpectEachRefused(K_DlgSmooth, &Records::smooth, cases);
}

// Bits the dialog has no control for must neither cause a refusal nor get lost when OK writes the
// flags back.
TEST(SmoothLoad, AcceptsLengthBoundsAndForeignBits) {
    for (int length : {1, 32767}) {
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        records.smooth.Smooth.nLength = length;
        records.smooth.Smooth.uFlags = 0x08 | 0x1000 | EFFECT_MARK_REGION;  // 0x02 alone is fine
        EXPECT_EQ(RunSmooth(records.smooth, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK);
        EXPECT_EQ(records.smooth.Smooth.nLength, length);
        // The flags come back whole. With the check box untouched, 0x02 stays alone and OK does
        // not add 0x04 to it.
        EXPECT_EQ(records.smooth.Smooth.uFlags, 0x08u | 0x1000u | EFFECT_MARK_REGION);
    }
}

// The toolbar the option flags leave: buttons by their index in the full
// toolbar, whether it shows, and whether the zoom keys work.
struct ToolbarCase {
    // Added to DLG_SHOW_PREVIEW when the record is built, since the toolbar needs the preview.
    unsigned flags;
    std::vector<int> buttons;
    bool shown;
};

TEST(SmoothLayout, ToolbarKeepsTheButtonsTheFlagsName) {
    // All sixteen combinations of the four bits. 0x08 keeps buttons 0 and 1, 0x10 keeps 3 and 0x20
    // keeps 4. 0x40 keeps 5 only together with 0x10 or 0x20, so 0x40 alone leaves nothing and 0x48
    // gives the same as 0x08. Button 2 stays only when 0x08 meets 0x10 or 0x20.
    const ToolbarCase cases[] = {
        {0x00, {}, false},           {0x40, {}, false},           {0x10, {3}, true},
        {0x20, {4}, true},           {0x30, {3, 4}, true},        {0x50, {3, 5}, true},
        {0x60, {4, 5}, true},        {0x70, {3, 4, 5}, true},     {0x08, {0, 1}, true},
        {0x48, {0, 1}, true},        {0x18, {0, 1, 2, 3}, true},  {0x28, {0, 1, 2, 4}, true},
        {0x38, {0, 1, 2, 3, 4}, true}, {0x58, {0, 1, 2, 3, 5}, true}, {0x68, {0, 1, 2, 4, 5}, true},
        {0x78, {0, 1, 2, 3, 4, 5}, true},
    };
    for (const ToolbarCase &c : cases) {
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW | c.flags);
        RunSmooth(records.smooth, [&](HWND d) {
            HWND toolbar = GetDlgItem(d, kToolbar);
            // The toolbar window has to exist even in the cases where it ends up hidden.
            ASSERT_NE(toolbar, nullptr);
            const int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
            std::vector<int> left;
            for (int i = 0; i < count; ++i) {
                TBBUTTON b{};
                SendMessageW(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
                // Positions close up when buttons are removed, but command ids do not change, so
                // the id gives the index in the full toolbar. For flags 0x50 positions 0 and 1
                // hold 21213 and 21215, which yields 3 and 5.
                left.push_back(b.idCommand - 21210);
            }
            EXPECT_EQ(left, c.buttons) << "flags 0x" << std::hex << c.flags;
            EXPECT_EQ(IsWindowVisible(toolbar) != FALSE, c.shown) << "flags 0x" << std::hex << c.flags;
            EXPECT_TRUE(test::IsVisible(d, kBefore) && test::IsVisible(d, kAfter));
            EXPECT_TRUE(test::IsVisible(d, kBeforeLabel) && test::IsVisible(d, kAfterLabel));
            test::PressButton(d, IDCANCEL);
        });
    }
}

TEST(SmoothLayout, WithoutPreviewNoViewsNoToolbarAndTheDialogShrinks) {
    // A null bitmap is accepted here because no preview is asked for, and the zoom and tool flags
    // then have no effect.
    Records records(nullptr, DLG_ZOOM_TOOLS | DLG_TOOL_3 | DLG_TOOL_4 | DLG_TOOL_5);
    // Both rectangles live outside the lambdas because each is measured while its dialog is open
    // and they are compared after both have closed.
    RECT withoutViews{}, withViews{};
    EXPECT_EQ(RunSmooth(records.smooth, [&](HWND d) {
                  EXPECT_FALSE(test::IsVisible(d, kToolbar));
                  EXPECT_FALSE(test::IsVisible(d, kBefore));
                  EXPECT_FALSE(test::IsVisible(d, kAfter));
                  EXPECT_FALSE(test::IsVisible(d, kBeforeLabel));
                  GetWindowRect(d, &withoutViews);
                  test::PressButton(d, IDOK);
              }),
              KSDLG_RESULT_OK);
    Page page;
    Records shown(&page.bitmap, DLG_SHOW_PREVIEW);
    RunSmooth(shown.smooth, [&](HWND d) {
        GetWindowRect(d, &withViews);
        test::PressButton(d, IDCANCEL);
    });
    EXPECT_LT(withoutViews.bottom - withoutViews.top, withViews.bottom - withViews.top);
}

TEST(SmoothLayout, HelpButtonAndContextHelp) {
    struct Case { KSHELPCALLBACK help; unsigned flags; bool helpShown; bool contextHelp; };
    // The two settings are independent, and the four cases cover every combination: the callback
    // alone decides the Help button, DLG_CONTEXT_HELP alone decides the question mark in the
    // caption.
    const Case cases[] = {
        {nullptr, DLG_CONTEXT_HELP, false, true},
        {NoHelp, 0, true, false},
        {NoHelp, DLG_CONTEXT_HELP, true, true},
        {nullptr, 0, false, false},
    };
    for (const Case &c : cases) {
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW | c.flags);
        records.smooth.pfnHelpCallback = c.help;
        RunSmooth(records.smooth, [&](HWND d) {
            EXPECT_EQ(test::IsVisible(d, kHelp), c.helpShown);
            EXPECT_EQ((GetWindowLongW(d, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0, c.contextHelp);
            if (!c.helpShown) {
                // OK and Cancel moved down into the places of Cancel and Help.
                RECT ok, cancel;
                GetWindowRect(GetDlgItem(d, IDOK), &ok);
                GetWindowRect(GetDlgItem(d, IDCANCEL), &cancel);
                RECT help;
                // A hidden window keeps its rectangle, so the unseen Help button still marks the
                // place Cancel must have taken.
                GetWindowRect(GetDlgItem(d, kHelp), &help);
                EXPECT_EQ(cancel.top, help.top);
                EXPECT_LT(ok.top, cancel.top);
            }
            test::PressButton(d, IDCANCEL);
        });
    }
}

TEST(SmoothDialog, ShowsTheRecordAndTheTexts) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    records.smooth.Smooth.nLength = 7;
    records.smooth.Smooth.uFlags = 0;  // favour off, display off
    records.smooth.crBlackArea = RGB(1, 2, 3);
    records.smooth.crWhiteArea = RGB(4, 5, 6);
    RunSmooth(records.smooth, [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, kLength, KSM_GETVALUE, 0, 0), 7);
        // Item 0 of the combo box is favour on and item 1 is favour off.
        EXPECT_EQ(SendDlgItemMessageW(d, kFavor, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessageW(d, kShowMod, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        // With the display off the pickers are disabled, yet they still have to hold the record's
        // colours, as the next checks show.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kBlackPicker)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kWhitePicker)));
        EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kBlackPicker, KSM_GETCOLOR, 0, 0)), RGB(1, 2, 3));
        EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kWhitePicker, KSM_GETCOLOR, 0, 0)), RGB(4, 5, 6));
        wchar_t caption[64];
        GetWindowTextW(d, caption, 64);
        EXPECT_STRNE(caption, L"Smooth Effect") << "the caption comes from the string table";
        EXPECT_GT(wcslen(caption), 0u);
        EXPECT_EQ(test::ItemText(d, kBeforeLabel), L"Before");
        EXPECT_EQ(test::ItemText(d, kAfterLabel), L"After");
        test::PressButton(d, IDCANCEL);
    });
}

TEST(SmoothDialog, OkWritesExactlyTheEditedFields) {
    // The first function prepares the record, the second acts as the user, and the third names the
    // fields that may differ afterwards. dwAuxData is set but not named there, so OK must leave it
    // at 0xABCD.
    test::ExpectOkWritesExactly(
        K_DlgSmooth, &Records::smooth,
        [](SMOOTHDLGINFO &r) {
            r.Smooth.uFlags = SMOOTH_FAVOR | 0x1000;
            r.Smooth.dwAuxData = 0xABCD;
        },
        [](HWND d) {
            test::ChooseValue(d, kLength, 5);
            test::SelectComboItem(d, kFavor, 1);  // favour off
            // The box is ticked before the colours are chosen, because the pickers are disabled
            // while the display is off.
            test::ClickCheckBox(d, kShowMod);     // display on
            test::ChooseColor(d, kBlackPicker, RGB(200, 0, 0));
            test::ChooseColor(d, kWhitePicker, RGB(0, 0, 200));
            test::PressButton(d, IDOK);
        },
        [](SMOOTHDLGINFO &expected) {
            expected.Smooth.nLength = 5;
            // From SMOOTH_FAVOR | 0x1000, favour off removes SMOOTH_FAVOR, the check box adds both
            // mark bits together, and 0x1000 survives.
            expected.Smooth.uFlags = 0x1000 | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
            expected.crBlackArea = RGB(200, 0, 0);
            expected.crWhiteArea = RGB(0, 0, 200);
        });
}

TEST(SmoothDialog, CancelLeavesRecordAndBitmapByteForByte) {
    // BumpyPage is a page that smoothing would change, so a write to the bitmap in spite of Cancel
    // would show.
    test::ExpectCancelLeavesEverything(K_DlgSmooth, &Records::smooth, BumpyPage, [](HWND d) {
        test::ChooseValue(d, kLength, 9);
        test::SelectComboItem(d, kFavor, 1);
        test::ClickCheckBox(d, kShowMod);
        test::ChooseColor(d, kBlackPicker, RGB(9, 9, 9));
        test::PressButton(d, IDCANCEL);
    });
}

TEST(SmoothDialog, ProcessBitmapSmoothsTheCallersPixels) {
    Page page = BumpyPage();
    // Copied before the dialog runs, because OK rewrites the page's own pixels in place.
    const std::vector<unsigned char> pixels = page.pixels;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP);
    EXPECT_EQ(RunSmooth(records.smooth, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK);
    EXPECT_NE(page.pixels, pixels);
    const int stride = page.bitmap.nBytesPerLine;
    EXPECT_EQ(page.pixels[static_cast<size_t>(9 * stride + 30 / 8)] & (0x80 >> (30 % 8)), 0) << "the bump is gone";
}

TEST(SmoothDialog, ProcessingFailureIsPassedOnWithTheRecordWritten) {
    // Pixels that can be read (the preview works) but not written (the
    // processing on OK refuses them).
    Page page = BumpyPage();
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    // Page protection works on whole memory pages, so the pixels get an allocation of their own.
    // Freezing the vector's memory could also freeze unrelated heap data beside it.
    auto *frozen = static_cast<unsigned char *>(
        VirtualAlloc(nullptr, page.pixels.size() + si.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(frozen, nullptr);
    // The copy has to come before VirtualProtect, since writing to the block afterwards would
    // fault.
    std::memcpy(frozen, page.pixels.data(), page.pixels.size());
    DWORD old;
    VirtualProtect(frozen, page.pixels.size(), PAGE_READONLY, &old);
    page.bitmap.pBits = frozen;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP);
    const int result = RunSmooth(records.smooth, [](HWND d) {
        test::ChooseValue(d, kLength, 4);
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(result, KSDLG_ERR_NO_BITMAP);
    EXPECT_EQ(records.smooth.Smooth.nLength, 4) << "the record holds the new values all the same";
    // MEM_RELEASE requires a size of 0 and frees the whole reservation, so this waits until the
    // dialog is done with the pixels.
    VirtualFree(frozen, 0, MEM_RELEASE);
}

TEST(SmoothDialog, EqualValuesDoNotRefreshButTheCheckBoxAlwaysDoes) {
    Page page = BumpyPage();
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    records.smooth.Smooth.nLength = 3;
    // Favour and display both start on, so choosing item 0 below is no change and the first click
    // on the check box turns the display off.
    records.smooth.Smooth.uFlags = SMOOTH_FAVOR | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    records.smooth.crBlackArea = RGB(255, 0, 0);
    RunSmooth(records.smooth, [](HWND d) {
        const int start = Refreshes(d);
        test::ChooseValue(d, kLength, 3);
        test::SelectComboItem(d, kFavor, 0);
        test::ChooseColor(d, kBlackPicker, RGB(255, 0, 0));
        EXPECT_EQ(Refreshes(d), start) << "nothing changed";
        test::ChooseValue(d, kLength, 4);
        EXPECT_EQ(Refreshes(d), start + 1);
        test::SelectComboItem(d, kFavor, 1);
        EXPECT_EQ(Refreshes(d), start + 2);
        test::ClickCheckBox(d, kShowMod);  // off
        test::ClickCheckBox(d, kShowMod);  // on again
        // One refresh for the length, one for favour and one for each of the two clicks make four,
        // although the second click restores the earlier state.
        EXPECT_EQ(Refreshes(d), start + 4);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kBlackPicker)));
        test::PressButton(d, IDCANCEL);
    });
}

}  // namespace

// dot_removal_dialog_test.cpp - the dot removal dialog driven as a user
// drives it, through K_DlgDotRemove: what its load refuses and accepts,
// what it shows, the pair rules of the four sizes in typing and in
// correction, the units, the diagonals and sizes boxes, what OK writes,
// what Cancel leaves, the processing on OK and the two-colour display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "controls/control_windows.h"
#include "controls/ks_messages.h"
#include "dialog_cases.h"
#include "dialog_driver.h"
#include "test_records.h"

namespace {

using test::CountBlack;
using test::Page;
using test::Records;

// The tests find the controls by these ids, so a renumbered dialog has to be matched here. Labels
// and group texts have no constant and appear as bare numbers in ShowsTheRecordAndTheTexts.
constexpr int kUnit = 4303, kMinWidth = 4307, kMinHeight = 4309, kMaxWidth = 4311, kMaxHeight = 4319,
              kResolution = 4313, kResolutionText = 4316, kShowMod = 4317, kWhitePicker = 4320,
              kBlackPicker = 4321, kUseDiagonals = 4324, kUseSize = 4325;
constexpr int kSizeEdits[] = {kMinWidth, kMinHeight, kMaxWidth, kMaxHeight};
// List positions, not item data. The two run opposite ways: position 0 (inches) carries data 1 and
// position 1 (pixels) carries data 0, so one cannot stand in for the other.
constexpr int kInches = 0, kPixels = 1;  // unit combo items

// Returns what the export returns once drive has worked on the open dialog's window. A drive has
// to finish by pressing OK or Cancel, since the dialog is modal and the call waits for its end.
int RunDot(DOTREMOVEDLGINFO &info, const std::function<void(HWND)> &drive) {
    return test::RunExport(K_DlgDotRemove, info, drive);
}

// Covers columns x0 to x0 + w - 1 and rows y0 to y0 + h - 1 with no clipping here, so the caller
// keeps the rectangle on the page. Win32 has a function of the same name; lookup inside this
// namespace finds this one first.
void FillRect(Page &page, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) test::SetPixel(page, x, y);
}

// Specks of 1 x 1, 2 x 2 and 3 x 2 pixels in open paper, a 4 x 4 blot, and
// a glyph-sized bar; two pixels that touch only at a corner.
Page SpeckledPage() {
    // The black pixels add up to 1 + 4 + 6 + 16 + 240 + 2 = 269.
    // ProcessBitmapRemovesTheSpecksAndKeepsTheRest builds on that sum, so a shape added or resized
    // here changes its expected count. The shapes stand well apart so that none joins another.
    Page page(96, 64);
    FillRect(page, 10, 10, 1, 1);
    FillRect(page, 30, 12, 2, 2);
    FillRect(page, 50, 14, 3, 2);
    FillRect(page, 70, 10, 4, 4);  // a blot: above 3 x 3
    FillRect(page, 10, 40, 40, 6);  // a bar
    test::SetPixel(page, 70, 40);  // a diagonal pair: two 1 x 1 specks with
    test::SetPixel(page, 71, 41);  // 4-connectivity, one 2 x 2 with 8
    return page;
}

// The record that removes the specks of SpeckledPage: sizes 1..3 apply.
void SizedOneToThree(DOTREMOVEDLGINFO &r) {
    // Assigns the flags instead of adding to them, which also clears the unit bit and so makes the
    // sizes pixels. A test that wants further flags has to OR them in after this call, or they are
    // lost.
    r.DotRemove.uFlags = DOT_USE_SIZE;
    r.DotRemove.nMinWidth = 1;
    r.DotRemove.nMinHeight = 1;
    r.DotRemove.nMaxWidth = 3;
    r.DotRemove.nMaxHeight = 3;
}

// ---- Load ----------------------------------------------------------------------

TEST(DotLoad, RefusesEachBadFieldWith13) {
    // Several cases sit right beside a limit that AcceptsTheBoundsAndGivesEverythingBack accepts:
    // 32768 against 32767 pixels, 109224 against 109223 thousandths. When a limit changes, both
    // tables have to move together.
    const test::RecordEdit<DOTREMOVEDLGINFO> cases[] = {
        {"structure size 35", [](DOTREMOVEDLGINFO &r) { r.DotRemove.uStructSize = 35; }},
        {"flag 0x08", [](DOTREMOVEDLGINFO &r) { r.DotRemove.uFlags = 0x08; }},
        {"flag 0x40", [](DOTREMOVEDLGINFO &r) { r.DotRemove.uFlags = 0x40; }},
        {"flag 0x100", [](DOTREMOVEDLGINFO &r) { r.DotRemove.uFlags = 0x100; }},
        {"flag 0x2000", [](DOTREMOVEDLGINFO &r) { r.DotRemove.uFlags = 0x2000; }},
        {"0x04 without 0x02", [](DOTREMOVEDLGINFO &r) { r.DotRemove.uFlags = EFFECT_MARK_COLORS; }},
        {"aux size 163", [](DOTREMOVEDLGINFO &r) { r.DotRemove.uAuxBitmapStructSize = 163; }},
        {"aux null", [](DOTREMOVEDLGINFO &r) { r.DotRemove.pAuxBitmap = nullptr; }},
        {"least width above greatest, sizes off", [](DOTREMOVEDLGINFO &r) { r.DotRemove.nMinWidth = 4; }},
        {"least height above greatest, sizes on", [](DOTREMOVEDLGINFO &r) {
             // The pair rule holds whether or not the sizes are in use: the width case above runs
             // with them off, this one turns them on, and both are refused.
             r.DotRemove.uFlags = DOT_USE_SIZE;
             r.DotRemove.nMinHeight = 4;
         }},
        {"least width 0", [](DOTREMOVEDLGINFO &r) { r.DotRemove.nMinWidth = 0; }},
        {"least height 0", [](DOTREMOVEDLGINFO &r) { r.DotRemove.nMinHeight = 0; }},
        {"greatest width 32768", [](DOTREMOVEDLGINFO &r) { r.DotRemove.nMaxWidth = 32768; }},
        {"greatest height 109224 thousandths at 300 dpi", [](DOTREMOVEDLGINFO &r) {
             // The limit is 32767 pixels seen through the resolution. At 300 dpi 109224
             // thousandths are 109224 * 300 / 1000 = 32767.2 pixels, just over it, while 109223
             // come to 32766.9 and pass.
             r.DotRemove.uFlags = UNIT_THOUSANDTHS;
             r.DotRemove.nMaxHeight = 109224;
         }},
    };
    test::ExpectEachRefused(K_DlgDotRemove, &Records::dot, cases);
}

TEST(DotLoad, RefusesAPageOfMoreThanOneBitWhenItIsShownOrProcessed) {
    Page page(64, 48, 8);
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // Stays false unless the drive runs, which proves that the refusal came before a dialog. The
    // drive still presses OK, so a dialog that opened by mistake would close and fail the test
    // instead of waiting for input.
    bool drove = false;
    EXPECT_EQ(test::RunExport(K_DlgDotRemove, records.dot, [](HWND d) { test::PressButton(d, IDOK); }, &drove),
              KSDLG_ERR_INVALID);
    EXPECT_FALSE(drove);
}

TEST(DotLoad, AcceptsTheBoundsAndGivesEverythingBack) {
    // A plain function pointer is enough for edit because the lambdas capture nothing. With bitmap
    // false the record gets a null bitmap and no flags, since a null bitmap together with the
    // preview flag is refused.
    struct Case { const char *what; bool bitmap; void (*edit)(DOTREMOVEDLGINFO &); };
    const Case cases[] = {
        {"bit 0x10 and both of the effect", true,
         [](DOTREMOVEDLGINFO &r) { r.DotRemove.uFlags = EFFECT_PASS_10 | DOT_USE_SIZE | DOT_USE_DIAGONALS; }},
        {"0x02 alone", true, [](DOTREMOVEDLGINFO &r) { r.DotRemove.uFlags = EFFECT_MARK_REGION; }},
        {"equal least and greatest", true, [](DOTREMOVEDLGINFO &r) {
             r.DotRemove.nMinWidth = r.DotRemove.nMaxWidth = 3;
             r.DotRemove.nMinHeight = r.DotRemove.nMaxHeight = 2;
         }},
        {"32767 pixels", true, [](DOTREMOVEDLGINFO &r) { r.DotRemove.nMaxWidth = 32767; }},
        {"109223 thousandths at 300 dpi", true, [](DOTREMOVEDLGINFO &r) {
             r.DotRemove.uFlags = UNIT_THOUSANDTHS;
             r.DotRemove.nMaxHeight = 109223;
         }},
        {"32767000 thousandths without a bitmap (1 dpi)", false, [](DOTREMOVEDLGINFO &r) {
             // At 1 dpi a pixel is a whole inch, so 32767 pixels are 32767 * 1000 = 32767000
             // thousandths, exactly the pixel limit.
             r.DotRemove.uFlags = UNIT_THOUSANDTHS;
             r.DotRemove.nMaxWidth = 32767000;
         }},
    };
    for (const Case &c : cases) {
        Page page;
        Records records(c.bitmap ? &page.bitmap : nullptr, c.bitmap ? DLG_SHOW_PREVIEW : 0u);
        c.edit(records.dot);
        // The drive below edits nothing, so a value other than zero here shows whether OK carries
        // the field through or clears it.
        records.dot.DotRemove.dwAuxData = 0x1234;
        DOTREMOVEDLGINFO before;
        // Copied byte by byte, padding included, because the memcmp below compares the padding too
        // and a plain assignment need not copy it.
        test::CopyBytes(before, records.dot);
        EXPECT_EQ(RunDot(records.dot, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK) << c.what;
        EXPECT_EQ(std::memcmp(&before, &records.dot, sizeof before), 0) << c.what << ": OK gives it all back";
    }
}

// ---- What the dialog shows -------------------------------------------------------

TEST(DotDialog, ShowsTheRecordAndTheTexts) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    tagDOTREMOVE &dot = records.dot.DotRemove;
    dot.uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | DOT_USE_DIAGONALS;
    // Four different values, so that an edit tied to the wrong field shows a wrong text. The
    // record holds thousandths and the edits show inches with three decimals: 3 reads 0.003 and
    // 1500 reads 1.500.
    dot.nMinWidth = 3;
    dot.nMinHeight = 7;
    dot.nMaxWidth = 1500;
    dot.nMaxHeight = 250;
    records.dot.crBlackArea = RGB(1, 2, 3);
    records.dot.crWhiteArea = RGB(4, 5, 6);
    RunDot(records.dot, [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETCURSEL, 0, 0), kInches);
        EXPECT_EQ(test::ComboItemText(d, kUnit, 0), L"Inches");
        EXPECT_EQ(test::ComboItemText(d, kUnit, 1), L"Pixels");
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETITEMDATA, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETITEMDATA, 1, 0), 0);
        EXPECT_EQ(test::ItemText(d, kMinWidth), L"0.003");
        EXPECT_EQ(test::ItemText(d, kMinHeight), L"0.007");
        EXPECT_EQ(test::ItemText(d, kMaxWidth), L"1.500");
        EXPECT_EQ(test::ItemText(d, kMaxHeight), L"0.250");
        EXPECT_EQ(SendDlgItemMessageW(d, kUseDiagonals, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessageW(d, kUseSize, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        // DOT_USE_SIZE is left out of the flags above, so the edits are disabled, though they
        // still show the sizes. Their labels stay enabled all the same.
        for (int id : kSizeEdits) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id))) << id;
        for (int label : {4305, 4306, 4308, 4318}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, label))) << label;
        EXPECT_EQ(SendDlgItemMessageW(d, kShowMod, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kBlackPicker)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kWhitePicker)));
        EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kBlackPicker, KSM_GETCOLOR, 0, 0)), RGB(1, 2, 3));
        EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kWhitePicker, KSM_GETCOLOR, 0, 0)), RGB(4, 5, 6));
        // With a bitmap in the record the resolution is given as text, and the other resolution
        // control stays hidden.
        EXPECT_TRUE(test::IsVisible(d, kResolutionText));
        EXPECT_FALSE(test::IsVisible(d, kResolution));
        EXPECT_EQ(test::ItemText(d, kResolutionText), L"(300, 300)");
        EXPECT_EQ(test::Caption(d), L"Dot Removal");
        EXPECT_EQ(test::ItemText(d, 4314), L"&Measure unit");
        EXPECT_EQ(test::ItemText(d, 4315), L"Resolution");
        EXPECT_EQ(test::ItemText(d, 4310), L"Dot Size (unchecked: sized to the page)");
        EXPECT_EQ(test::ItemText(d, 4305), L"Minimum &Width");
        EXPECT_EQ(test::ItemText(d, 4308), L"Minimum &Height");
        EXPECT_EQ(test::ItemText(d, 4306), L"Maximum Wi&dth");
        EXPECT_EQ(test::ItemText(d, 4318), L"Maximum Hei&ght");
        EXPECT_EQ(test::ItemText(d, 4312), L"Image Modification");
        EXPECT_EQ(test::ItemText(d, 4322), L"&Black area");
        EXPECT_EQ(test::ItemText(d, 4323), L"&White area");
        EXPECT_EQ(test::ItemText(d, kUseDiagonals), L"&Use Diagonals");
        EXPECT_EQ(test::ItemText(d, kUseSize), L"U&se Dot Sizes");
        EXPECT_EQ(test::ItemText(d, kShowMod), L"&Show modification as color selection");
        EXPECT_EQ(test::ItemText(d, 4301), L"Before");
        EXPECT_EQ(test::ItemText(d, 4302), L"After");
        test::PressButton(d, IDCANCEL);
    });
}

// ---- The pair rules --------------------------------------------------------------

TEST(DotPairs, TypingThatCrossesThePartnerIsNotTakenAndTheCorrectionShowsThePartner) {
    // Working sizes 2..5 wide and 2..5 high; each step types into one edit,
    // then the edit verifies (as leaving it does).
    struct Step { int id; const wchar_t *typed; bool takenAsTyped; const wchar_t *corrected; };
    // The steps build on each other, so their order matters. Widths go from 2..5 to 5..5 and then
    // 5..32767; heights go from 2..5 to 2..2, then 1..2, and end at 2..2. The last step counts as
    // a change only because the third has lowered the least height to 1.
    const Step steps[] = {
        {kMinWidth, L"6", false, L"5"},     // least above the greatest: shows the greatest, taken
        {kMaxHeight, L"1", false, L"2"},    // greatest below the least: shows the least, taken
        {kMinHeight, L"0", false, L"1"},    // below 1: shows 1, taken
        {kMaxWidth, L"40000", false, L"32767"},  // above the limit
        {kMinHeight, L"2", true, L"2"},     // inside the pair: taken as typed, nothing corrected
    };
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    records.dot.DotRemove.uFlags = DOT_USE_SIZE;
    records.dot.DotRemove.nMinWidth = 2;
    records.dot.DotRemove.nMinHeight = 2;
    records.dot.DotRemove.nMaxWidth = 5;
    records.dot.DotRemove.nMaxHeight = 5;
    RunDot(records.dot, [&](HWND d) {
        for (const Step &s : steps) {
            const int start = test::RefreshCount(d);
            test::TypeText(d, s.id, s.typed);
            // Text that breaks a rule refreshes nothing while it is typed. The total is one
            // refresh per step either way: valid text counts here and its verification adds none,
            // refused text counts only when its correction is taken.
            EXPECT_EQ(test::RefreshCount(d), start + (s.takenAsTyped ? 1 : 0)) << s.typed;
            test::VerifyEdit(d, s.id);
            EXPECT_EQ(test::ItemText(d, s.id), s.corrected) << s.typed;
            EXPECT_EQ(test::RefreshCount(d), start + 1) << s.typed << ": the corrected value is taken";
        }
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(records.dot.DotRemove.nMinWidth, 5);
    EXPECT_EQ(records.dot.DotRemove.nMaxWidth, 32767);
    EXPECT_EQ(records.dot.DotRemove.nMinHeight, 2);
    EXPECT_EQ(records.dot.DotRemove.nMaxHeight, 2);
}

TEST(DotPairs, AGreatestLoweredFirstLimitsItsLeastButNotTheOtherPair) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    SizedOneToThree(records.dot);
    RunDot(records.dot, [](HWND d) {
        test::TypeText(d, kMaxWidth, L"2");   // taken: 2 >= least width 1
        // No verification follows, so the refused 3 is not corrected and the working value stays
        // 1, which OK then writes. Had the edit verified, it would have taken the greatest, 2.
        test::TypeText(d, kMinWidth, L"3");   // not taken: above the new greatest
        test::TypeText(d, kMinHeight, L"3");  // taken: the height pair is 1..3
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(records.dot.DotRemove.nMaxWidth, 2);
    EXPECT_EQ(records.dot.DotRemove.nMinWidth, 1);
    EXPECT_EQ(records.dot.DotRemove.nMinHeight, 3);
}

// ---- Units -----------------------------------------------------------------------

TEST(DotUnits, UnitChangeConvertsAllFourAndBack) {
    // The selections are made in order; sizes lists least width, least height, greatest width,
    // greatest height. Conversion rounds to the nearest: 1 pixel is 1000 / 300 = 3.33, so 3
    // thousandths, and back 3 * 300 / 1000 = 0.9 gives 1 again, where cutting off would give 0.
    struct Case { const char *what; std::vector<int> selections; std::vector<int> sizes; bool thousandths; };
    // At 300 dpi: 1 px -> 3 th, 150 px -> 500 th, and back.
    const Case cases[] = {
        {"to inches", {kInches}, {3, 3, 500, 500}, true},
        {"to inches and back", {kInches, kPixels}, {1, 1, 150, 150}, false},
        {"the selected item again", {kPixels}, {1, 1, 150, 150}, false},
    };
    for (const Case &c : cases) {
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        records.dot.DotRemove.nMaxWidth = 150;
        records.dot.DotRemove.nMaxHeight = 150;
        RunDot(records.dot, [&](HWND d) {
            const int start = test::RefreshCount(d);
            for (int selection : c.selections) test::SelectComboItem(d, kUnit, selection);
            // The dialog opens in pixels, so choosing pixels first changes nothing and counts 0.
            // In the other two lists each selection switches the unit and refreshes once, which
            // gives 1 and 2.
            const int changes = c.selections.front() == kPixels ? 0 : static_cast<int>(c.selections.size());
            EXPECT_EQ(test::RefreshCount(d), start + changes) << c.what;
            if (c.thousandths) {
                EXPECT_EQ(test::ItemText(d, kMinWidth), L"0.003") << c.what;
                EXPECT_EQ(test::ItemText(d, kMaxWidth), L"0.500") << c.what;
            }
            test::PressButton(d, IDOK);
        });
        const tagDOTREMOVE &dot = records.dot.DotRemove;
        EXPECT_EQ((std::vector<int>{dot.nMinWidth, dot.nMinHeight, dot.nMaxWidth, dot.nMaxHeight}), c.sizes) << c.what;
        // The unit bit has to change together with the sizes: 500 stored without UNIT_THOUSANDTHS
        // would be read as 500 pixels.
        EXPECT_EQ((dot.uFlags & UNIT_THOUSANDTHS) != 0, c.thousandths) << c.what;
    }
}

TEST(DotUnits, TheCorrectionInInchesShowsOnePixelAndTheLimit) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    records.dot.DotRemove.uFlags = UNIT_THOUSANDTHS | DOT_USE_SIZE;
    records.dot.DotRemove.nMinWidth = 10;
    records.dot.DotRemove.nMaxWidth = 100;
    records.dot.DotRemove.nMinHeight = 10;
    records.dot.DotRemove.nMaxHeight = 100;
    RunDot(records.dot, [](HWND d) {
        // The least size is one pixel in either unit, so in inches the correction shows 0.003 at
        // 300 dpi and not 0.001, the smallest step the edit can show.
        test::TypeText(d, kMinWidth, L"0");
        test::VerifyEdit(d, kMinWidth);
        EXPECT_EQ(test::ItemText(d, kMinWidth), L"0.003");
        // 200 inches are 200000 thousandths, over the 109223 that 32767 pixels come to at 300 dpi,
        // so the edit falls back to that limit.
        test::TypeText(d, kMaxHeight, L"200");
        test::VerifyEdit(d, kMaxHeight);
        EXPECT_EQ(test::ItemText(d, kMaxHeight), L"109.223");
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(records.dot.DotRemove.nMinWidth, 3);
    EXPECT_EQ(records.dot.DotRemove.nMaxHeight, test::kTypedLimitThousandths);
}

// ---- Check boxes, OK and Cancel -----------------------------------------------------

TEST(DotDialog, BoxesSetTheirBitsTheSizesBoxLeadsTheEditsAndEveryClickRefreshes) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // None of the three boxes clicked below stands for this bit. It has to be among the flags at
    // the end, and would be lost if OK built them from the boxes alone.
    records.dot.DotRemove.uFlags = EFFECT_PASS_10;
    RunDot(records.dot, [](HWND d) {
        const int start = test::RefreshCount(d);
        test::ClickCheckBox(d, kUseSize);
        for (int id : kSizeEdits) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, id))) << id;
        test::ClickCheckBox(d, kUseDiagonals);
        test::ClickCheckBox(d, kShowMod);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kBlackPicker)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kWhitePicker)));
        EXPECT_EQ(test::RefreshCount(d), start + 3);
        // The sizes box goes on, off and on again, so the edits are seen to follow it both ways
        // and its bit ends set. These two clicks bring the count from 3 to 5.
        test::ClickCheckBox(d, kUseSize);
        for (int id : kSizeEdits) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id))) << id;
        test::ClickCheckBox(d, kUseSize);
        EXPECT_EQ(test::RefreshCount(d), start + 5);
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(records.dot.DotRemove.uFlags,
              EFFECT_PASS_10 | DOT_USE_SIZE | DOT_USE_DIAGONALS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS);
}

TEST(DotDialog, UncheckingTheDisplayClearsBothBits) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // One box stands for both display bits, so one click has to clear the two together. The load
    // refuses EFFECT_MARK_COLORS without EFFECT_MARK_REGION, so a colour bit left alone would make
    // the record unusable the next time.
    records.dot.DotRemove.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS | DOT_USE_DIAGONALS;
    RunDot(records.dot, [](HWND d) {
        test::ClickCheckBox(d, kShowMod);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kBlackPicker)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kWhitePicker)));
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(records.dot.DotRemove.uFlags, DOT_USE_DIAGONALS);
}

TEST(DotDialog, EqualValuesDoNotRefresh) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    SizedOneToThree(records.dot);
    // Added after SizedOneToThree, which would overwrite them. The colour pickers are enabled only
    // while the display is on.
    records.dot.DotRemove.uFlags |= EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    records.dot.crBlackArea = RGB(255, 0, 0);
    records.dot.crWhiteArea = RGB(0, 0, 255);
    RunDot(records.dot, [](HWND d) {
        const int start = test::RefreshCount(d);
        test::SelectComboItem(d, kUnit, kPixels);
        test::TypeText(d, kMaxWidth, L"3");
        test::ChooseColor(d, kBlackPicker, RGB(255, 0, 0));
        test::ChooseColor(d, kWhitePicker, RGB(0, 0, 255));
        EXPECT_EQ(test::RefreshCount(d), start);
        // A colour that does differ closes the test: one refresh here shows that the count can
        // move, which gives the unchanged count before it its meaning.
        test::ChooseColor(d, kWhitePicker, RGB(0, 255, 0));
        EXPECT_EQ(test::RefreshCount(d), start + 1);
        test::PressButton(d, IDCANCEL);
    });
}

TEST(DotDialog, OkWritesExactlyTheEditedFields) {
    test::ExpectOkWritesExactly(
        K_DlgDotRemove, &Records::dot,
        [](DOTREMOVEDLGINFO &r) {
            r.DotRemove.uFlags = EFFECT_PASS_10;
            r.DotRemove.dwAuxData = 0xABCD;
        },
        [](HWND d) {
            // The size edits are disabled until this box is checked, so it comes before the
            // typing.
            test::ClickCheckBox(d, kUseSize);
            // The greatest sizes are typed before the least ones. A least height of 4 is above the
            // greatest height the record starts with and would not be taken; once the greatest is
            // 8 it is.
            test::TypeText(d, kMaxWidth, L"9");
            test::TypeText(d, kMaxHeight, L"8");
            test::TypeText(d, kMinWidth, L"2");
            test::TypeText(d, kMinHeight, L"4");
            test::ClickCheckBox(d, kUseDiagonals);
            test::ClickCheckBox(d, kShowMod);
            test::ChooseColor(d, kBlackPicker, RGB(200, 0, 0));
            test::ChooseColor(d, kWhitePicker, RGB(0, 0, 200));
            test::PressButton(d, IDOK);
        },
        [](DOTREMOVEDLGINFO &expected) {
            // Fields not set here are expected to keep their starting values, among them dwAuxData
            // with 0xABCD.
            expected.DotRemove.uFlags =
                EFFECT_PASS_10 | DOT_USE_SIZE | DOT_USE_DIAGONALS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
            expected.DotRemove.nMinWidth = 2;
            expected.DotRemove.nMinHeight = 4;
            expected.DotRemove.nMaxWidth = 9;
            expected.DotRemove.nMaxHeight = 8;
            expected.crBlackArea = RGB(200, 0, 0);
            expected.crWhiteArea = RGB(0, 0, 200);
        });
}

TEST(DotDialog, CancelLeavesRecordAndBitmapByteForByte) {
    test::ExpectCancelLeavesEverything(K_DlgDotRemove, &Records::dot, SpeckledPage, [](HWND d) {
        // The drive touches sizes, unit, flags and a colour before it cancels, and the unit change
        // alone converts all four sizes. The dialog therefore has to work on values of its own and
        // write the record on OK only.
        test::ClickCheckBox(d, kUseSize);
        test::TypeText(d, kMaxWidth, L"20");
        test::SelectComboItem(d, kUnit, kInches);
        test::ClickCheckBox(d, kUseDiagonals);
        test::ClickCheckBox(d, kShowMod);
        test::ChooseColor(d, kWhitePicker, RGB(9, 9, 9));
        test::PressButton(d, IDCANCEL);
    });
}

// ---- The effect ------------------------------------------------------------------

TEST(DotDialog, ProcessBitmapRemovesTheSpecksAndKeepsTheRest) {
    struct Case { const char *what; bool diagonals; int blackLeft; };
    // Bar 240 + blot 16; without diagonals the corner pair is two 1 x 1
    // specks, with them one 2 x 2: removed either way.
    const Case cases[] = {{"4-connected", false, 256}, {"8-connected", true, 256}};
    for (const Case &c : cases) {
        Page page = SpeckledPage();
        // With DLG_PROCESS_BITMAP, OK runs the removal on the caller's own page, so the result can
        // be counted in page after the call.
        Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP);
        SizedOneToThree(records.dot);
        if (c.diagonals) records.dot.DotRemove.uFlags |= DOT_USE_DIAGONALS;
        EXPECT_EQ(RunDot(records.dot, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK) << c.what;
        // Of the 269 black pixels 1 + 4 + 6 + 2 = 13 go and 256 stay. A count cannot tell which
        // pixels went, so the two checks below look at a corner of the blot and of the bar.
        EXPECT_EQ(CountBlack(page), c.blackLeft) << c.what;
        EXPECT_TRUE(test::Black(page, 70, 10)) << c.what << ": the blot stays";
        EXPECT_TRUE(test::Black(page, 10, 40)) << c.what << ": the bar stays";
    }
}

TEST(DotDialog, TwoColourDisplayPaintsTheRemovedSpecks) {
    // SizedOneToThree leaves the display bits off, so the id of the box that turns the display on
    // is passed along.
    test::ExpectTwoColourDisplay(K_DlgDotRemove, &Records::dot, SpeckledPage, SizedOneToThree, kShowMod);
}

}  // namespace

namespace {

}  // namespace

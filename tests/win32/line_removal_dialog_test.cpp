// line_removal_dialog_test.cpp - the line removal dialog driven as a user
// drives it, through K_DlgLineRemove: what its load refuses, the length
// limit from the bitmap, the measurement units (typing, correction, unit
// change, resolution), the check boxes, what OK writes, what Cancel leaves,
// the processing on OK and the one-colour modification display.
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
using test::SetPixel;

// Opens the line removal dialog on small generated pages and works its controls from a callback
// while the modal call is running. The load tests vary one record and look only at whether the
// dialog opens. The unit tests follow a size from typed text through correction and conversion to
// the stored number. The remaining tests check the record or the pixels after the dialog has
// closed. A callback must end the dialog with OK or Cancel, since the call does not return before
// that.
constexpr int kUnit = 8303, kRemoveType = 8307, kMinLength = 8309, kMaxWidth = 8311, kWallHeight = 8313,
              kWallPercent = 8315, kUseVariance = 8318, kVariance = 8319, kGap = 8320, kUseGap = 8321,
              kEntire = 8322, kResolution = 8324, kResolutionText = 8327, kShowMod = 8328, kPicker = 8329;
constexpr int kInches = 0, kPixels = 1;  // unit combo items

// Passes on the export's result. Tests that cancel, or that look only at the record afterwards,
// ignore it. The callback may capture locals by reference because it runs before this returns.
int RunLine(LINEREMOVEDLGINFO &info, const std::function<void(HWND)> &drive) {
    return test::RunExport(K_DlgLineRemove, info, drive);
}

// A ruled line (rows 20 and 21, columns 2 to 61) crossed by a stroke
// (columns 30 to 32, rows 8 to 33): the line goes, the stroke stays.
Page RuledPage() {
    // The line is 60 pixels long and 2 thick, the stroke 3 wide and 26 high. They share 6 pixels
    // at the crossing, so the page has 120 + 78 - 6 = 192 black ones.
    Page page(64, 48);
    for (int x = 2; x < 62; ++x) {
        SetPixel(page, x, 20);
        SetPixel(page, x, 21);
    }
    for (int y = 8; y < 34; ++y)
        for (int x = 30; x < 33; ++x) SetPixel(page, x, y);
    return page;
}

// ---- Load ----------------------------------------------------------------------

TEST(LineLoad, RefusesEachBadFieldWith13) {
    // The 64 x 48 page bounds the least line length at 64 pixels, or
    // P2T(64) = 213 thousandths at 300 dpi.
    const test::RecordEdit<LINEREMOVEDLGINFO> cases[] = {
        {"structure size 47", [](LINEREMOVEDLGINFO &r) { r.LineRemove.uStructSize = 47; }},
        {"flag 0x08", [](LINEREMOVEDLGINFO &r) { r.LineRemove.uFlags = 0x08; }},
        {"flag 0x20", [](LINEREMOVEDLGINFO &r) { r.LineRemove.uFlags = 0x20; }},
        {"flag 0x40", [](LINEREMOVEDLGINFO &r) { r.LineRemove.uFlags = 0x40; }},
        {"flag 0x80", [](LINEREMOVEDLGINFO &r) { r.LineRemove.uFlags = 0x80; }},
        {"flag 0x100", [](LINEREMOVEDLGINFO &r) { r.LineRemove.uFlags = 0x100; }},
        {"flag 0x1000", [](LINEREMOVEDLGINFO &r) { r.LineRemove.uFlags = 0x1000; }},
        {"flag 0x80000000", [](LINEREMOVEDLGINFO &r) { r.LineRemove.uFlags = 0x80000000u; }},
        {"0x04 without 0x02", [](LINEREMOVEDLGINFO &r) { r.LineRemove.uFlags = EFFECT_MARK_COLORS; }},
        {"aux size 163", [](LINEREMOVEDLGINFO &r) { r.LineRemove.uAuxBitmapStructSize = 163; }},
        {"aux null", [](LINEREMOVEDLGINFO &r) { r.LineRemove.pAuxBitmap = nullptr; }},
        {"length 0", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMinLineLength = 0; }},
        {"length 65 (above the page)", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMinLineLength = 65; }},
        {"length 214 thousandths", [](LINEREMOVEDLGINFO &r) {
             // 64 pixels at 300 dpi are 213.33 thousandths, cut to 213, so 214 is the first value
             // refused. The flag has to be set too, or the number would be tested as pixels.
             r.LineRemove.uFlags = UNIT_THOUSANDTHS;
             r.LineRemove.nMinLineLength = 214;
         }},
        {"width 0", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMaxLineWidth = 0; }},
        {"width 101", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMaxLineWidth = 101; }},
        {"gap -1", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nGapLength = -1; }},
        {"gap 32768", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nGapLength = 32768; }},
        {"variance -1", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nVariance = -1; }},
        {"variance 32768", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nVariance = 32768; }},
        {"wall percent -1", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMaxWallPercent = -1; }},
        {"wall percent 101", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMaxWallPercent = 101; }},
        {"wall height 0", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nWallHeight = 0; }},
        {"wall height 32768", [](LINEREMOVEDLGINFO &r) { r.LineRemove.nWallHeight = 32768; }},
        {"wall height 109224 thousandths", [](LINEREMOVEDLGINFO &r) {
             // 109223 thousandths is the cut-off equivalent of 32767 pixels at 300 dpi. The wall
             // height is held to that fixed limit and not to the size of the page.
             r.LineRemove.uFlags = UNIT_THOUSANDTHS;
             r.LineRemove.nWallHeight = 109224;
         }},
    };
    test::ExpectEachRefused(K_DlgLineRemove, &Records::line, cases);
}

// Whether a record loads (the dialog shows and OK returns 100) for a bitmap.
struct AcceptCase {
    // Printed with each failed check, since all the cases run through the same two expectations.
    const char *what;
    int width, height;         // 0: no bitmap (not usable: resolution 1, length limit 32767)
    // Applied to a freshly built record, so a case states only the fields it is about. A plain
    // function pointer is enough because the lambdas capture nothing.
    void (*edit)(LINEREMOVEDLGINFO &);
    // False means the call must return KSDLG_ERR_INVALID and the driver must not have run.
    bool accepted;
};

TEST(LineLoad, LengthLimitFollowsTheBitmapAndSizesTheirUnit) {
    const AcceptCase cases[] = {
        {"3000 of 2000 x 3000", 2000, 3000, [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMinLineLength = 3000; }, true},
        {"3001 of 2000 x 3000", 2000, 3000, [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMinLineLength = 3001; }, false},
        {"10000 th of 2000 x 3000", 2000, 3000, [](LINEREMOVEDLGINFO &r) {
             r.LineRemove.uFlags = UNIT_THOUSANDTHS;
             // The larger side sets the limit, here the height: 3000 pixels at 300 dpi are exactly
             // 10000 thousandths. The next case is one above it.
             r.LineRemove.nMinLineLength = 10000;
         }, true},
        {"10001 th of 2000 x 3000", 2000, 3000, [](LINEREMOVEDLGINFO &r) {
             r.LineRemove.uFlags = UNIT_THOUSANDTHS;
             r.LineRemove.nMinLineLength = 10001;
         }, false},
        {"40000 of 40000 x 100: not capped", 40000, 100,
         [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMinLineLength = 40000; }, true},
        {"wall 32768 of 40000 x 100", 40000, 100, [](LINEREMOVEDLGINFO &r) { r.LineRemove.nWallHeight = 32768; }, false},
        {"32767 without a bitmap", 0, 0, [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMinLineLength = 32767; }, true},
        {"32768 without a bitmap", 0, 0, [](LINEREMOVEDLGINFO &r) { r.LineRemove.nMinLineLength = 32768; }, false},
        {"wall 109224 th without a bitmap", 0, 0, [](LINEREMOVEDLGINFO &r) {
             r.LineRemove.uFlags = UNIT_THOUSANDTHS;
             // Refused at 300 dpi, this value is fine without a bitmap. At 1 dpi it is only about
             // 109 pixels, far below the limit of 32767.
             r.LineRemove.nWallHeight = 109224;
         }, true},
        {"gap and variance 0", 64, 48, [](LINEREMOVEDLGINFO &r) {
             // A gap and a variance may be 0, unlike the length, the line width and the wall
             // height, which start at 1.
             r.LineRemove.nGapLength = 0;
             r.LineRemove.nVariance = 0;
         }, true},
        {"least values", 64, 48, [](LINEREMOVEDLGINFO &r) {
             r.LineRemove.nMinLineLength = 1;
             r.LineRemove.nMaxLineWidth = 1;
             r.LineRemove.nWallHeight = 1;
             r.LineRemove.nMaxWallPercent = 0;
         }, true},
        {"greatest width and percent", 64, 48, [](LINEREMOVEDLGINFO &r) {
             r.LineRemove.nMaxLineWidth = 100;
             r.LineRemove.nMaxWallPercent = 100;
         }, true},
    };
    for (const AcceptCase &c : cases) {
        // A page object is needed even for the cases without a bitmap, because the size 0 is not
        // to be used for building one. The 8 x 8 page made then is not given to the record.
        Page page(c.width > 0 ? c.width : 8, c.height > 0 ? c.height : 8);
        // No preview: the big pages are only measured, never drawn.
        Records records(c.width > 0 ? &page.bitmap : nullptr, 0);
        c.edit(records.line);
        bool drove = false;
        // Calls the modal helper itself, not RunLine, because a refused record opens no dialog and
        // the test has to learn through `drove` whether the callback ran.
        const int result = test::RunModal([&] { return K_DlgLineRemove(test::HostWindow(), &records.line); },
                                          [](HWND d) { test::PressButton(d, IDOK); }, &drove);
        EXPECT_EQ(result, c.accepted ? KSDLG_RESULT_OK : KSDLG_ERR_INVALID) << c.what;
        // Checks that a refusal comes before anything is shown, and that an accepted record really
        // opened the dialog and did not just return the right code.
        EXPECT_EQ(drove, c.accepted) << c.what;
    }
}

TEST(LineLoad, UnknownRemoveTypeLoadsAsHorizontalAndForeignBitsPass) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // 5 is neither of the two removal types. The load does not refuse it but falls back to the
    // first combo item, and OK then writes that choice back, so the record comes out changed
    // although no control was touched.
    records.line.LineRemove.uRemoveType = 5;
    records.line.LineRemove.uFlags = EFFECT_PASS_10 | EFFECT_MARK_REGION;  // 0x02 alone: display off
    EXPECT_EQ(RunLine(records.line, [](HWND d) {
                  EXPECT_EQ(SendDlgItemMessageW(d, kRemoveType, CB_GETCURSEL, 0, 0), 0);
                  EXPECT_EQ(SendDlgItemMessageW(d, kShowMod, BM_GETCHECK, 0, 0), BST_UNCHECKED);
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kPicker)));
                  test::PressButton(d, IDOK);
              }),
              KSDLG_RESULT_OK);
    EXPECT_EQ(records.line.LineRemove.uRemoveType, LINE_REMOVE_HORIZONTAL);
    EXPECT_EQ(records.line.LineRemove.uFlags, EFFECT_PASS_10 | EFFECT_MARK_REGION);
}

// ---- What the dialog shows -------------------------------------------------------

TEST(LineDialog, ShowsTheRecordAndTheTexts) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    tagLINEREMOVE &line = records.line.LineRemove;
    // The gap box is on and the variance box off, so one run covers an enabled and a disabled
    // edit. The disabled one must still show its value, 0.007.
    line.uFlags = UNIT_THOUSANDTHS | LINE_USE_GAP | LINE_REMOVE_ENTIRE;
    // Must stay at or below 213 thousandths, the length limit of the 64 x 48 page, or the dialog
    // would not open.
    line.nMinLineLength = 150;
    line.nWallHeight = 20;
    // A 0 from the record is shown as 0.000 and is not raised to one pixel. Only a unit change
    // does that.
    line.nGapLength = 0;
    line.nVariance = 7;
    line.nMaxLineWidth = 4;
    line.nMaxWallPercent = 30;
    line.uRemoveType = LINE_REMOVE_VERTICAL;
    records.line.crBlackArea = RGB(1, 2, 3);
    RunLine(records.line, [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETCURSEL, 0, 0), kInches);
        EXPECT_EQ(test::ComboItemText(d, kUnit, 0), L"Inches");
        EXPECT_EQ(test::ComboItemText(d, kUnit, 1), L"Pixels");
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETITEMDATA, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETITEMDATA, 1, 0), 0);
        EXPECT_EQ(SendDlgItemMessageW(d, kRemoveType, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(test::ComboItemText(d, kRemoveType, 0), L"Horizontal lines");
        EXPECT_EQ(test::ComboItemText(d, kRemoveType, 1), L"Vertical lines");
        EXPECT_EQ(test::ItemText(d, kMinLength), L"0.150");
        EXPECT_EQ(test::ItemText(d, kWallHeight), L"0.020");
        EXPECT_EQ(test::ItemText(d, kGap), L"0.000");
        EXPECT_EQ(test::ItemText(d, kVariance), L"0.007");
        // Line width and wall percent are plain numbers, so they are read as values and are not
        // affected by the inch unit of the other four sizes.
        EXPECT_EQ(SendDlgItemMessageW(d, kMaxWidth, KSM_GETVALUE, 0, 0), 4);
        EXPECT_EQ(SendDlgItemMessageW(d, kWallPercent, KSM_GETVALUE, 0, 0), 30);
        EXPECT_EQ(SendDlgItemMessageW(d, kUseGap, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kGap)));
        EXPECT_EQ(SendDlgItemMessageW(d, kUseVariance, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kVariance)));
        EXPECT_EQ(SendDlgItemMessageW(d, kEntire, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kPicker, KSM_GETCOLOR, 0, 0)), RGB(1, 2, 3));
        // A usable 300 x 300 dpi bitmap: the text, not the entry.
        EXPECT_TRUE(test::IsVisible(d, kResolutionText));
        EXPECT_FALSE(test::IsVisible(d, kResolution));
        EXPECT_EQ(test::ItemText(d, kResolutionText), L"(300, 300)");
        // Texts from the string table.
        EXPECT_EQ(test::Caption(d), L"Line Removal");
        EXPECT_EQ(test::ItemText(d, 8308), L"Minimum &Length");
        EXPECT_EQ(test::ItemText(d, kUseVariance), L"Line &Variance");
        EXPECT_EQ(test::ItemText(d, kShowMod), L"&Show modification as color selection");
        EXPECT_EQ(test::ItemText(d, 8301), L"Before");
        test::PressButton(d, IDCANCEL);
    });
}

// ---- Units -----------------------------------------------------------------------

TEST(LineUnits, TypingOutOfRangeIsNotTakenAndTheCorrectionShowsTheBound) {
    Page page;  // 64 x 48: the least line length is at most 64 pixels
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // The starting length and gap differ from what is typed below, so each accepted entry is a
    // change and is seen in the refresh count.
    records.line.LineRemove.nMinLineLength = 10;
    records.line.LineRemove.nGapLength = 4;
    EXPECT_EQ(RunLine(records.line, [](HWND d) {
                  const int start = test::RefreshCount(d);
                  test::TypeText(d, kMinLength, L"5000");
                  EXPECT_EQ(test::RefreshCount(d), start) << "out of range: not taken";
                  EXPECT_EQ(test::ItemText(d, kMinLength), L"5000") << "the text stays as typed";
                  test::VerifyEdit(d, kMinLength);
                  EXPECT_EQ(test::ItemText(d, kMinLength), L"64");
                  EXPECT_EQ(test::RefreshCount(d), start + 1) << "the corrected value is taken";
                  // An empty text counts as 0. That is a change from 4 and within the bounds, so
                  // it is taken at once, without waiting for the verification.
                  test::TypeText(d, kGap, L"");  // reads as 0: a gap may be 0
                  EXPECT_EQ(test::RefreshCount(d), start + 2);
                  test::TypeText(d, kWallHeight, L"0");
                  EXPECT_EQ(test::RefreshCount(d), start + 2) << "a wall height must be 1 or more";
                  test::VerifyEdit(d, kWallHeight);
                  EXPECT_EQ(test::ItemText(d, kWallHeight), L"1");
                  test::TypeText(d, kMinLength, L"64");
                  // The third refresh came from correcting the wall height to 1. Typing 64 adds
                  // none, because the earlier correction had already made 64 the working length.
                  EXPECT_EQ(test::RefreshCount(d), start + 3) << "the value equals the working one";
                  test::VerifyEdit(d, kMinLength);
                  EXPECT_EQ(test::RefreshCount(d), start + 3) << "nothing to correct";
                  test::PressButton(d, IDOK);
              }),
              KSDLG_RESULT_OK);
    EXPECT_EQ(records.line.LineRemove.nMinLineLength, 64);
    EXPECT_EQ(records.line.LineRemove.nGapLength, 0);
    EXPECT_EQ(records.line.LineRemove.nWallHeight, 1);
}

TEST(LineUnits, OkWithAnUncorrectedSizeInTheFocusShowsTheCorrectionFirst) {
    Page page;  // 64 x 48
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // Starts as false, so the check after the call also fails if the callback never gets as far as
    // setting it.
    bool stayedOpen = false;
    EXPECT_EQ(RunLine(records.line, [&](HWND d) {
                  // The edit must have the focus for this case: no focus change has verified the
                  // text yet when OK arrives, so OK itself has to deal with the 5000.
                  SetFocus(GetDlgItem(d, kMinLength));
                  test::TypeText(d, kMinLength, L"5000");
                  // OK as Enter on the dialog gives it: the focus stays in the edit.
                  SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                  // Read between the two OK commands. The first one only corrects the text and
                  // keeps the dialog open, the second accepts the corrected value and closes it.
                  stayedOpen = IsWindowVisible(d) != FALSE;
                  EXPECT_EQ(test::ItemText(d, kMinLength), L"64") << "the user sees the value OK will take";
                  SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
              }),
              KSDLG_RESULT_OK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(records.line.LineRemove.nMinLineLength, 64);
}

TEST(LineUnits, UnitChangeConvertsEverySizeAndEqualSelectionDoesNothing) {
    struct Sizes { int length, wall, gap, variance; };
    // `selections` are picked one after the other in the unit combo, and `expected` holds the
    // sizes in the unit the last selection leaves.
    struct Case { const char *what; std::vector<int> selections; Sizes expected; bool thousandths; };
    // At 300 dpi: 150 px -> 500 th -> 150 px; 7 -> 23 -> 6; 0 -> 1 -> 1.
    const Case cases[] = {
        {"to inches", {kInches}, {500, 23, 1, 1}, true},
        {"to inches and back", {kInches, kPixels}, {150, 6, 1, 1}, false},
        {"pixels again", {kPixels}, {150, 7, 0, 0}, false},
    };
    for (const Case &c : cases) {
        // The page has to be this large because a length of 150 is above the limit of the default
        // 64 x 48 page and would be refused on load.
        Page page(400, 300);
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        tagLINEREMOVE &line = records.line.LineRemove;
        line.nMinLineLength = 150;
        line.nWallHeight = 7;
        line.nGapLength = 0;
        line.nVariance = 0;  // converted whether or not its box is checked
        RunLine(records.line, [&](HWND d) {
            int expectedRefreshes = test::RefreshCount(d);
            bool thousandths = false;
            for (int selection : c.selections) {
                test::SelectComboItem(d, kUnit, selection);
                const bool now = selection == kInches;
                // The test keeps its own idea of the current unit, starting with pixels as the
                // record does, and expects a refresh only when a selection differs from it.
                if (now != thousandths) ++expectedRefreshes;
                thousandths = now;
                EXPECT_EQ(test::RefreshCount(d), expectedRefreshes) << c.what;
            }
            if (c.thousandths) {
                EXPECT_EQ(test::ItemText(d, kMinLength), L"0.500") << c.what;
                EXPECT_EQ(test::ItemText(d, kGap), L"0.001") << c.what;
            }
            test::PressButton(d, IDOK);
        });
        // `line` refers into the record the dialog was given, so after OK it shows the written
        // values without being fetched again.
        EXPECT_EQ(line.nMinLineLength, c.expected.length) << c.what;
        EXPECT_EQ(line.nWallHeight, c.expected.wall) << c.what;
        EXPECT_EQ(line.nGapLength, c.expected.gap) << c.what;
        EXPECT_EQ(line.nVariance, c.expected.variance) << c.what;
        EXPECT_EQ((line.uFlags & UNIT_THOUSANDTHS) != 0, c.thousandths) << c.what;
    }
}

TEST(LineUnits, ThousandthsAreReadTruncatedAndCorrectedToOnePixel) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    records.line.LineRemove.uFlags = UNIT_THOUSANDTHS;
    records.line.LineRemove.nMinLineLength = 100;
    records.line.LineRemove.nWallHeight = 100;
    records.line.LineRemove.nVariance = 100;
    EXPECT_EQ(RunLine(records.line, [](HWND d) {
                  const int start = test::RefreshCount(d);
                  test::TypeText(d, kMinLength, L"0");
                  EXPECT_EQ(test::RefreshCount(d), start) << "0 is below the bound";
                  test::VerifyEdit(d, kMinLength);
                  EXPECT_EQ(test::ItemText(d, kMinLength), L"0.003") << "the thousandths of one pixel";
                  EXPECT_EQ(test::RefreshCount(d), start + 1);
                  // 2 thousandths are 0.6 of a pixel. The lower bound for typing is one
                  // thousandth, while the correction of a 0 goes to a full pixel, 3 thousandths,
                  // so 0.002 is accepted as it stands.
                  test::TypeText(d, kMinLength, L"0.002");  // below one pixel, yet within the bounds
                  EXPECT_EQ(test::RefreshCount(d), start + 2);
                  // 1.001 has no exact binary form and its product with 1000 falls just below
                  // 1001, so cutting off the fraction gives 1000. 1.002 comes out as 1002.
                  test::TypeText(d, kWallHeight, L"1.001");
                  test::TypeText(d, kVariance, L"1.002");
                  // 110 inches are 110000 thousandths. The text is corrected to the limit before
                  // OK, and the stored number is then read from that text.
                  test::TypeText(d, kGap, L"110");  // above P2T(32767) = 109223 thousandths
                  test::VerifyEdit(d, kGap);
                  EXPECT_EQ(test::ItemText(d, kGap), L"109.223");
                  test::PressButton(d, IDOK);
              }),
              KSDLG_RESULT_OK);
    EXPECT_EQ(records.line.LineRemove.nMinLineLength, 2);
    EXPECT_EQ(records.line.LineRemove.nWallHeight, 1000) << "1.001 in reads as 1000 thousandths";
    EXPECT_EQ(records.line.LineRemove.nVariance, 1002);
    // The limit is shown as 109.223, and reading truncates.
    EXPECT_EQ(records.line.LineRemove.nGapLength, test::kTypedLimitThousandths);
}

TEST(LineUnits, WithoutAUsableBitmapTheUserGivesTheResolution) {
    // Passing no bitmap makes the dialog show the resolution entry in place of the fixed text.
    Records records(nullptr, 0);  // no bitmap: resolution 1, one pixel is one inch
    tagLINEREMOVE &line = records.line.LineRemove;
    line.uFlags = UNIT_THOUSANDTHS;
    line.nMinLineLength = 500;
    line.nWallHeight = 32767000;  // 32767 in, the limit at 1 dpi
    EXPECT_EQ(RunLine(records.line, [](HWND d) {
                  EXPECT_TRUE(test::IsVisible(d, kResolution));
                  EXPECT_FALSE(test::IsVisible(d, kResolutionText));
                  EXPECT_EQ(SendDlgItemMessageW(d, kResolution, KSM_GETVALUE, 0, 0), 1);
                  test::TypeText(d, kMinLength, L"0");
                  test::VerifyEdit(d, kMinLength);
                  EXPECT_EQ(test::ItemText(d, kMinLength), L"1.000") << "one pixel is one inch";
                  // 500 thousandths are half a pixel at this resolution, but typing accepts them
                  // because they are at least one thousandth.
                  test::TypeText(d, kMinLength, L"0.5");
                  // Counted after the typing, so only the resolution change lies between the two
                  // counts.
                  const int start = test::RefreshCount(d);
                  test::ChooseValue(d, kResolution, 300);
                  EXPECT_EQ(test::RefreshCount(d), start) << "a resolution refreshes nothing";
                  EXPECT_EQ(test::ItemText(d, kMinLength), L"0.5") << "and converts nothing";
                  test::SelectComboItem(d, kUnit, kPixels);  // now converted at 300 dpi
                  // The new resolution takes effect at the next conversion: 500 thousandths at 300
                  // dpi are 500 * 300 / 1000 = 150 pixels. At 1 dpi the same step would have ended
                  // at the lower bound.
                  EXPECT_EQ(test::ItemText(d, kMinLength), L"150");
                  test::PressButton(d, IDOK);
              }),
              KSDLG_RESULT_OK);
    EXPECT_EQ(line.uFlags & UNIT_THOUSANDTHS, 0u);
    EXPECT_EQ(line.nMinLineLength, 150);
    // 32767 in at 300 dpi would be 9,830,100 px: held at the 32767-pixel
    // limit instead, so the record stays one the dialog accepts.
    EXPECT_EQ(line.nWallHeight, 32767);
    EXPECT_EQ(line.nGapLength, 1);
}

TEST(LineUnits, AResolutionGivenAfterLargeThousandthsDoesNotWrap) {
    Records records(nullptr, 0);
    tagLINEREMOVE &line = records.line.LineRemove;
    line.uFlags = UNIT_THOUSANDTHS;
    // The largest length the load accepts without a bitmap. Times 32767 it gives
    // 1,073,676,289,000, far beyond 32 bits, so the product needs a wider type. Divided by 1000 it
    // is 1,073,676,289 pixels, which the limit then holds at 32767.
    line.nMinLineLength = 32767000;  // T2P at 32767 dpi wraps in 32 bits
    RunLine(records.line, [](HWND d) {
        test::ChooseValue(d, kResolution, 32767);
        test::SelectComboItem(d, kUnit, kPixels);
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(line.nMinLineLength, 32767) << "not the 4,229,432 px of the wrapped product";
}

TEST(LineUnits, AUsableBitmapKeepsItsResolution) {
    struct Case { int dpi; const wchar_t *text; const wchar_t *inches; };
    // 0 dpi converts at 300, as the processing does for such a page.
    const Case cases[] = {{300, L"(300, 300)", L"0.500"}, {600, L"(600, 600)", L"0.250"}, {0, L"(0, 0)", L"0.500"}};
    for (const Case &c : cases) {
        Page page(400, 300, 1, c.dpi);
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        records.line.LineRemove.nMinLineLength = 150;
        RunLine(records.line, [&](HWND d) {
            EXPECT_EQ(test::ItemText(d, kResolutionText), c.text);
            // If the hidden entry were used, 150 pixels would turn into 2.083 inches at 72 dpi,
            // which matches none of the expected texts.
            test::ChooseValue(d, kResolution, 72);  // the hidden entry is ignored
            test::SelectComboItem(d, kUnit, kInches);
            EXPECT_EQ(test::ItemText(d, kMinLength), c.inches) << c.dpi;
            test::PressButton(d, IDCANCEL);
        });
    }
}

// ---- Controls, OK and Cancel -------------------------------------------------------

TEST(LineDialog, CheckBoxesSetTheirBitsEnableTheirEditsAndAlwaysRefresh) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // Variance and gap start on, the entire-line and modification boxes off, so the four clicks
    // cover switching off as well as switching on.
    records.line.LineRemove.uFlags = LINE_USE_VARIANCE | LINE_USE_GAP;
    records.line.LineRemove.nVariance = 3;
    records.line.LineRemove.nGapLength = 4;
    RunLine(records.line, [](HWND d) {
        const int start = test::RefreshCount(d);
        test::ClickCheckBox(d, kUseVariance);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kVariance)));
        test::ClickCheckBox(d, kUseGap);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kGap)));
        test::ClickCheckBox(d, kEntire);
        test::ClickCheckBox(d, kShowMod);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kPicker)));
        EXPECT_EQ(test::RefreshCount(d), start + 4);
        test::ClickCheckBox(d, kShowMod);
        test::ClickCheckBox(d, kShowMod);
        EXPECT_EQ(test::RefreshCount(d), start + 6) << "off and on again: two refreshes";
        test::PressButton(d, IDOK);
    });
    // The two use bits are gone and the three others set. The modification box was clicked three
    // times and so ends checked, giving both mark bits.
    EXPECT_EQ(records.line.LineRemove.uFlags, LINE_REMOVE_ENTIRE | EFFECT_MARK_REGION | EFFECT_MARK_COLORS);
    EXPECT_EQ(records.line.LineRemove.nVariance, 3) << "a disabled edit keeps its value";
    EXPECT_EQ(records.line.LineRemove.nGapLength, 4);
}

TEST(LineDialog, EqualValuesDoNotRefresh) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // Turns the colour display on from the start, so the picker is enabled and a new colour is a
    // change that can be seen.
    records.line.LineRemove.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    records.line.crBlackArea = RGB(255, 0, 0);
    RunLine(records.line, [](HWND d) {
        const int start = test::RefreshCount(d);
        // The first six actions choose what the record already holds. The numbers 3, 20 and 10
        // come from the defaults Records sets up, so a change of those defaults has to be followed
        // here.
        test::SelectComboItem(d, kRemoveType, 0);
        test::SelectComboItem(d, kUnit, kPixels);
        test::ChooseValue(d, kMaxWidth, 3);
        test::ChooseValue(d, kWallPercent, 20);
        test::ChooseColor(d, kPicker, RGB(255, 0, 0));
        test::TypeText(d, kMinLength, L"10");
        EXPECT_EQ(test::RefreshCount(d), start);
        test::SelectComboItem(d, kRemoveType, 1);
        test::ChooseValue(d, kMaxWidth, 4);
        test::ChooseValue(d, kWallPercent, 21);
        test::ChooseColor(d, kPicker, RGB(0, 0, 255));
        // Four real changes, four refreshes: the type, the width, the percent and the colour each
        // count once.
        EXPECT_EQ(test::RefreshCount(d), start + 4);
        test::PressButton(d, IDCANCEL);
    });
}

TEST(LineDialog, OkWritesExactlyTheEditedFields) {
    test::ExpectOkWritesExactly(
        K_DlgLineRemove, &Records::line,
        [](LINEREMOVEDLGINFO &r) {
            // Planted values without a control of their own. Both must survive OK next to the
            // edited fields.
            r.LineRemove.uFlags = EFFECT_PASS_10;
            r.LineRemove.dwAuxData = 0xABCD;
        },
        [](HWND d) {
            test::TypeText(d, kMinLength, L"30");
            test::TypeText(d, kWallHeight, L"6");
            test::TypeText(d, kGap, L"2");
            // The variance box stays unchecked in this run. Its value is still written, while
            // LINE_USE_VARIANCE is missing from the expected flags.
            test::TypeText(d, kVariance, L"1");
            test::ChooseValue(d, kMaxWidth, 5);
            test::ChooseValue(d, kWallPercent, 40);
            test::SelectComboItem(d, kRemoveType, 1);
            test::ClickCheckBox(d, kUseGap);
            // Enables the picker before a colour is chosen, in the order a user would have to
            // follow.
            test::ClickCheckBox(d, kShowMod);
            test::ChooseColor(d, kPicker, RGB(200, 0, 0));
            test::PressButton(d, IDOK);
        },
        [](LINEREMOVEDLGINFO &expected) {
            expected.LineRemove.uFlags = EFFECT_PASS_10 | LINE_USE_GAP | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
            expected.LineRemove.nMinLineLength = 30;
            expected.LineRemove.nWallHeight = 6;
            expected.LineRemove.nGapLength = 2;
            expected.LineRemove.nVariance = 1;
            expected.LineRemove.nMaxLineWidth = 5;
            expected.LineRemove.nMaxWallPercent = 40;
            // The combo position 1 chosen above has to arrive in the record as the vertical type.
            expected.LineRemove.uRemoveType = LINE_REMOVE_VERTICAL;
            expected.crBlackArea = RGB(200, 0, 0);
        });
}

TEST(LineDialog, CancelLeavesRecordAndBitmapByteForByte) {
    // The driver changes a size, the unit, two flags and the colour, so a control that wrote
    // through to the caller before OK would show up. RuledPage is passed as a function, so the
    // helper can build the page itself.
    test::ExpectCancelLeavesEverything(K_DlgLineRemove, &Records::line, RuledPage, [](HWND d) {
        test::TypeText(d, kMinLength, L"20");
        test::SelectComboItem(d, kUnit, kInches);
        test::ClickCheckBox(d, kEntire);
        test::ClickCheckBox(d, kShowMod);
        test::ChooseColor(d, kPicker, RGB(9, 9, 9));
        test::PressButton(d, IDCANCEL);
    });
}

// ---- The effect ------------------------------------------------------------------

TEST(LineDialog, ProcessBitmapRemovesTheLineFromTheCallersPixels) {
    Page page = RuledPage();
    Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP);
    // Taken before the dialog runs, because the processing on OK changes this same page in place.
    const int blackBefore = CountBlack(page);
    EXPECT_EQ(RunLine(records.line, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK);
    const int stride = page.bitmap.nBytesPerLine;
    // Column 10 lies on the line well away from the stroke at 30 to 32. Its bit is in byte 10 / 8
    // = 1 of row 20, mask 0x80 >> 2 = 0x20.
    EXPECT_EQ(page.pixels[static_cast<size_t>(20 * stride + 10 / 8)] & (0x80 >> (10 % 8)), 0) << "the line is gone";
    // Row 12 is on the stroke above the crossing, so a removal that took the stroke along would
    // clear it. Column 31 is byte 3, mask 0x01.
    EXPECT_NE(page.pixels[static_cast<size_t>(12 * stride + 31 / 8)] & (0x80 >> (31 % 8)), 0) << "the stroke stays";
    // The two samples say nothing about the rest of the page. The count adds that black pixels
    // were lost overall and none drawn in their place.
    EXPECT_LT(CountBlack(page), blackBefore);
}

TEST(LineDialog, OneColourDisplayPaintsOnlyTheRemovedPixels) {
    // This dialog has a single picker, backed by crBlackArea, so one shared check replaces the two
    // counts the inverted-text test needs. The ruled page supplies both pixels that go and pixels
    // that stay.
    test::ExpectOneColourDisplay(K_DlgLineRemove, &Records::line, RuledPage, kShowMod, kEntire);
}

}  // namespace

namespace {

}  // namespace

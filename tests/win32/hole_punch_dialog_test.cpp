// hole_punch_dialog_test.cpp - the hole-punch removal dialog driven as a
// user drives it, through K_DlgHolePunchRemove: what its load refuses and
// accepts, what it shows, the count slider and its rounding, the location
// combo, the default boxes, the pair rules and units of the sizes, what OK
// writes, what Cancel leaves, the processing on OK and the two-colour
// display; and that its texts name the defaults the effect uses.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/control_windows.h"
#include "controls/ks_messages.h"
#include "dialog_cases.h"
#include "dialog_driver.h"
#include "processing/hole_punch.h"
#include "test_records.h"

namespace {

using test::CountBlack;
using test::Page;
using test::Records;

// Control ids as the dialog numbers them; the tests reach every control through these. Labels that
// are only read for their text, such as 7405, appear as plain numbers where they are checked.
constexpr int kUnit = 7403, kLocation = 7404, kMinWidth = 7407, kMinHeight = 7409, kMaxWidth = 7411,
              kMaxHeight = 7419, kResolution = 7413, kResolutionText = 7416, kShowMod = 7417, kWhitePicker = 7420,
              kBlackPicker = 7421, kDefaultSize = 7425, kDefaultCount = 7426, kMinCount = 7428, kMaxCount = 7430,
              kSlider = 7431, kSizeGroup = 7410, kCountGroup = 7424;
// The four edits that the default size box enables and disables together.
constexpr int kSizeEdits[] = {kMinWidth, kMinHeight, kMaxWidth, kMaxHeight};
// 7427 and 7429 are the "Minimum" and "Maximum" labels. They belong to the list because the
// default count box has to disable them along with the slider and the two values.
constexpr int kCountControls[] = {kSlider, 7427, kMinCount, 7429, kMaxCount};
// These are positions in the list, not the item data, which runs the other way: the inches item
// carries 1 and the pixels item 0.
constexpr int kInches = 0, kPixels = 1;  // unit combo items
// Since position and code agree for items 1 to 4, the tests pass HOLE_LOCATION_ constants directly
// as item indexes.
constexpr int kAnyEdge = 0;              // location item 0; items 1 to 4 are the codes

// Fixes the export under test and hands back its result code. The drive function gets the open
// dialog and has to end it, which the ones here do by pressing OK or Cancel as their last step.
int RunHole(HOLEPUNCHREMOVEDLGINFO &info, const std::function<void(HWND)> &drive) {
    return test::RunExport(K_DlgHolePunchRemove, info, drive);
}

// Sets every pixel whose distance from the centre is at most r, so the disc is 2r + 1 pixels
// across: r = 37 gives 75 pixels, 1/4 inch at 300 dpi. Nothing is clipped here, so callers keep
// the disc inside the page.
void FillDisc(Page &page, int cx, int cy, int r) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) test::SetPixel(page, x, y);
}

// Covers x0 to x0 + w - 1 and y0 to y0 + h - 1. Inside this namespace the name hides the Win32
// FillRect.
void FillRect(Page &page, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) test::SetPixel(page, x, y);
}

// A 300-dpi page of 2.8 x 3.7 inches: three punched holes of 1/4 inch in
// its left margin, lined up, and lines of "text" (bars) right of them.
Page PunchedPage() {
    // Only the size is passed; the tests that use this page count on the default resolution being
    // 300 dpi, which makes 840 by 1110 pixels the 2.8 by 3.7 inches.
    Page page(840, 1110);
    // The centres are 355 pixels apart and share x = 70, so the discs span x 33 to 107.
    // ProcessBitmapRemovesTheHolesAndNothingElse draws the same three discs again to count their
    // pixels, so a change here has to be made there too.
    for (int cy : {200, 555, 910}) FillDisc(page, 70, cy, 37);
    // The bars start at x = 260, well clear of the discs. The last one ends at x = 779 and y =
    // 941, still inside the page.
    for (int line = 0; line < 12; ++line)
        for (int word = 0; word < 6; ++word) FillRect(page, 260 + word * 90, 150 + line * 70, 70, 22);
    return page;
}

// The same at 100 dpi, small enough for the preview to show all of it at
// actual size: three holes of 1/4 inch, lined up on the left edge.
Page SmallPunchedPage() {
    // The last argument is the resolution: at 100 dpi a disc of radius 12 is 25 pixels across,
    // again 1/4 inch.
    Page page(200, 170, 1, 100);
    // The discs span x 11 to 35 and the bars below start at x = 80, so holes and text do not touch
    // here either.
    for (int cy : {25, 85, 145}) FillDisc(page, 23, cy, 12);
    for (int line = 0; line < 5; ++line) FillRect(page, 80, 20 + line * 28, 100, 8);
    return page;
}

// Gives the lower marker first, then the upper one, as doubles, because the slider can stand
// between whole counts.
std::vector<double> Markers(HWND dialog) { return test::SliderMarkers(dialog, kSlider); }
void MoveMarkers(HWND dialog, double lower, double upper) { test::MoveSliderMarkers(dialog, kSlider, lower, upper); }

// An id that the dialog lacks reads as disabled, since GetDlgItem then gives NULL and
// IsWindowEnabled(NULL) is FALSE. A check for "disabled" therefore means something only because
// other tests expect the same ids to be enabled.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// ---- Load ----------------------------------------------------------------------

TEST(HoleLoad, RefusesEachBadFieldWith13) {
    // Many values lie just past a limit. The starting record has sizes 10 to 20 and a greatest
    // count of 4, which is why 21 and 5 are enough to put a least value above its greatest.
    // EFFECT_MARK_COLORS is refused alone because it needs EFFECT_MARK_REGION beside it.
    const test::RecordEdit<HOLEPUNCHREMOVEDLGINFO> cases[] = {
        {"structure size 47", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uStructSize = 47; }},
        {"flag 0x08", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uFlags = 0x08; }},
        {"flag 0x100", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uFlags = 0x100; }},
        {"flag 0x1000", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uFlags = 0x1000; }},
        {"0x04 without 0x02", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uFlags = EFFECT_MARK_COLORS; }},
        {"aux size 163", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uAuxBitmapStructSize = 163; }},
        {"aux null", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.pAuxBitmap = nullptr; }},
        {"least width above greatest", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.nMinHoleWidth = 21; }},
        {"least height above greatest", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.nMinHoleHeight = 21; }},
        {"least width 0", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.nMinHoleWidth = 0; }},
        {"greatest height 32768", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.nMaxHoleHeight = 32768; }},
        {"greatest width 109224 thousandths at 300 dpi", [](HOLEPUNCHREMOVEDLGINFO &r) {
             // The limit is 32767 pixels whatever the unit. 109224 thousandths at 300 dpi are
             // 109224 * 300 / 1000 = 32767.2 pixels, just over it. Rounding to the nearest pixel
             // would give 32767 and let the value in, so this case also pins down how the limit is
             // checked.
             r.HolePunch.uFlags = UNIT_THOUSANDTHS;
             r.HolePunch.nMaxHoleWidth = 109224;
         }},
        {"least count 1", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.nMinHoleCount = 1; }},
        {"greatest count 11", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.nMaxHoleCount = 11; }},
        {"least count above greatest", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.nMinHoleCount = 5; }},
        {"location 0", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uLocation = 0; }},
        {"location 5 with the custom bit", [](HOLEPUNCHREMOVEDLGINFO &r) {
             // Code 5 is tried with the custom bit and again without it, because the range of the
             // location is checked even when the effect would not use it.
             r.HolePunch.uFlags = HOLE_CUSTOM_LOCATION;
             r.HolePunch.uLocation = 5;
         }},
        {"location 5 without it", [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uLocation = 5; }},
    };
    test::ExpectEachRefused(K_DlgHolePunchRemove, &Records::hole, cases);
}

TEST(HoleLoad, AcceptsTheBoundsAndGivesEverythingBack) {
    // With bitmap false the record gets no bitmap and no preview flag, which is the only way to
    // reach the case that has no resolution to convert with.
    struct Case { const char *what; bool bitmap; void (*edit)(HOLEPUNCHREMOVEDLGINFO &); };
    const Case cases[] = {
        {"bit 0x10 and the three custom bits", true, [](HOLEPUNCHREMOVEDLGINFO &r) {
             r.HolePunch.uFlags = EFFECT_PASS_10 | HOLE_CUSTOM_SIZE | HOLE_CUSTOM_COUNT | HOLE_CUSTOM_LOCATION;
         }},
        {"0x02 alone", true, [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uFlags = EFFECT_MARK_REGION; }},
        {"counts 2 and 10", true, [](HOLEPUNCHREMOVEDLGINFO &r) {
             r.HolePunch.nMinHoleCount = 2;
             r.HolePunch.nMaxHoleCount = 10;
         }},
        {"location 4", true, [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uLocation = HOLE_LOCATION_BOTTOM; }},
        {"32767 pixels", true, [](HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.nMaxHoleWidth = 32767; }},
        {"109223 thousandths at 300 dpi", true, [](HOLEPUNCHREMOVEDLGINFO &r) {
             // One thousandth less than the refused value: 109223 * 300 / 1000 = 32766.9 pixels,
             // which is within the limit.
             r.HolePunch.uFlags = UNIT_THOUSANDTHS;
             r.HolePunch.nMaxHoleHeight = 109223;
         }},
        {"32767000 thousandths without a bitmap (1 dpi)", false, [](HOLEPUNCHREMOVEDLGINFO &r) {
             // Without a bitmap the conversion assumes 1 dpi, so 32767000 thousandths are 32767
             // inches and thus exactly 32767 pixels, the greatest size allowed.
             r.HolePunch.uFlags = UNIT_THOUSANDTHS;
             r.HolePunch.nMaxHoleWidth = 32767000;
         }},
    };
    for (const Case &c : cases) {
        // Page and records are made anew for each case, so no edit carries over into the next one.
        Page page;
        Records records(c.bitmap ? &page.bitmap : nullptr, c.bitmap ? DLG_SHOW_PREVIEW : 0u);
        c.edit(records.hole);
        // A nonzero value in a field the dialog does not show, so that clearing it would be
        // noticed in the comparison below.
        records.hole.HolePunch.dwAuxData = 0x1234;
        HOLEPUNCHREMOVEDLGINFO before;
        // Copies raw bytes because memcmp below also looks at padding, which a plain structure
        // assignment need not copy.
        test::CopyBytes(before, records.hole);
        EXPECT_EQ(RunHole(records.hole, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK) << c.what;
        EXPECT_EQ(std::memcmp(&before, &records.hole, sizeof before), 0) << c.what << ": OK gives it all back";
    }
}

// ---- What the dialog shows -------------------------------------------------------

TEST(HoleDialog, ShowsTheRecordAndTheTexts) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    tagHOLEPUNCH &hole = records.hole.HolePunch;
    // HOLE_CUSTOM_COUNT is left out on purpose: the size edits must come up enabled and the count
    // controls disabled, which shows that each default box follows its own bit.
    hole.uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | HOLE_CUSTOM_SIZE | HOLE_CUSTOM_LOCATION;
    hole.nMinHoleWidth = 200;
    hole.nMinHoleHeight = 210;
    hole.nMaxHoleWidth = 450;
    hole.nMaxHoleHeight = 1500;
    hole.nMinHoleCount = 3;
    hole.nMaxHoleCount = 7;
    hole.uLocation = HOLE_LOCATION_TOP;
    records.hole.crBlackArea = RGB(1, 2, 3);
    records.hole.crWhiteArea = RGB(4, 5, 6);
    RunHole(records.hole, [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETCURSEL, 0, 0), kInches);
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETITEMDATA, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETITEMDATA, 1, 0), 0);
        EXPECT_EQ(test::ItemText(d, kMinWidth), L"0.200");
        EXPECT_EQ(test::ItemText(d, kMinHeight), L"0.210");
        EXPECT_EQ(test::ItemText(d, kMaxWidth), L"0.450");
        EXPECT_EQ(test::ItemText(d, kMaxHeight), L"1.500");
        const wchar_t *names[] = {L"Any edge", L"Left", L"Right", L"Top", L"Bottom"};
        // The first value is unsigned before the cast, so the 64-bit build expects 4294967167 and
        // the 32-bit build, where LRESULT has 32 bits, expects -129. Sign-extended item data would
        // fail in the 64-bit build.
        const LRESULT data[] = {static_cast<LRESULT>(0xFFFFFF7Fu), 1, 2, 3, 4};
        ASSERT_EQ(SendDlgItemMessageW(d, kLocation, CB_GETCOUNT, 0, 0), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(test::ComboItemText(d, kLocation, i), names[i]);
            EXPECT_EQ(SendDlgItemMessageW(d, kLocation, CB_GETITEMDATA, i, 0), data[i]) << i;
        }
        EXPECT_EQ(SendDlgItemMessageW(d, kLocation, CB_GETCURSEL, 0, 0), 3) << "the item of code 3";
        EXPECT_EQ(SendDlgItemMessageW(d, kDefaultSize, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        for (int id : kSizeEdits) EXPECT_TRUE(Enabled(d, id)) << id;
        // The box is ticked when the custom bit is clear, the reverse of the flag. The controls
        // are disabled but still show the record's own 3 and 7, not the effect's defaults.
        EXPECT_EQ(SendDlgItemMessageW(d, kDefaultCount, BM_GETCHECK, 0, 0), BST_CHECKED);
        for (int id : kCountControls) EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_EQ(Markers(d), (std::vector<double>{3.0, 7.0}));
        EXPECT_EQ(test::ItemText(d, kMinCount), L"3");
        EXPECT_EQ(test::ItemText(d, kMaxCount), L"7");
        EXPECT_EQ(SendDlgItemMessageW(d, kShowMod, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_TRUE(Enabled(d, kBlackPicker));
        EXPECT_TRUE(Enabled(d, kWhitePicker));
        EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kBlackPicker, KSM_GETCOLOR, 0, 0)), RGB(1, 2, 3));
        EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kWhitePicker, KSM_GETCOLOR, 0, 0)), RGB(4, 5, 6));
        EXPECT_TRUE(test::IsVisible(d, kResolutionText));
        EXPECT_FALSE(test::IsVisible(d, kResolution));
        EXPECT_EQ(test::Caption(d), L"Hole Punch Removal");
        EXPECT_EQ(test::ItemText(d, 7432), L"Hole &Location");
        EXPECT_EQ(test::ItemText(d, kDefaultSize), L"&Use Default Dimensions");
        EXPECT_EQ(test::ItemText(d, kDefaultCount), L"U&se Default Count");
        EXPECT_EQ(test::ItemText(d, 7405), L"Minimum &Width");
        EXPECT_EQ(test::ItemText(d, 7418), L"Maximum Hei&ght");
        EXPECT_EQ(test::ItemText(d, 7427), L"Minimum");
        EXPECT_EQ(test::ItemText(d, 7429), L"Maximum");
        EXPECT_EQ(test::ItemText(d, 7422), L"&Black area");
        EXPECT_EQ(test::ItemText(d, 7423), L"&White area");
        EXPECT_EQ(test::ItemText(d, 7401), L"Before");
        EXPECT_EQ(test::ItemText(d, 7402), L"After");
        test::PressButton(d, IDCANCEL);
    });
}

// What the default boxes' groups say is what the effect does with its
// custom bits clear.
TEST(HoleDialog, TheGroupsNameTheEffectsDefaults) {
    // The expected texts are built from the constants of the effect, so changing a default without
    // changing the dialog's wording fails here. The %03d keeps leading zeros: 62 thousandths would
    // print as 0.062 and not as 0.62.
    wchar_t sizes[96], counts[64];
    std::swprintf(sizes, 96, L"Hole Dimensions (default %d.%03d to %d.%03d in)", ks::kDefaultHoleMinThousandths / 1000,
                  ks::kDefaultHoleMinThousandths % 1000, ks::kDefaultHoleMaxThousandths / 1000,
                  ks::kDefaultHoleMaxThousandths % 1000);
    std::swprintf(counts, 64, L"Hole Count (default %d to %d)", ks::kDefaultHoleMinCount, ks::kDefaultHoleMaxCount);
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    RunHole(records.hole, [&](HWND d) {
        EXPECT_EQ(test::ItemText(d, kSizeGroup), sizes);
        EXPECT_EQ(test::ItemText(d, kCountGroup), counts);
        EXPECT_EQ(test::ComboItemText(d, kLocation, kAnyEdge), L"Any edge") << "clear: every edge is searched";
        EXPECT_EQ(SendDlgItemMessageW(d, kLocation, CB_GETCURSEL, 0, 0), kAnyEdge);
        test::PressButton(d, IDCANCEL);
    });
}

// ---- The slider ------------------------------------------------------------------

TEST(HoleSlider, MarkersRoundToWholeCountsAndAlwaysRefresh) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // The custom bit makes the count controls start enabled, so the slider can be moved without
    // clicking the default box first.
    records.hole.HolePunch.uFlags = HOLE_CUSTOM_COUNT;
    EXPECT_EQ(RunHole(records.hole, [](HWND d) {
                  for (int id : kCountControls) EXPECT_TRUE(Enabled(d, id)) << id;
                  // Refreshes are counted from here, so whatever the dialog did while opening does
                  // not matter.
                  const int start = test::RefreshCount(d);
                  // Halves round up, so 2.5 becomes 3, while 9.4 becomes 9.
                  MoveMarkers(d, 2.5, 9.4);
                  EXPECT_EQ(test::ItemText(d, kMinCount), L"3");
                  EXPECT_EQ(test::ItemText(d, kMaxCount), L"9");
                  MoveMarkers(d, 2.5, 9.4);
                  EXPECT_EQ(test::RefreshCount(d), start + 2) << "the same markers refresh too";
                  MoveMarkers(d, 1.0, 12.0);  // kept in range by the slider
                  EXPECT_EQ(test::ItemText(d, kMinCount), L"2");
                  EXPECT_EQ(test::ItemText(d, kMaxCount), L"10");
                  // The opposite side of both roundings: 2.49 falls to 2 and 9.5 rises to 10. OK
                  // writes these whole counts to the record, not the marker positions.
                  MoveMarkers(d, 2.49, 9.5);
                  test::PressButton(d, IDOK);
              }),
              KSDLG_RESULT_OK);
    EXPECT_EQ(records.hole.HolePunch.nMinHoleCount, 2);
    EXPECT_EQ(records.hole.HolePunch.nMaxHoleCount, 10);
}

// ---- The location combo ------------------------------------------------------------

TEST(HoleLocation, ItemZeroClearsTheBitAndKeepsTheCode) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    records.hole.HolePunch.uFlags = HOLE_CUSTOM_LOCATION;
    records.hole.HolePunch.uLocation = HOLE_LOCATION_RIGHT;
    HOLEPUNCHREMOVEDLGINFO &record = records.hole;
    RunHole(record, [](HWND d) {
        const int start = test::RefreshCount(d);
        // The item that is already selected is chosen again, with its bit set and its code
        // unchanged, so there is nothing to recompute.
        test::SelectComboItem(d, kLocation, HOLE_LOCATION_RIGHT);
        EXPECT_EQ(test::RefreshCount(d), start) << "the same location: no refresh";
        test::SelectComboItem(d, kLocation, kAnyEdge);
        EXPECT_EQ(test::RefreshCount(d), start + 1);
        test::SelectComboItem(d, kLocation, kAnyEdge);
        EXPECT_EQ(test::RefreshCount(d), start + 1) << "already clear: no refresh";
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(record.HolePunch.uFlags, 0u);
    EXPECT_EQ(record.HolePunch.uLocation, HOLE_LOCATION_RIGHT) << "item 0 keeps the code";

    // The second run opens on the record the first one wrote, with the bit clear but the code
    // still "right". The combo must show item 0, which means that the bit decides the selection
    // and the code alone does not.
    RunHole(record, [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, kLocation, CB_GETCURSEL, 0, 0), kAnyEdge);
        const int start = test::RefreshCount(d);
        // The stored code already equals the chosen one, so a check of the code alone would miss
        // this change; it is the bit that goes from clear to set.
        test::SelectComboItem(d, kLocation, HOLE_LOCATION_RIGHT);
        EXPECT_EQ(test::RefreshCount(d), start + 1) << "the kept code again sets the bit and refreshes";
        test::SelectComboItem(d, kLocation, HOLE_LOCATION_BOTTOM);
        EXPECT_EQ(test::RefreshCount(d), start + 2);
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(record.HolePunch.uFlags, HOLE_CUSTOM_LOCATION);
    EXPECT_EQ(record.HolePunch.uLocation, HOLE_LOCATION_BOTTOM);
}

// ---- The default boxes, the sizes ---------------------------------------------------

TEST(HoleDialog, DefaultBoxesClearTheirBitsAndDisableTheirControls) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // EFFECT_PASS_10 has no control in these steps and must come through them untouched, while
    // both custom bits are cleared.
    records.hole.HolePunch.uFlags = EFFECT_PASS_10 | HOLE_CUSTOM_SIZE | HOLE_CUSTOM_COUNT;
    RunHole(records.hole, [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, kDefaultSize, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(SendDlgItemMessageW(d, kDefaultCount, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        const int start = test::RefreshCount(d);
        test::ClickCheckBox(d, kDefaultSize);
        for (int id : kSizeEdits) EXPECT_FALSE(Enabled(d, id)) << id;
        test::ClickCheckBox(d, kDefaultCount);
        for (int id : kCountControls) EXPECT_FALSE(Enabled(d, id)) << id;
        // Ticks off and on again, so the edits are seen to come back. After this pair of clicks
        // both boxes are ticked, as the flags read after OK require.
        test::ClickCheckBox(d, kDefaultSize);
        for (int id : kSizeEdits) EXPECT_TRUE(Enabled(d, id)) << id;
        test::ClickCheckBox(d, kDefaultSize);
        EXPECT_EQ(test::RefreshCount(d), start + 4) << "every click refreshes";
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(records.hole.HolePunch.uFlags, EFFECT_PASS_10);
    EXPECT_EQ(records.hole.HolePunch.nMinHoleWidth, 10) << "disabled edits keep their values";
    EXPECT_EQ(records.hole.HolePunch.nMaxHoleCount, 4);
}

TEST(HoleSizes, PairRulesAndUnitsAreTheSizesOfEveryDimensionDialog) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    records.hole.HolePunch.uFlags = HOLE_CUSTOM_SIZE;
    records.hole.HolePunch.nMaxHoleWidth = 150;  // sizes 10..150 wide, 10..20 high
    RunHole(records.hole, [](HWND d) {
        const int start = test::RefreshCount(d);
        // A value that breaks the pair rule stays in the edit without reaching the settings, hence
        // no refresh. Verifying the edit then pulls it to the nearest allowed value, here the
        // greatest height of 20.
        test::TypeText(d, kMinHeight, L"21");  // above the greatest height: not taken
        EXPECT_EQ(test::RefreshCount(d), start);
        test::VerifyEdit(d, kMinHeight);
        EXPECT_EQ(test::ItemText(d, kMinHeight), L"20");
        test::TypeText(d, kMaxWidth, L"9");  // below the least width
        test::VerifyEdit(d, kMaxWidth);
        EXPECT_EQ(test::ItemText(d, kMaxWidth), L"10");
        test::TypeText(d, kMaxWidth, L"150");
        // Zero is below the smallest size, so verifying raises it to 1. The least width has no
        // partner to meet at this end.
        test::TypeText(d, kMinWidth, L"0");
        test::VerifyEdit(d, kMinWidth);
        EXPECT_EQ(test::ItemText(d, kMinWidth), L"1");
        // The four refreshes are the height corrected to 20, the width corrected to 10, the
        // accepted 150 and the 0 corrected to 1. The three rejected entries add none.
        EXPECT_EQ(test::RefreshCount(d), start + 4);
        // Changing the unit converts the values at 300 dpi: 150 pixels become 500 thousandths and
        // 1 pixel becomes 3.33, cut to 3.
        test::SelectComboItem(d, kUnit, kInches);
        EXPECT_EQ(test::ItemText(d, kMaxWidth), L"0.500");
        EXPECT_EQ(test::ItemText(d, kMinWidth), L"0.003");
        test::PressButton(d, IDOK);
    });
    const tagHOLEPUNCH &hole = records.hole.HolePunch;
    EXPECT_EQ(hole.uFlags, HOLE_CUSTOM_SIZE | UNIT_THOUSANDTHS);
    // Both heights are 20 pixels by now, or 66.67 thousandths, and the expected 66 shows that the
    // conversion cuts off and does not round.
    EXPECT_EQ((std::vector<int>{hole.nMinHoleWidth, hole.nMinHoleHeight, hole.nMaxHoleWidth, hole.nMaxHoleHeight}),
              (std::vector<int>{3, 66, 500, 66}));
}

// ---- OK and Cancel ---------------------------------------------------------------

TEST(HoleDialog, OkWritesExactlyTheEditedFields) {
    test::ExpectOkWritesExactly(
        K_DlgHolePunchRemove, &Records::hole,
        [](HOLEPUNCHREMOVEDLGINFO &r) {
            r.HolePunch.uFlags = EFFECT_PASS_10;
            r.HolePunch.dwAuxData = 0xABCD;
        },
        [](HWND d) {
            // The default boxes are unticked before their controls are used, since those start out
            // disabled.
            test::ClickCheckBox(d, kDefaultSize);
            // The greatest sizes are typed before the least ones. The record starts at 10 to 20,
            // so a least width of 60 typed first would lie above the greatest and not be taken.
            test::TypeText(d, kMaxWidth, L"90");
            test::TypeText(d, kMaxHeight, L"80");
            test::TypeText(d, kMinWidth, L"60");
            test::TypeText(d, kMinHeight, L"50");
            test::ClickCheckBox(d, kDefaultCount);
            MoveMarkers(d, 3.0, 6.0);
            test::SelectComboItem(d, kLocation, HOLE_LOCATION_TOP);
            test::ClickCheckBox(d, kShowMod);
            test::ChooseColor(d, kBlackPicker, RGB(200, 0, 0));
            test::ChooseColor(d, kWhitePicker, RGB(0, 0, 200));
            test::PressButton(d, IDOK);
        },
        [](HOLEPUNCHREMOVEDLGINFO &expected) {
            // The single click on the kShowMod box accounts for both EFFECT_MARK_ bits; they go
            // together because the load refuses the colours without the region.
            expected.HolePunch.uFlags = EFFECT_PASS_10 | HOLE_CUSTOM_SIZE | HOLE_CUSTOM_COUNT | HOLE_CUSTOM_LOCATION |
                                        EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
            expected.HolePunch.nMinHoleWidth = 60;
            expected.HolePunch.nMinHoleHeight = 50;
            expected.HolePunch.nMaxHoleWidth = 90;
            expected.HolePunch.nMaxHoleHeight = 80;
            expected.HolePunch.nMinHoleCount = 3;
            expected.HolePunch.nMaxHoleCount = 6;
            expected.HolePunch.uLocation = HOLE_LOCATION_TOP;
            expected.crBlackArea = RGB(200, 0, 0);
            expected.crWhiteArea = RGB(0, 0, 200);
        });
}

TEST(HoleDialog, CancelLeavesRecordAndBitmapByteForByte) {
    // PunchedPage is passed as a function, so the helper makes the page itself. The steps touch
    // sizes, unit, counts, location, display and a colour, so that a control writing straight into
    // the caller's record would show up.
    test::ExpectCancelLeavesEverything(K_DlgHolePunchRemove, &Records::hole, PunchedPage, [](HWND d) {
        test::ClickCheckBox(d, kDefaultSize);
        test::TypeText(d, kMaxWidth, L"100");
        test::SelectComboItem(d, kUnit, kInches);
        test::ClickCheckBox(d, kDefaultCount);
        MoveMarkers(d, 4.0, 8.0);
        test::SelectComboItem(d, kLocation, HOLE_LOCATION_BOTTOM);
        test::ClickCheckBox(d, kShowMod);
        test::ChooseColor(d, kWhitePicker, RGB(9, 9, 9));
        test::PressButton(d, IDCANCEL);
    });
}

// ---- The effect ------------------------------------------------------------------

// The effect's defaults, as the dialog opens on a record with the custom
// bits clear.
void Defaults(HOLEPUNCHREMOVEDLGINFO &r) { r.HolePunch.uFlags = 0; }

TEST(HoleDialog, ProcessBitmapRemovesTheHolesAndNothingElse) {
    // The removed flag says whether all three holes must go or the page must keep every black
    // pixel; there is no case in between.
    struct Case { const char *what; void (*edit)(HOLEPUNCHREMOVEDLGINFO &); bool removed; };
    const Case cases[] = {
        {"defaults", Defaults, true},
        {"the left edge", [](HOLEPUNCHREMOVEDLGINFO &r) {
             r.HolePunch.uFlags = HOLE_CUSTOM_LOCATION;
             r.HolePunch.uLocation = HOLE_LOCATION_LEFT;
         }, true},
        {"the right edge only", [](HOLEPUNCHREMOVEDLGINFO &r) {
             // The holes are in the left margin, so a search limited to the right edge must find
             // nothing to remove.
             r.HolePunch.uFlags = HOLE_CUSTOM_LOCATION;
             r.HolePunch.uLocation = HOLE_LOCATION_RIGHT;
         }, false},
        {"at most two holes", [](HOLEPUNCHREMOVEDLGINFO &r) {
             // The page has a row of three holes, more than the greatest count of 2. The row must
             // then be left whole rather than reduced by two.
             r.HolePunch.uFlags = HOLE_CUSTOM_COUNT;
             r.HolePunch.nMinHoleCount = 2;
             r.HolePunch.nMaxHoleCount = 2;
         }, false},
    };
    const Page original = PunchedPage();
    // The discs alone on a page of the same size. Since they do not overlap the text, their black
    // pixels are exactly what the page must lose.
    Page holesOnly(original.bitmap.nWidth, original.bitmap.nHeight);
    for (int cy : {200, 555, 910}) FillDisc(holesOnly, 70, cy, 37);
    const int holePixels = CountBlack(holesOnly);
    for (const Case &c : cases) {
        Page page = PunchedPage();
        // DLG_PROCESS_BITMAP is what makes OK run the effect on the caller's bitmap, so the page
        // itself can be examined afterwards.
        Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP);
        c.edit(records.hole);
        EXPECT_EQ(RunHole(records.hole, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK) << c.what;
        // The total alone could hide a wrong pixel removed in place of a right one, so two spots
        // are checked as well: (70, 555) is the centre of the middle hole and (270, 160) lies
        // inside the first text bar.
        EXPECT_EQ(CountBlack(page), CountBlack(original) - (c.removed ? holePixels : 0)) << c.what;
        EXPECT_EQ(test::Black(page, 70, 555), !c.removed) << c.what;
        EXPECT_TRUE(test::Black(page, 270, 160)) << c.what << ": the text stays";
    }
}

TEST(HoleDialog, TwoColourDisplayPaintsTheRemovedHoles) {
    // Uses the 100-dpi page because the painted holes are looked for in the preview, which has
    // room for all of it. Defaults clears the flags, so the record starts without the marking that
    // kShowMod controls.
    test::ExpectTwoColourDisplay(K_DlgHolePunchRemove, &Records::hole, SmallPunchedPage, Defaults, kShowMod);
}

}  // namespace

namespace {

}  // namespace

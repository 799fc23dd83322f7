// border_removal_dialog_test.cpp - the border removal dialog driven as a
// user drives it, through K_DlgBorderRemove: what its load refuses, the
// variance and white-noise fields kept apart, the edge boxes and their
// bits, what OK writes, what Cancel leaves, the processing on OK and the
// one-colour modification display.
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

using test::Black;
using test::CountBlack;
using test::Page;
using test::Records;
using test::SetPixel;

// Each id must name a control of this dialog: for an id it lacks, SendDlgItemMessageW returns 0
// and IsWindowEnabled on the null handle returns FALSE, which reads the same as a zero value, a
// cleared box or a disabled field.
constexpr int kVariance = 3009, kNoise = 3010, kPercent = 3011, kLeft = 3012, kRight = 3013, kTop = 3014,
              kBottom = 3015, kShowMod = 3016, kPicker = 3017, kUseVariance = 3018;

// Returns what the export returned, so a test can compare it with KSDLG_RESULT_OK. The record goes
// in by reference, and the tests read the dialog's edits from it afterwards. Each drive passed
// here ends by pressing IDOK or IDCANCEL.
int RunBorder(BORDERREMOVEDLGINFO &info, const std::function<void(HWND)> &drive) {
    return test::RunExport(K_DlgBorderRemove, info, drive);
}

// A scan with a black band along each edge (4 pixels deep) around a block
// of "text" in the middle that the effect must leave.
Page BorderedPage() {
    Page page(96, 64);
    // The limits 92 and 60 are 96 - 4 and 64 - 4. The bands cover 96 * 64 - 88 * 56 = 1216 pixels;
    // the corners belong to two bands but are counted once.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            if (x < 4 || x >= 92 || y < 4 || y >= 60) SetPixel(page, x, y);
    // Every second column from 40 to 54 in rows 28 to 35 gives 8 * 8 = 64 black pixels, well clear
    // of the bands. The page thus starts with 1280 black pixels, and the effect test below relies
    // on (40, 30) being one of the 64.
    for (int y = 28; y < 36; ++y)
        for (int x = 40; x < 56; x += 2) SetPixel(page, x, y);
    return page;
}

// ---- Load ----------------------------------------------------------------------

TEST(BorderLoad, RefusesEachBadFieldWith13) {
    // Each edit spoils a single field, so a missing refusal points at that field's check. Flag
    // edits assign the whole word, leaving no other bit that could cause the refusal. The values 0
    // and 101, and -1 and 11, lie one step outside the ranges 1 to 100 and 0 to 10, whose ends the
    // next test has accepted.
    const test::RecordEdit<BORDERREMOVEDLGINFO> cases[] = {
        {"structure size 35", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.uStructSize = 35; }},
        {"flag 0x01: no unit", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.uFlags = 0x01; }},
        {"flag 0x08", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.uFlags = 0x08; }},
        {"flag 0x20", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.uFlags = 0x20; }},
        {"flag 0x200", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.uFlags = 0x200; }},
        {"flag 0x400", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.uFlags = 0x400; }},
        {"flag 0x1000", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.uFlags = 0x1000; }},
        {"0x04 without 0x02", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.uFlags = EFFECT_MARK_COLORS; }},
        {"aux size 165", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.uAuxBitmapStructSize = 165; }},
        {"aux null", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.pAuxBitmap = nullptr; }},
        {"percent 0", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.nBorderPercent = 0; }},
        {"percent 101", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.nBorderPercent = 101; }},
        {"variance -1", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.nVariance = -1; }},
        {"variance 11", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.nVariance = 11; }},
        {"white noise -1", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.nWhiteNoiseLength = -1; }},
        {"white noise 11", [](BORDERREMOVEDLGINFO &r) { r.BorderRemove.nWhiteNoiseLength = 11; }},
    };
    test::ExpectEachRefused(K_DlgBorderRemove, &Records::border, cases);
}

// Opens the dialog on valid extremes, checks that every control mirrors its field, then presses OK
// without an edit. The record must come back the same, including bits that no control shows.
TEST(BorderLoad, AcceptsTheBoundsAndPassesForeignBitsThrough) {
    struct Case { int percent, variance, noise; unsigned edges; unsigned flags; };
    // The first two rows hold the lower and upper ends of the three numbers. Edges 0x30 set no
    // edge box, yet must survive OK. The second row has EFFECT_MARK_REGION alone, which is valid
    // but leaves the modification display unchecked; only the third row turns it on.
    const Case cases[] = {
        {1, 0, 0, 0x0, EFFECT_PASS_10},
        {100, 10, 10, 0x30, EFFECT_PASS_10 | EFFECT_MARK_REGION},
        {50, 5, 5, 0xF, BORDER_USE_VARIANCE | EFFECT_MARK_REGION | EFFECT_MARK_COLORS},
    };
    for (const Case &c : cases) {
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        tagBORDERREMOVE &border = records.border.BorderRemove;
        border.nBorderPercent = c.percent;
        border.nVariance = c.variance;
        border.nWhiteNoiseLength = c.noise;
        border.uBorderToRemove = c.edges;
        border.uFlags = c.flags;
        // The snapshot is taken before the dialog runs and through CopyBytes, because the memcmp
        // below also compares padding bytes, which a plain structure assignment need not carry
        // over.
        BORDERREMOVEDLGINFO before;
        test::CopyBytes(before, records.border);
        EXPECT_EQ(RunBorder(records.border, [&](HWND d) {
                      EXPECT_EQ(SendDlgItemMessageW(d, kPercent, KSM_GETVALUE, 0, 0), c.percent);
                      EXPECT_EQ(SendDlgItemMessageW(d, kVariance, KSM_GETVALUE, 0, 0), c.variance);
                      EXPECT_EQ(SendDlgItemMessageW(d, kNoise, KSM_GETVALUE, 0, 0), c.noise);
                      const bool variance = (c.flags & BORDER_USE_VARIANCE) != 0;
                      EXPECT_EQ(SendDlgItemMessageW(d, kUseVariance, BM_GETCHECK, 0, 0) == BST_CHECKED, variance);
                      // The variance entry is enabled only while its check box is on, though it
                      // shows the record's number in both states.
                      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, kVariance)) != FALSE, variance);
                      const struct { int id; unsigned bit; } boxes[] = {
                          {kLeft, BORDER_EDGE_LEFT}, {kRight, BORDER_EDGE_RIGHT},
                          {kTop, BORDER_EDGE_TOP},   {kBottom, BORDER_EDGE_BOTTOM}};
                      for (const auto &box : boxes)
                          EXPECT_EQ(SendDlgItemMessageW(d, box.id, BM_GETCHECK, 0, 0) == BST_CHECKED,
                                    (c.edges & box.bit) != 0)
                              << box.id;
                      // 0x06 is EFFECT_MARK_REGION and EFFECT_MARK_COLORS together. Both bits are
                      // needed: with 0x02 alone the box is clear and the colour picker disabled.
                      const bool display = (c.flags & 0x06) == 0x06;
                      EXPECT_EQ(SendDlgItemMessageW(d, kShowMod, BM_GETCHECK, 0, 0) == BST_CHECKED, display);
                      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, kPicker)) != FALSE, display);
                      test::PressButton(d, IDOK);
                  }),
                  KSDLG_RESULT_OK);
        BORDERREMOVEDLGINFO expected;
        test::CopyBytes(expected, before);
        // The zoom setting is taken from the result, which leaves it out of the comparison; every
        // other byte must equal the snapshot.
        expected.bZoomToFit = records.border.bZoomToFit;
        EXPECT_EQ(std::memcmp(&expected, &records.border, sizeof expected), 0) << "nothing touched, nothing lost";
    }
}

// ---- What the dialog shows -------------------------------------------------------

TEST(BorderDialog, ShowsTheTextsOfTheStringTable) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // The ampersands are part of the expected texts: they mark the keyboard mnemonics, so moving
    // one to another letter fails here even though the visible word stays the same.
    RunBorder(records.border, [](HWND d) {
        EXPECT_EQ(test::Caption(d), L"Border Removal");
        EXPECT_EQ(test::ItemText(d, 3006), L"Settings");
        EXPECT_EQ(test::ItemText(d, 3003), L"Border &Percent");
        EXPECT_EQ(test::ItemText(d, kUseVariance), L"&Variance");
        EXPECT_EQ(test::ItemText(d, kLeft), L"&Left");
        EXPECT_EQ(test::ItemText(d, kRight), L"&Right");
        EXPECT_EQ(test::ItemText(d, kTop), L"&Top");
        EXPECT_EQ(test::ItemText(d, kBottom), L"&Bottom");
        EXPECT_EQ(test::ItemText(d, 3002), L"After");
        test::PressButton(d, IDCANCEL);
    });
}

// ---- Controls, OK and Cancel -------------------------------------------------------

TEST(BorderDialog, VarianceAndWhiteNoiseLandInTheirOwnFields) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // The variance entry is enabled only with this bit. The two numbers differ so that a swap of
    // the fields would show at once.
    records.border.BorderRemove.uFlags = BORDER_USE_VARIANCE;
    records.border.BorderRemove.nVariance = 3;
    records.border.BorderRemove.nWhiteNoiseLength = 7;
    RunBorder(records.border, [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, kVariance, KSM_GETVALUE, 0, 0), 3);
        EXPECT_EQ(SendDlgItemMessageW(d, kNoise, KSM_GETVALUE, 0, 0), 7);
        test::ChooseValue(d, kVariance, 5);
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(records.border.BorderRemove.nVariance, 5);
    EXPECT_EQ(records.border.BorderRemove.nWhiteNoiseLength, 7);
    // The second run starts from the record the first one wrote. It edits only the white noise, so
    // the variance must still be the 5 chosen before.
    RunBorder(records.border, [](HWND d) {
        test::ChooseValue(d, kNoise, 2);
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(records.border.BorderRemove.nVariance, 5);
    EXPECT_EQ(records.border.BorderRemove.nWhiteNoiseLength, 2);
}

TEST(BorderDialog, CheckBoxesSetTheirBitsAndAlwaysRefresh) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    records.border.BorderRemove.uFlags = BORDER_USE_VARIANCE;
    records.border.BorderRemove.nVariance = 4;
    records.border.BorderRemove.uBorderToRemove = 0x30 | BORDER_EDGE_LEFT | BORDER_EDGE_TOP;
    RunBorder(records.border, [](HWND d) {
        // The count is read once the dialog is open, so refreshes made while opening do not
        // matter; only the difference is tested.
        const int start = test::RefreshCount(d);
        test::ClickCheckBox(d, kUseVariance);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kVariance)));
        test::ClickCheckBox(d, kLeft);    // off
        test::ClickCheckBox(d, kRight);   // on
        test::ClickCheckBox(d, kBottom);  // on
        test::ClickCheckBox(d, kBottom);  // off again
        test::ClickCheckBox(d, kShowMod);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kPicker)));
        // Six clicks, six refreshes: the second click on the bottom box counts too, although it
        // restores the earlier state.
        EXPECT_EQ(test::RefreshCount(d), start + 6);
        test::PressButton(d, IDOK);
    });
    // The variance bit was clicked off and the display box added both mark bits, so exactly these
    // two remain.
    EXPECT_EQ(records.border.BorderRemove.uFlags, EFFECT_MARK_REGION | EFFECT_MARK_COLORS);
    EXPECT_EQ(records.border.BorderRemove.nVariance, 4) << "a disabled entry keeps its value";
    EXPECT_EQ(records.border.BorderRemove.uBorderToRemove, 0x30u | BORDER_EDGE_RIGHT | BORDER_EDGE_TOP)
        << "bits above the edges come back unchanged";
}

TEST(BorderDialog, EqualValuesDoNotRefresh) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    records.border.BorderRemove.uFlags = BORDER_USE_VARIANCE | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    records.border.BorderRemove.nVariance = 2;
    records.border.BorderRemove.nWhiteNoiseLength = 3;
    records.border.crBlackArea = RGB(0, 128, 0);
    RunBorder(records.border, [](HWND d) {
        const int start = test::RefreshCount(d);
        // The test sets no percent itself: 10 is the value Records starts with, and choosing it
        // again must count as no change. The other three choices repeat values set above.
        test::ChooseValue(d, kPercent, 10);
        test::ChooseValue(d, kVariance, 2);
        test::ChooseValue(d, kNoise, 3);
        test::ChooseColor(d, kPicker, RGB(0, 128, 0));
        EXPECT_EQ(test::RefreshCount(d), start);
        test::ChooseValue(d, kPercent, 11);
        test::ChooseValue(d, kVariance, 1);
        test::ChooseValue(d, kNoise, 4);
        test::ChooseColor(d, kPicker, RGB(0, 0, 128));
        // One refresh for each of the four changed values, and none left over from the four equal
        // choices before them.
        EXPECT_EQ(test::RefreshCount(d), start + 4);
        test::PressButton(d, IDCANCEL);
    });
}

TEST(BorderDialog, OkWritesExactlyTheEditedFields) {
    test::ExpectOkWritesExactly(
        K_DlgBorderRemove, &Records::border,
        [](BORDERREMOVEDLGINFO &r) {
            r.BorderRemove.uFlags = EFFECT_PASS_10;
            // This value has no control and is absent from the expected edits below, so OK must
            // hand it back unchanged.
            r.BorderRemove.dwAuxData = 0xABCD;
        },
        [](HWND d) {
            test::ChooseValue(d, kPercent, 25);
            // The box has to be clicked before the variance is chosen, because the flags set above
            // leave that entry disabled. The display box precedes the colour picker for the same
            // reason.
            test::ClickCheckBox(d, kUseVariance);
            test::ChooseValue(d, kVariance, 6);
            test::ChooseValue(d, kNoise, 8);
            test::ClickCheckBox(d, kTop);  // off
            test::ClickCheckBox(d, kShowMod);
            test::ChooseColor(d, kPicker, RGB(200, 0, 0));
            test::PressButton(d, IDOK);
        },
        [](BORDERREMOVEDLGINFO &expected) {
            expected.BorderRemove.uFlags = EFFECT_PASS_10 | BORDER_USE_VARIANCE | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
            expected.BorderRemove.nBorderPercent = 25;
            expected.BorderRemove.nVariance = 6;
            expected.BorderRemove.nWhiteNoiseLength = 8;
            // The record starts with all four edges set, and the one click on the top box clears
            // just that bit.
            expected.BorderRemove.uBorderToRemove = 0xF & ~BORDER_EDGE_TOP;
            expected.crBlackArea = RGB(200, 0, 0);
        });
}

TEST(BorderDialog, CancelLeavesRecordAndBitmapByteForByte) {
    // The page has real borders, so a change to the caller's bitmap made before Cancel would have
    // pixels to show up in.
    test::ExpectCancelLeavesEverything(K_DlgBorderRemove, &Records::border, BorderedPage, [](HWND d) {
        test::ChooseValue(d, kPercent, 50);
        test::ClickCheckBox(d, kLeft);
        test::ClickCheckBox(d, kShowMod);
        test::ChooseColor(d, kPicker, RGB(9, 9, 9));
        test::PressButton(d, IDCANCEL);
    });
}

// ---- The effect ------------------------------------------------------------------

TEST(BorderDialog, ProcessBitmapRemovesTheBordersFromTheCallersPixels) {
    Page page = BorderedPage();
    // DLG_PROCESS_BITMAP makes OK apply the effect to the caller's bitmap as well as write the
    // record.
    Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP);
    const int blackBefore = CountBlack(page);
    EXPECT_EQ(RunBorder(records.border, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK);
    EXPECT_LT(CountBlack(page), blackBefore);
    // Row 32 lies outside the top and bottom bands, so this pixel was black only because of the
    // left one.
    EXPECT_FALSE(Black(page, 1, 32)) << "the left band is gone";
    EXPECT_TRUE(Black(page, 40, 30)) << "the text stays";
}

TEST(BorderDialog, OneColourDisplayPaintsOnlyTheRemovedPixels) {
    test::ExpectOneColourDisplay(K_DlgBorderRemove, &Records::border, BorderedPage, kShowMod, kLeft);
}

}  // namespace

namespace {

}  // namespace

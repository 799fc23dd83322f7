// inverted_text_dialog_test.cpp - the inverted-text dialog driven as a user
// drives it, through K_DlgInvertedText: what its load refuses and accepts,
// what it shows, the black-percent slider and its rounding, the units, the
// modification box, what OK writes, what Cancel leaves, the processing on
// OK and the two-colour modification display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <vector>

#include "controls/control_windows.h"
#include "controls/ks_messages.h"
#include "dialog_cases.h"
#include "dialog_driver.h"
#include "test_records.h"

namespace {

using test::Page;
using test::Records;

// Drives the modal dialog from inside. Each test builds a page and a set of records pointing at
// its bitmap, edits the inverted-text record, and hands RunInverted a callback that works the
// controls while the dialog is open. The callback has to finish with OK or Cancel, and only after
// the call returns are the record and the pixels compared with what is expected. Refreshes are
// counted relative to a count taken at the start of the callback, so the refreshes of loading do
// not matter.
constexpr int kAfter = 21204;
// Control ids of the dialog under test. kResolution is the entry for a resolution and
// kResolutionText the fixed text shown in its place when the bitmap supplies one, so just one of
// the two is expected to be visible.
constexpr int kUnit = 7903, kMinWidth = 7906, kMinHeight = 7908, kResolution = 7912, kResolutionText = 7915,
              kShowMod = 7916, kMinPercent = 7918, kMaxPercent = 7920, kWhitePicker = 7921, kBlackPicker = 7922,
              kSlider = 7923;
constexpr int kInches = 0, kPixels = 1;  // unit combo items

// Returns what the dialog export returns, KSDLG_RESULT_OK after an accepted OK. The callback runs
// while this call is still in progress, so it may capture the caller's locals by reference.
int RunInverted(INVERTEDTEXTDLGINFO &info, const std::function<void(HWND)> &drive) {
    return test::RunExport(&K_DlgInvertedText, info, drive);
}

// One bit per pixel, the leftmost pixel in the highest bit, and a set bit is black. For x = 10 the
// byte is the second of the row and the mask is 0x80 >> 2 = 0x20. There is no range check, so the
// caller must stay inside the page.
void PutPixel(Page &page, int x, int y, bool black) {
    unsigned char &b = page.pixels[static_cast<size_t>(y * page.bitmap.nBytesPerLine + x / 8)];
    const auto bit = static_cast<unsigned char>(0x80 >> (x % 8));
    b = black ? static_cast<unsigned char>(b | bit) : static_cast<unsigned char>(b & ~bit);
}

// The far edges are exclusive: x0 = 10 with w = 85 fills columns 10 to 94. A width or height of 0
// paints nothing.
void FillRect(Page &page, int x0, int y0, int w, int h, bool black) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) PutPixel(page, x, y, black);
}

// Three lines of six letters at (10, 10): "o"s (a ring round a counter)
// and "n"s, 9 x 14 pixels each; white on black when `inverted`, else as
// they read.
Page TextPage(bool inverted) {
    // Both variants share one geometry, so the inverted page and the plain one differ only inside
    // the block. The tests of the effect rely on this when they take TextPage(false) as the exact
    // result expected from TextPage(true).
    Page page(120, 90);
    constexpr int kX = 10, kY = 10, kMargin = 8, kLines = 3, kLetters = 6, kW = 9, kH = 14;
    // The - 3 and - 8 drop the gap after the last letter and the last line, so the margin is 8 on
    // all sides. The block is 16 + 72 - 3 = 85 wide and 16 + 66 - 8 = 74 high, covering columns 10
    // to 94 and rows 10 to 83 of the 120 x 90 page.
    if (inverted) FillRect(page, kX, kY, 2 * kMargin + kLetters * 12 - 3, 2 * kMargin + kLines * 22 - 8, true);
    const bool ink = !inverted;
    for (int l = 0; l < kLines; ++l)
        for (int k = 0; k < kLetters; ++k) {
            const int x = kX + kMargin + k * 12, y = kY + kMargin + l * 22;
            // The two shapes alternate along a line and from line to line, giving nine of each. An
            // "o" has 9 x 14 - 3 x 6 = 108 ink pixels and an "n" has 27 + 66 = 93.
            if ((k + l) % 2 == 0) {
                FillRect(page, x, y, kW, kH, ink);
                // The counter must be painted after the letter body, because it puts the
                // background colour back into the middle 3 x 6 pixels.
                FillRect(page, x + 3, y + 4, kW - 6, kH - 8, !ink);
            } else {
                FillRect(page, x, y, kW, 3, ink);
                FillRect(page, x, y, 3, kH, ink);
                FillRect(page, x + kW - 3, y, 3, kH, ink);
            }
        }
    return page;
}

// The vector starts at -1, which no percent can be, so a slider that does not fill in the array
// fails the comparison instead of passing by chance. The message is sent, not posted, so the array
// is filled before the function returns.
std::vector<double> Markers(HWND dialog) {
    std::vector<double> m(2, -1.0);
    SendDlgItemMessageW(dialog, kSlider, KSM_GETMARKERS, 2, reinterpret_cast<LPARAM>(m.data()));
    return m;
}

// Moves both markers in one message, lower first. The dialog answers as it does to a user's drag:
// it updates the two percent texts and refreshes. The local array may be passed by address because
// the send waits for the slider.
void MoveMarkers(HWND dialog, double lower, double upper) {
    const double m[2] = {lower, upper};
    SendDlgItemMessageW(dialog, kSlider, KSM_MOVEMARKERS, 2, reinterpret_cast<LPARAM>(m));
}

// ---- Load ----------------------------------------------------------------------

TEST(InvertedLoad, RefusesEachBadFieldWith13) {
    // Each entry breaks one rule, mostly by the value next to a bound, so a failure names the
    // check that is wrong. The flag entries assign the whole flag word, which leaves no other bit
    // to be blamed for the refusal.
    const test::RecordEdit<INVERTEDTEXTDLGINFO> cases[] = {
        {"structure size 35", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.uStructSize = 35; }},
        {"flag 0x08", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.uFlags = 0x08; }},
        {"flag 0x20", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.uFlags = 0x20; }},
        {"flag 0x100", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.uFlags = 0x100; }},
        {"flag 0x2000", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.uFlags = 0x2000; }},
        {"0x04 without 0x02", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.uFlags = EFFECT_MARK_COLORS; }},
        {"aux size 163", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.uAuxBitmapStructSize = 163; }},
        {"aux null", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.pAuxBitmap = nullptr; }},
        {"width 0", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.nMinWidth = 0; }},
        {"height 0", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.nMinHeight = 0; }},
        {"width 32768", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.nMinWidth = 32768; }},
        {"height 109224 thousandths at 300 dpi", [](INVERTEDTEXTDLGINFO &r) {
             // The unit flag must be set together with the size. As pixels 109224 would be refused
             // anyway, while here it tests the converted limit: 32767 pixels at 300 dpi are 32767
             // * 1000 / 300 = 109223 thousandths, cut down from 109223.33.
             r.InvertedText.uFlags = UNIT_THOUSANDTHS;
             r.InvertedText.nMinHeight = 109224;
         }},
        {"lower percent -1", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.nMinBlackPercent = -1; }},
        {"upper percent 101", [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.nMaxBlackPercent = 101; }},
        {"lower above upper", [](INVERTEDTEXTDLGINFO &r) {
             // Both values lie within 0 to 100, so only their order can be the reason for the
             // refusal. Equal values are allowed, as the next test shows.
             r.InvertedText.nMinBlackPercent = 60;
             r.InvertedText.nMaxBlackPercent = 59;
         }},
    };
    test::ExpectEachRefused(&K_DlgInvertedText, &Records::inverted, cases);
}

TEST(InvertedLoad, AcceptsTheBoundsAndGivesForeignBitsBack) {
    // `bitmap` chooses between a record with a page and one without. It matters for sizes in
    // thousandths, since their limit depends on the resolution the bitmap gives.
    struct Case { const char *what; bool bitmap; void (*edit)(INVERTEDTEXTDLGINFO &); };
    const Case cases[] = {
        {"percent 0 and 100", true, [](INVERTEDTEXTDLGINFO &r) {
             r.InvertedText.nMinBlackPercent = 0;
             r.InvertedText.nMaxBlackPercent = 100;
         }},
        {"equal percents", true, [](INVERTEDTEXTDLGINFO &r) {
             r.InvertedText.nMinBlackPercent = 55;
             r.InvertedText.nMaxBlackPercent = 55;
         }},
        {"bits 0x10 and 0x1000", true,
         [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.uFlags = EFFECT_PASS_10 | INVERTED_PASS_1000; }},
        {"32767 pixels", true, [](INVERTEDTEXTDLGINFO &r) { r.InvertedText.nMinWidth = 32767; }},
        {"109223 thousandths at 300 dpi", true, [](INVERTEDTEXTDLGINFO &r) {
             r.InvertedText.uFlags = UNIT_THOUSANDTHS;
             r.InvertedText.nMinWidth = 109223;
         }},
        {"32767000 thousandths without a bitmap (1 dpi)", false, [](INVERTEDTEXTDLGINFO &r) {
             // Without a bitmap one pixel counts as one inch, or 1000 thousandths, so the
             // 32767-pixel limit becomes 32767 * 1000 = 32767000. The same number would be far out
             // of range at 300 dpi.
             r.InvertedText.uFlags = UNIT_THOUSANDTHS;
             r.InvertedText.nMinHeight = 32767000;
         }},
    };
    for (const Case &c : cases) {
        Page page;
        Records records(c.bitmap ? &page.bitmap : nullptr, c.bitmap ? DLG_SHOW_PREVIEW : 0u);
        c.edit(records.inverted);
        // The copy is taken after the edit and before the dialog runs. It goes byte by byte
        // because memcmp below also compares padding, which a plain structure assignment need not
        // carry over.
        INVERTEDTEXTDLGINFO before;
        test::CopyBytes(before, records.inverted);
        EXPECT_EQ(RunInverted(records.inverted, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK)
            << c.what;
        EXPECT_EQ(std::memcmp(&before, &records.inverted, sizeof before), 0) << c.what << ": OK gives it all back";
    }
}

// ---- What the dialog shows -------------------------------------------------------

TEST(InvertedDialog, ShowsTheRecordAndTheTexts) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    // Each field gets a value of its own, so that two controls wired to each other's field would
    // show up. The sizes are in thousandths and are expected as inches with three decimals: 1500
    // reads 1.500 and 250 reads 0.250.
    tagINVERTEDTEXT &inv = records.inverted.InvertedText;
    inv.uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    inv.nMinWidth = 1500;
    inv.nMinHeight = 250;
    inv.nMinBlackPercent = 35;
    inv.nMaxBlackPercent = 92;
    records.inverted.crBlackArea = RGB(1, 2, 3);
    records.inverted.crWhiteArea = RGB(4, 5, 6);
    RunInverted(records.inverted, [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETCURSEL, 0, 0), kInches);
        EXPECT_EQ(test::ComboItemText(d, kUnit, 0), L"Inches");
        EXPECT_EQ(test::ComboItemText(d, kUnit, 1), L"Pixels");
        // The item data, not the position, carries the unit: 1 for thousandths and 0 for pixels,
        // although Inches comes first in the list.
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETITEMDATA, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessageW(d, kUnit, CB_GETITEMDATA, 1, 0), 0);
        EXPECT_EQ(test::ItemText(d, kMinWidth), L"1.500");
        EXPECT_EQ(test::ItemText(d, kMinHeight), L"0.250");
        EXPECT_EQ(Markers(d), (std::vector<double>{35.0, 92.0}));
        EXPECT_EQ(test::ItemText(d, kMinPercent), L"35");
        EXPECT_EQ(test::ItemText(d, kMaxPercent), L"92");
        EXPECT_EQ(SendDlgItemMessageW(d, kShowMod, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kBlackPicker)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kWhitePicker)));
        EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kBlackPicker, KSM_GETCOLOR, 0, 0)), RGB(1, 2, 3));
        EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kWhitePicker, KSM_GETCOLOR, 0, 0)), RGB(4, 5, 6));
        EXPECT_TRUE(test::IsVisible(d, kResolutionText));
        EXPECT_FALSE(test::IsVisible(d, kResolution));
        EXPECT_EQ(test::ItemText(d, kResolutionText), L"(300, 300)");
        EXPECT_EQ(test::Caption(d), L"Inverted Text");
        EXPECT_EQ(test::ItemText(d, 7905), L"Minimum &Width");
        EXPECT_EQ(test::ItemText(d, 7907), L"Minimum &Height");
        EXPECT_EQ(test::ItemText(d, 7909), L"Invert");
        EXPECT_EQ(test::ItemText(d, 7910), L"Black Percent");
        EXPECT_EQ(test::ItemText(d, 7917), L"Minimum");
        EXPECT_EQ(test::ItemText(d, 7919), L"Maximum");
        EXPECT_EQ(test::ItemText(d, 7924), L"&Black area");
        EXPECT_EQ(test::ItemText(d, 7925), L"&White area");
        EXPECT_EQ(test::ItemText(d, kShowMod), L"&Show modification as color selection");
        EXPECT_EQ(test::ItemText(d, 7901), L"Before");
        EXPECT_EQ(test::ItemText(d, 7902), L"After");
        test::PressButton(d, IDCANCEL);
    });
}

// ---- The slider ------------------------------------------------------------------

TEST(InvertedSlider, MarkersRoundToWholePercentsAndAlwaysRefresh) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    EXPECT_EQ(RunInverted(records.inverted, [](HWND d) {
                  // Counted inside the callback, when the dialog has already loaded, so the checks
                  // below see only the refreshes the marker moves cause.
                  const int start = test::RefreshCount(d);
                  MoveMarkers(d, 0.0, 100.0);
                  EXPECT_EQ(test::ItemText(d, kMinPercent), L"0");
                  EXPECT_EQ(test::ItemText(d, kMaxPercent), L"100");
                  MoveMarkers(d, 0.0, 100.0);
                  EXPECT_EQ(test::RefreshCount(d), start + 2) << "the same markers refresh too";
                  // The pair tells rounding from its neighbours. 12.5 must become 13, where
                  // cutting off or rounding halves to even would give 12, and 87.49 must become
                  // 87, where rounding up would give 88.
                  MoveMarkers(d, 12.5, 87.49);
                  EXPECT_EQ(test::ItemText(d, kMinPercent), L"13");
                  EXPECT_EQ(test::ItemText(d, kMaxPercent), L"87");
                  EXPECT_EQ(test::RefreshCount(d), start + 3);
                  test::PressButton(d, IDOK);
              }),
              KSDLG_RESULT_OK);
    // The record takes the rounded whole numbers shown in the texts, not the marker positions 12.5
    // and 87.49.
    EXPECT_EQ(records.inverted.InvertedText.nMinBlackPercent, 13);
    EXPECT_EQ(records.inverted.InvertedText.nMaxBlackPercent, 87);
}

// ---- Units -----------------------------------------------------------------------

TEST(InvertedUnits, UnitChangeConvertsBothSizesAndBack) {
    struct Case { const char *what; std::vector<int> selections; int width, height; bool thousandths; };
    // At 300 dpi: 150 px -> 500 th -> 150 px; 1 px -> 3 th -> 1 px.
    const Case cases[] = {
        {"to inches", {kInches}, 500, 3, true},
        {"to inches and back", {kInches, kPixels}, 150, 1, false},
    };
    for (const Case &c : cases) {
        Page page(400, 300);
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        records.inverted.InvertedText.nMinWidth = 150;
        // The smallest size shows the lower bound at work. One pixel is 3.33 thousandths, cut to
        // 3, and 3 thousandths are only 0.9 of a pixel, yet the way back must give 1 and not 0,
        // which the load would refuse.
        records.inverted.InvertedText.nMinHeight = 1;
        RunInverted(records.inverted, [&](HWND d) {
            const int start = test::RefreshCount(d);
            // The record starts in pixels, so each selection in these cases really changes the
            // unit and one refresh per selection is expected.
            for (int selection : c.selections) test::SelectComboItem(d, kUnit, selection);
            EXPECT_EQ(test::RefreshCount(d), start + static_cast<int>(c.selections.size())) << c.what;
            if (c.thousandths) {
                EXPECT_EQ(test::ItemText(d, kMinWidth), L"0.500") << c.what;
                EXPECT_EQ(test::ItemText(d, kMinHeight), L"0.003") << c.what;
            }
            test::PressButton(d, IDOK);
        });
        EXPECT_EQ(records.inverted.InvertedText.nMinWidth, c.width) << c.what;
        EXPECT_EQ(records.inverted.InvertedText.nMinHeight, c.height) << c.what;
        EXPECT_EQ((records.inverted.InvertedText.uFlags & UNIT_THOUSANDTHS) != 0, c.thousandths) << c.what;
    }
}

TEST(InvertedUnits, TypedZeroIsNotTakenAndTheCorrectionShowsOnePixel) {
    for (bool thousandths : {false, true}) {
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        records.inverted.InvertedText.uFlags = thousandths ? UNIT_THOUSANDTHS : 0u;
        // A start value away from the bound is needed: the correction to one pixel must be a real
        // change, or it would cause no refresh to count.
        records.inverted.InvertedText.nMinWidth = 100;
        RunInverted(records.inverted, [&](HWND d) {
            const int start = test::RefreshCount(d);
            test::TypeText(d, kMinWidth, L"0");
            EXPECT_EQ(test::RefreshCount(d), start) << "0 is below the bound";
            // Typing and leaving the edit are two separate steps. An out-of-range text is ignored
            // while it is typed, and only the verification replaces it with the nearest bound,
            // here one pixel or its 3 thousandths.
            test::VerifyEdit(d, kMinWidth);
            EXPECT_EQ(test::ItemText(d, kMinWidth), thousandths ? L"0.003" : L"1");
            EXPECT_EQ(test::RefreshCount(d), start + 1) << "the correction is taken";
            // In inches 200 means 200000 thousandths, above the 109223 that 32767 pixels make at
            // 300 dpi. In pixels 40000 is above 32767 itself.
            test::TypeText(d, kMinHeight, thousandths ? L"200" : L"40000");  // above the limit
            test::VerifyEdit(d, kMinHeight);
            EXPECT_EQ(test::ItemText(d, kMinHeight), thousandths ? L"109.223" : L"32767");
            test::PressButton(d, IDOK);
        });
        EXPECT_EQ(records.inverted.InvertedText.nMinWidth, thousandths ? 3 : 1);
        // The limit in thousandths is read back from the text 109.223, and reading cuts off
        // fractions, so the stored value is compared with the shared constant and not with 109223.
        EXPECT_EQ(records.inverted.InvertedText.nMinHeight, thousandths ? test::kTypedLimitThousandths : 32767);
    }
}

// ---- Controls, OK and Cancel -------------------------------------------------------

TEST(InvertedDialog, ModificationBoxSetsBothBitsAndTheirPickers) {
    {
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        // With both mark bits set the box starts checked, so the single click below turns it off.
        // INVERTED_PASS_1000 has no control here and must come through unchanged.
        records.inverted.InvertedText.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS | INVERTED_PASS_1000;
        RunInverted(records.inverted, [](HWND d) {
            const int start = test::RefreshCount(d);
            test::ClickCheckBox(d, kShowMod);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kBlackPicker)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kWhitePicker)));
            EXPECT_EQ(test::RefreshCount(d), start + 1);
            test::PressButton(d, IDOK);
        });
        EXPECT_EQ(records.inverted.InvertedText.uFlags, INVERTED_PASS_1000) << "both bits clear, 0x1000 kept";
    }
    {
        // 0x02 alone: the box is unchecked, and untouched gives 0x02 back.
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        records.inverted.InvertedText.uFlags = EFFECT_MARK_REGION;
        // Nothing is clicked before OK. The dialog must therefore not rebuild the mark bits from
        // the unchecked box, or the lone 0x02 would be lost.
        RunInverted(records.inverted, [](HWND d) {
            EXPECT_EQ(SendDlgItemMessageW(d, kShowMod, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kBlackPicker)));
            test::PressButton(d, IDOK);
        });
        EXPECT_EQ(records.inverted.InvertedText.uFlags, EFFECT_MARK_REGION);
    }
}

TEST(InvertedDialog, OkWritesExactlyTheEditedFields) {
    test::ExpectOkWritesExactly<INVERTEDTEXTDLGINFO>(
        &K_DlgInvertedText, &Records::inverted,
        [](INVERTEDTEXTDLGINFO &r) {
            // Neither value has a control in the dialog. They are planted so that an OK which
            // rebuilt the record, and did not just write the edited fields, would be noticed.
            r.InvertedText.uFlags = EFFECT_PASS_10;
            r.InvertedText.dwAuxData = 0xABCD;
        },
        [](HWND d) {
            test::TypeText(d, kMinWidth, L"30");
            test::TypeText(d, kMinHeight, L"12");
            MoveMarkers(d, 20.0, 70.0);
            // The box comes before the colours because the pickers are disabled while it is off,
            // and a user could not reach them otherwise.
            test::ClickCheckBox(d, kShowMod);
            test::ChooseColor(d, kBlackPicker, RGB(200, 0, 0));
            test::ChooseColor(d, kWhitePicker, RGB(0, 0, 200));
            test::PressButton(d, IDOK);
        },
        [](INVERTEDTEXTDLGINFO &r) {
            // The expected record lists just what the driver changed. The auxiliary data is absent
            // on purpose: it has to stay at 0xABCD.
            r.InvertedText.uFlags = EFFECT_PASS_10 | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
            r.InvertedText.nMinWidth = 30;
            r.InvertedText.nMinHeight = 12;
            r.InvertedText.nMinBlackPercent = 20;
            r.InvertedText.nMaxBlackPercent = 70;
            r.crBlackArea = RGB(200, 0, 0);
            r.crWhiteArea = RGB(0, 0, 200);
        });
}

TEST(InvertedDialog, CancelLeavesRecordAndBitmapByteForByte) {
    test::ExpectCancelLeavesEverything<INVERTEDTEXTDLGINFO>(
        &K_DlgInvertedText, &Records::inverted, [] { return TextPage(true); }, [](HWND d) {
            // Touches a size, the unit, the slider, the box and a colour, so a control that wrote
            // straight into the caller's record would be caught after Cancel.
            test::TypeText(d, kMinWidth, L"20");
            test::SelectComboItem(d, kUnit, kInches);
            MoveMarkers(d, 5.0, 95.0);
            test::ClickCheckBox(d, kShowMod);
            test::ChooseColor(d, kWhitePicker, RGB(9, 9, 9));
            test::PressButton(d, IDCANCEL);
        });
}

// ---- The effect ------------------------------------------------------------------

TEST(InvertedDialog, ProcessBitmapTurnsTheBlockIntoBlackOnWhiteText) {
    Page page = TextPage(true);
    const Page expected = TextPage(false);
    Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP);
    // The widest range keeps the percent bounds out of this test. By the drawing, 4481 of the
    // block's 6290 pixels are black, about 71 percent.
    records.inverted.InvertedText.nMinBlackPercent = 0;
    records.inverted.InvertedText.nMaxBlackPercent = 100;
    EXPECT_EQ(RunInverted(records.inverted, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK);
    // Compares the whole buffer, so the margins must turn white along with the letters turning
    // black, and nothing outside the block may change.
    EXPECT_EQ(page.pixels, expected.pixels);
}

TEST(InvertedDialog, TwoColourDisplayPaintsTheTurnedPixelsInTheirColours) {
    const Page original = TextPage(true), processed = TextPage(false);
    int turnedWhite = 0, turnedBlack = 0;
    for (size_t i = 0; i < original.pixels.size(); ++i)
        for (int b = 0; b < 8; ++b) {
            // Compares the pages bit by bit. The block's background goes from black to white, 6290
            // - 1809 = 4481 pixels, and the letters from white to black, 9 * 108 + 9 * 93 = 1809.
            // Padding bits are equal in both pages and add nothing.
            const bool was = (original.pixels[i] >> b) & 1, is = (processed.pixels[i] >> b) & 1;
            turnedWhite += was && !is;
            turnedBlack += !was && is;
        }
    // If either count were 0, the run with the display on would expect the same as the run with it
    // off and would prove nothing.
    ASSERT_GT(turnedWhite, 0);
    ASSERT_GT(turnedBlack, 0);
    const COLORREF blackArea = RGB(255, 0, 0), whiteArea = RGB(0, 0, 255);
    for (bool shown : {true, false}) {
        Page page = TextPage(true);
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        // The starting flags are the opposite of the wanted state, so the same single click leads
        // to it in both runs and brings the refresh that redraws the view.
        records.inverted.InvertedText.uFlags = shown ? 0u : EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
        records.inverted.InvertedText.nMinBlackPercent = 0;
        records.inverted.InvertedText.nMaxBlackPercent = 100;
        records.inverted.crBlackArea = blackArea;
        records.inverted.crWhiteArea = whiteArea;
        RunInverted(records.inverted, [&](HWND d) {
            HWND after = GetDlgItem(d, kAfter);
            // Must come before the counting: at any other zoom the number of painted screen pixels
            // would not equal the number of changed bitmap pixels.
            SendMessageW(after, KSM_VIEW_SETZOOMMODE, 1, 0);  // actual size: one pixel each
            test::ClickCheckBox(d, kShowMod);                 // on (shown) or off, and a refresh
            // Pixels that became white are painted with the black area's
            // colour, those that became black with the white area's.
            EXPECT_EQ(test::CountPrintedPixels(after, blackArea), shown ? turnedWhite : 0);
            EXPECT_EQ(test::CountPrintedPixels(after, whiteArea), shown ? turnedBlack : 0);
            test::PressButton(d, IDCANCEL);
        });
    }
}

}  // namespace

namespace {

}  // namespace

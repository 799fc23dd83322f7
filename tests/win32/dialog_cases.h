// dialog_cases.h - what the tests of every document dialog check in the
// same way, whatever the dialog: a refused record, OK writing exactly the
// edited fields, Cancel leaving everything, the one-colour modification
// display. Each takes the dialog's export and its record in Records; the
// dialog's own test supplies the edits and the user's actions.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <vector>

#include "controls/control_windows.h"
#include "dialog_driver.h"
#include "resources/ids/framework_ids.h"
#include "test_records.h"

namespace test {

template <class Record>
using ExportFn = int(WINAPI *)(HWND, Record *);

// An edit of a record; not used to deduce Record, so a lambda converts.
template <class Record>
struct RecordChange {
    using type = void (*)(Record &);
};
template <class Record>
using RecordChangeFn = typename RecordChange<Record>::type;

// Opens the export's dialog on `record` and runs `drive` in it.
template <class Record>
int RunExport(ExportFn<Record> exportFn, Record &record, const std::function<void(HWND)> &drive,
              bool *drove = nullptr) {
    return RunModal([&] { return exportFn(HostWindow(), &record); }, drive, drove);
}

template <class Record>
struct RecordEdit {
    const char *what;
    void (*edit)(Record &);
};

// Each edit of a valid record must be refused with -13: the dialog never
// shows and the record stays as it was, byte for byte.
template <class Record, size_t N>
void ExpectEachRefused(ExportFn<Record> exportFn, Record Records::*which, const RecordEdit<Record> (&cases)[N]) {
    for (const RecordEdit<Record> &c : cases) {
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        Record &record = records.*which;
        c.edit(record);
        Record before;
        CopyBytes(before, record);
        bool drove = false;
        const int result = RunExport(exportFn, record, [](HWND d) { PressButton(d, IDOK); }, &drove);
        EXPECT_EQ(result, KSDLG_ERR_INVALID) << c.what;
        EXPECT_FALSE(drove) << c.what << ": a refused record is never shown";
        EXPECT_EQ(std::memcmp(&before, &record, sizeof before), 0) << c.what;
    }
}

// OK on a valid record with the preview, the zoom tools and zoom to fit,
// and help user data set: `prepare` edits the record first, `drive` acts
// and presses OK, `expect` turns the record as it was into what OK must
// leave (the zoom state is the one the dialog left). Without
// DLG_PROCESS_BITMAP the page stays as it was.
template <class Record>
void ExpectOkWritesExactly(ExportFn<Record> exportFn, Record Records::*which, RecordChangeFn<Record> prepare,
                           const std::function<void(HWND)> &drive, RecordChangeFn<Record> expect) {
    Page page;
    Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS);
    Record &record = records.*which;
    record.bZoomToFit = 1;
    record.pHelpCallBackUserData = &records;
    prepare(record);
    Record before;
    CopyBytes(before, record);
    const std::vector<unsigned char> pixels = page.pixels;
    EXPECT_EQ(RunExport(exportFn, record, drive), KSDLG_RESULT_OK);
    Record expected;
    CopyBytes(expected, before);
    expect(expected);
    expected.bZoomToFit = record.bZoomToFit;  // the state the user left
    EXPECT_EQ(std::memcmp(&expected, &record, sizeof expected), 0);
    EXPECT_EQ(page.pixels, pixels) << "no DLG_PROCESS_BITMAP: the bitmap stays";
}

// Cancel after the changes `drive` makes (it presses Cancel) on a record
// that asks for processing: the record, the bitmap record and the pixels
// stay byte for byte.
template <class Record>
void ExpectCancelLeavesEverything(ExportFn<Record> exportFn, Record Records::*which, Page (*makePage)(),
                                  const std::function<void(HWND)> &drive) {
    Page page = makePage();
    Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP);
    Record &record = records.*which;
    Record before;
    CopyBytes(before, record);
    struct_VORX_Bitmap bitmapBefore;
    CopyBytes(bitmapBefore, page.bitmap);
    const std::vector<unsigned char> pixels = page.pixels;
    EXPECT_EQ(RunExport(exportFn, record, drive), KSDLG_RESULT_CANCEL);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&bitmapBefore, &page.bitmap, sizeof bitmapBefore), 0);
    EXPECT_EQ(page.pixels, pixels);
}

// The one-colour display (line and border removal): the pixels the effect
// removes from `makePage()` are painted in the picker's colour when the box
// `showModId` is checked, and none when the preview is rebuilt with it off
// (by clicking `toggleId` twice); the black pixels stay black either way.
template <class Record>
void ExpectOneColourDisplay(ExportFn<Record> exportFn, Record Records::*which, Page (*makePage)(), int showModId,
                            int toggleId) {
    Page processed = makePage();
    {
        Records records(&processed.bitmap, DLG_PROCESS_BITMAP);
        ASSERT_EQ(RunExport(exportFn, records.*which, [](HWND d) { PressButton(d, IDOK); }), KSDLG_RESULT_OK);
    }
    const Page original = makePage();
    int removed = 0;
    for (size_t i = 0; i < original.pixels.size(); ++i)
        for (int b = 0; b < 8; ++b) removed += ((original.pixels[i] >> b) & 1) && !((processed.pixels[i] >> b) & 1);
    ASSERT_GT(removed, 0);
    const int blackAfter = CountBlack(processed);

    const COLORREF marker = RGB(255, 0, 0);
    for (bool shown : {true, false}) {
        Page page = makePage();
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        Record &record = records.*which;
        record.crBlackArea = marker;
        RunExport(exportFn, record, [&](HWND d) {
            HWND after = GetDlgItem(d, IDC_KS_AFTER_VIEW);
            SendMessageW(after, KSM_VIEW_SETZOOMMODE, 1, 0);  // actual size: one pixel each
            if (shown) {
                ClickCheckBox(d, showModId);
            } else {  // rebuild with the display off, the settings as before
                ClickCheckBox(d, toggleId);
                ClickCheckBox(d, toggleId);
            }
            EXPECT_EQ(CountPrintedPixels(after, marker), shown ? removed : 0);
            EXPECT_EQ(CountPrintedPixels(after, RGB(0, 0, 0)), blackAfter) << "black stays black";
            PressButton(d, IDCANCEL);
        });
    }
}

}  // namespace test

namespace test {

// The effect flags of the two-colour records.
inline unsigned &FlagsOf(INVERTEDTEXTDLGINFO &r) { return r.InvertedText.uFlags; }
inline unsigned &FlagsOf(DOTREMOVEDLGINFO &r) { return r.DotRemove.uFlags; }
inline unsigned &FlagsOf(HOLEPUNCHREMOVEDLGINFO &r) { return r.HolePunch.uFlags; }

// The two-colour display (inverted text, dot and hole-punch removal): with
// the box `showModId` checked, the pixels the effect turned white on
// `makePage()` are painted in the black area's colour and those it turned
// black in the white area's; with the box unchecked neither colour shows.
// `prepare` sets the record up for the effect to act.
template <class Record>
void ExpectTwoColourDisplay(ExportFn<Record> exportFn, Record Records::*which, Page (*makePage)(),
                            RecordChangeFn<Record> prepare, int showModId) {
    Page processed = makePage();
    {
        Records records(&processed.bitmap, DLG_PROCESS_BITMAP);
        prepare(records.*which);
        ASSERT_EQ(RunExport(exportFn, records.*which, [](HWND d) { PressButton(d, IDOK); }), KSDLG_RESULT_OK);
    }
    const Page original = makePage();
    int turnedWhite = 0, turnedBlack = 0;
    for (size_t i = 0; i < original.pixels.size(); ++i)
        for (int b = 0; b < 8; ++b) {
            const bool was = (original.pixels[i] >> b) & 1, is = (processed.pixels[i] >> b) & 1;
            turnedWhite += was && !is;
            turnedBlack += !was && is;
        }
    ASSERT_GT(turnedWhite + turnedBlack, 0);
    const COLORREF blackArea = RGB(255, 0, 0), whiteArea = RGB(0, 0, 255);
    for (bool shown : {true, false}) {
        Page page = makePage();
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        Record &record = records.*which;
        prepare(record);
        unsigned &effectFlags = FlagsOf(record);
        effectFlags &= ~(EFFECT_MARK_REGION | EFFECT_MARK_COLORS);
        if (!shown) effectFlags |= EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
        record.crBlackArea = blackArea;
        record.crWhiteArea = whiteArea;
        RunExport(exportFn, record, [&](HWND d) {
            HWND after = GetDlgItem(d, IDC_KS_AFTER_VIEW);
            SendMessageW(after, KSM_VIEW_SETZOOMMODE, 1, 0);  // actual size: one pixel each
            ClickCheckBox(d, showModId);                      // on (shown) or off, and a refresh
            EXPECT_EQ(CountPrintedPixels(after, blackArea), shown ? turnedWhite : 0);
            EXPECT_EQ(CountPrintedPixels(after, whiteArea), shown ? turnedBlack : 0);
            PressButton(d, IDCANCEL);
        });
    }
}

}  // namespace test

namespace test {

// The showcase of a dialog with units (screenshots are taken from outside
// meanwhile): open it on `record`, leave it `pause` ms in the unit it
// opened with, choose item `inchesItem` of the unit combo, leave it as long
// again, cancel.
template <class Record>
void ShowInPixelsThenInches(ExportFn<Record> exportFn, Record &record, int unitComboId, int inchesItem,
                            DWORD pause) {
    RunModal([&] { return exportFn(HostWindow(), &record); },
             [&](HWND d) {
                 Pause(pause);
                 SelectComboItem(d, unitComboId, inchesItem);
                 Pause(pause);
                 PressButton(d, IDCANCEL);
             },
             nullptr, 3 * pause + 20000);
}

}  // namespace test

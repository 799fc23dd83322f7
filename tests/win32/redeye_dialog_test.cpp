// redeye_dialog_test.cpp - the red-eye dialog driven as a user drives it,
// through K_DlgRemoveRedeye: the load fallbacks, the trackbars and edits
// following each other, the picker's palettes, the preview, and what OK and
// Cancel leave in the record and the photo.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <colordlg.h>
#include <dlgs.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/ks_messages.h"
#include "dialog_driver.h"
#include "photo_file.h"
#include "test_records.h"

namespace {

using test::Records;

constexpr int kLightnessSlider = 11001, kThresholdSlider = 11002, kLightnessEdit = 11003, kThresholdEdit = 11004;
constexpr int kPicker = 11008, kBefore = 21205, kAfter = 21204;
constexpr COLORREF kSkin = RGB(225, 170, 150), kPupil = RGB(230, 30, 60), kIris = RGB(90, 110, 130);

// A face: skin, two irises with red pupils of radius 6 at (40, 50) and
// (120, 50) (or at the columns given). 24 bits, or 8 bits with a four-entry
// palette (skin, pupil, iris, dark gray).
struct FacePhoto {
    static constexpr int kWidth = 160, kHeight = 100;
    static constexpr int kNoResolution = 0;
    std::vector<unsigned char> pixels;
    std::vector<RGBQUAD> palette;
    struct_VORX_Bitmap bitmap{};

    explicit FacePhoto(int bpp = 24) : FacePhoto(bpp, 40, 120) {}
    FacePhoto(int bpp, int leftEye, int rightEye) {
        const int stride = ((kWidth * bpp / 8) + 3) & ~3;
        pixels.assign(static_cast<size_t>(stride) * kHeight, 0);
        if (bpp == 8) palette = {{150, 170, 225, 0}, {60, 30, 230, 0}, {130, 110, 90, 0}, {40, 40, 40, 0}};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                int part = 0;
                for (const int cx : {leftEye, rightEye}) {
                    const int d2 = (x - cx) * (x - cx) + (y - 50) * (y - 50);
                    if (d2 <= 14 * 14) part = 2;
                    if (d2 <= 6 * 6) part = 1;
                }
                unsigned char *p = pixels.data() + y * stride + x * (bpp / 8);
                if (bpp == 8) {
                    *p = static_cast<unsigned char>(part);
                } else {
                    const COLORREF c = part == 1 ? kPupil : part == 2 ? kIris : kSkin;
                    p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
                }
            }
        bitmap = ks::HostBitmap(pixels.data(), stride, kWidth, kHeight, bpp, kNoResolution);
        bitmap.nColors = static_cast<int>(palette.size());
        bitmap.pPalette = palette.empty() ? nullptr : palette.data();
    }
};

int RunRedeye(REMOVEREDEYEDLGINFO &info, const std::function<void(HWND)> &drive) {
    return test::RunModal([&] { return K_DlgRemoveRedeye(test::HostWindow(), &info); }, drive);
}

int SliderPos(HWND d, int id) { return static_cast<int>(SendDlgItemMessageW(d, id, TBM_GETPOS, 0, 0)); }

// A trackbar moved as a drag moves it: the position, then the scroll
// message the trackbar sends its parent.
void DragTo(HWND d, int id, int position) {
    HWND slider = GetDlgItem(d, id);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
}

TEST(RedeyeLoad, OutOfRangeValuesFallBackAndAreWrittenAsShown) {
    struct Case {
        unsigned threshold;
        int lightness;
        int shownThreshold, shownLightness;
    };
    const Case cases[] = {
        {256, 501, 0, 500}, {0xFFFFFFFFu, -1, 0, 500}, {255, 0, 255, 0}, {0, 500, 0, 500}, {77, 123, 77, 123},
    };
    for (const Case &c : cases) {
        FacePhoto photo;
        Records records(&photo.bitmap, DLG_SHOW_PREVIEW);
        records.redeye.uThreshold = c.threshold;
        records.redeye.nLightness = c.lightness;
        records.redeye.crNewColor = RGB(1, 2, 3);
        const int result = RunRedeye(records.redeye, [&](HWND d) {
            EXPECT_EQ(test::ItemText(d, kThresholdEdit), std::to_wstring(c.shownThreshold));
            EXPECT_EQ(test::ItemText(d, kLightnessEdit), std::to_wstring(c.shownLightness));
            EXPECT_EQ(SliderPos(d, kThresholdSlider), c.shownThreshold);
            EXPECT_EQ(SliderPos(d, kLightnessSlider), c.shownLightness);
            EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kPicker, KSM_GETCOLOR, 0, 0)), RGB(1, 2, 3));
            test::PressButton(d, IDOK);
        });
        EXPECT_EQ(result, KSDLG_RESULT_OK);
        EXPECT_EQ(records.redeye.uThreshold, static_cast<unsigned>(c.shownThreshold));
        EXPECT_EQ(records.redeye.nLightness, c.shownLightness);
        EXPECT_EQ(records.redeye.crNewColor, RGB(1, 2, 3));
    }
}

TEST(RedeyeValues, TrackbarsAndEditsFollowEachOther) {
    FacePhoto photo;
    Records records(&photo.bitmap, DLG_SHOW_PREVIEW);
    records.redeye.uThreshold = 100;
    records.redeye.nLightness = 100;
    RunRedeye(records.redeye, [&](HWND d) {
        const int start = test::RefreshCount(d);
        // Every position of a drag reaches the edit and the preview; the
        // other value stays.
        int expected = start;
        for (const int position : {101, 120, 180, 255, 0}) {
            DragTo(d, kThresholdSlider, position);
            EXPECT_EQ(test::ItemText(d, kThresholdEdit), std::to_wstring(position));
            EXPECT_EQ(test::RefreshCount(d), ++expected);
            EXPECT_EQ(test::ItemText(d, kLightnessEdit), L"100");
        }
        for (const int position : {250, 500, 7}) {
            DragTo(d, kLightnessSlider, position);
            EXPECT_EQ(test::ItemText(d, kLightnessEdit), std::to_wstring(position));
            EXPECT_EQ(test::RefreshCount(d), ++expected);
            EXPECT_EQ(SliderPos(d, kThresholdSlider), 0);
        }
        // A scroll message with nothing moved refreshes nothing.
        SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(GetDlgItem(d, kLightnessSlider)));
        EXPECT_EQ(test::RefreshCount(d), expected);

        // Typing in range moves the trackbar and refreshes.
        test::TypeText(d, kThresholdEdit, L"42");
        EXPECT_EQ(SliderPos(d, kThresholdSlider), 42);
        EXPECT_EQ(test::RefreshCount(d), ++expected);
        // Out of range: slider and preview keep the last value ...
        test::TypeText(d, kThresholdEdit, L"300");
        EXPECT_EQ(SliderPos(d, kThresholdSlider), 42);
        EXPECT_EQ(test::RefreshCount(d), expected);
        // ... until the correction shows the maximum, which is taken.
        test::VerifyEdit(d, kThresholdEdit);
        EXPECT_EQ(test::ItemText(d, kThresholdEdit), L"255");
        EXPECT_EQ(SliderPos(d, kThresholdSlider), 255);
        EXPECT_EQ(test::RefreshCount(d), ++expected);
        test::TypeText(d, kLightnessEdit, L"700");
        EXPECT_EQ(SliderPos(d, kLightnessSlider), 7);
        test::VerifyEdit(d, kLightnessEdit);
        EXPECT_EQ(test::ItemText(d, kLightnessEdit), L"500");
        EXPECT_EQ(SliderPos(d, kLightnessSlider), 500);
        // The same value again is no change.
        test::TypeText(d, kLightnessEdit, L"500");
        EXPECT_EQ(test::RefreshCount(d), expected + 1);
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(records.redeye.uThreshold, 255u);
    EXPECT_EQ(records.redeye.nLightness, 500);
}

LRESULT PaletteCount(HWND d, int which) { return SendDlgItemMessageW(d, kPicker, KSM_GETPALETTE, which, -1); }

TEST(RedeyePalettes, PickerGetsPalettesMadeFromThePhoto) {
    {  // 8 bits: the photo's own palette first, none second.
        FacePhoto photo(8);
        Records records(&photo.bitmap, DLG_SHOW_PREVIEW);
        RunRedeye(records.redeye, [&](HWND d) {
            EXPECT_EQ(PaletteCount(d, 0), 4);
            EXPECT_EQ(PaletteCount(d, 1), 0);
            for (int i = 0; i < 4; ++i) {
                const RGBQUAD &q = photo.palette[static_cast<size_t>(i)];
                EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kPicker, KSM_GETPALETTE, 0, i)),
                          RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
            }
            // The colour dialog offers the photo's colours, darkest first.
            EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kPicker, KSM_GETCUSTOMCOLOR, 0, 0)), RGB(40, 40, 40));
            EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(d, kPicker, KSM_GETCUSTOMCOLOR, 3, 0)), kSkin);
            test::PressButton(d, IDCANCEL);
        });
    }
    struct Case {
        const char *what;
        int bpp, pixelKind;
        bool firstFromScreen;
    };
    const Case cases[] = {
        {"24 bits: none first, the screen's second", 24, 0, false},
        {"32 bits: the same", 32, 0, false},
        {"16-bit gray: a display palette first", 16, VORX_PIXEL_KIND_GRAY, true},
        {"12 bits: a display palette first", 12, 0, true},
    };
    for (const Case &c : cases) {
        FacePhoto photo;
        photo.bitmap.nBitsPerPixel = c.bpp;
        photo.bitmap.nPixelKind = c.pixelKind;
        Records records(&photo.bitmap, 0);
        RunRedeye(records.redeye, [&](HWND d) {
            EXPECT_EQ(PaletteCount(d, 0) > 0, c.firstFromScreen) << c.what;
            EXPECT_EQ(PaletteCount(d, 1) > 0, !c.firstFromScreen) << c.what;
            test::PressButton(d, IDCANCEL);
        });
    }
    // No bitmap: the picker is never given palettes.
    Records records(nullptr, 0);
    RunRedeye(records.redeye, [&](HWND d) {
        EXPECT_EQ(PaletteCount(d, 0), -1);
        test::PressButton(d, IDCANCEL);
    });
}

// Pixels of the pupils' exact colour a view shows.
int PupilPixels(HWND d, int view) { return test::CountPrintedPixels(GetDlgItem(d, view), kPupil); }

TEST(RedeyePreview, AfterViewShowsThePupilsCorrected) {
    FacePhoto photo;
    Records records(&photo.bitmap, DLG_SHOW_PREVIEW);
    records.redeye.uThreshold = 120;
    records.redeye.nLightness = 100;
    RunRedeye(records.redeye, [&](HWND d) {
        test::Pause(200);  // the first preview is built once the dialog shows
        EXPECT_GT(PupilPixels(d, kBefore), 100);
        EXPECT_EQ(PupilPixels(d, kAfter), 0);
        // At threshold 255 nothing is red enough.
        DragTo(d, kThresholdSlider, 255);
        EXPECT_EQ(PupilPixels(d, kAfter), PupilPixels(d, kBefore));
        test::PressButton(d, IDCANCEL);
    });
    // The caller's region limits the preview as it limits OK: only the left eye.
    HRGN left = CreateRectRgn(0, 0, 80, 100);
    photo.bitmap.hRgn = left;
    RunRedeye(records.redeye, [&](HWND d) {
        test::Pause(200);
        const int before = PupilPixels(d, kBefore);
        EXPECT_GT(PupilPixels(d, kAfter), before / 3);
        EXPECT_LT(PupilPixels(d, kAfter), 2 * before / 3);
        test::PressButton(d, IDCANCEL);
    });
    DeleteObject(left);
}

// The effect remembers the red pixels of the photo it last previewed (by
// the photo's hash, and the dialog frees them when it closes): a dialog on
// another photo of the same size, with its eyes elsewhere, still shows its
// own pupils corrected, and its first photo again after it.
TEST(RedeyePreview, AnotherPhotoOfTheSameSizeIsNotShownWithTheLastOnesPupils) {
    FacePhoto first, moved(24, 30, 100);
    for (FacePhoto *photo : {&first, &moved, &first}) {
        Records records(&photo->bitmap, DLG_SHOW_PREVIEW);
        records.redeye.uThreshold = 120;
        records.redeye.nLightness = 100;
        RunRedeye(records.redeye, [&](HWND d) {
            test::Pause(200);
            EXPECT_GT(PupilPixels(d, kBefore), 100);
            EXPECT_EQ(PupilPixels(d, kAfter), 0);
            // The same photo again: its red pixels kept, then used.
            for (const int threshold : {121, 122}) {
                DragTo(d, kThresholdSlider, threshold);
                EXPECT_EQ(PupilPixels(d, kAfter), 0) << threshold;
            }
            test::PressButton(d, IDCANCEL);
        });
    }
}

COLORREF PixelAt(const FacePhoto &p, int x, int y) {
    const unsigned char *q = p.pixels.data() + y * p.bitmap.nBytesPerLine + x * 3;
    return RGB(q[2], q[1], q[0]);
}

TEST(RedeyeOk, ProcessesOnlyWhenAskedAndReportsTheLibrarysResult) {
    {  // Asked: the caller's photo gets dark pupils; skin and irises stay.
        FacePhoto photo;
        Records records(&photo.bitmap, DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW);
        records.redeye.uThreshold = 120;
        records.redeye.nLightness = 100;
        records.redeye.crNewColor = RGB(0, 0, 0);
        EXPECT_EQ(RunRedeye(records.redeye, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK);
        EXPECT_EQ(PixelAt(photo, 40, 50), RGB(45, 45, 45));
        EXPECT_EQ(PixelAt(photo, 120, 52), RGB(45, 45, 45));
        EXPECT_EQ(PixelAt(photo, 40, 60), kIris);
        EXPECT_EQ(PixelAt(photo, 5, 5), kSkin);
    }
    {  // Not asked: the photo is untouched.
        FacePhoto photo;
        const std::vector<unsigned char> before = photo.pixels;
        Records records(&photo.bitmap, DLG_SHOW_PREVIEW);
        EXPECT_EQ(RunRedeye(records.redeye, [](HWND d) { test::PressButton(d, IDOK); }), KSDLG_RESULT_OK);
        EXPECT_EQ(photo.pixels, before);
    }
    {  // Cancel after changes: record and photo as they were.
        FacePhoto photo;
        const std::vector<unsigned char> before = photo.pixels;
        Records records(&photo.bitmap, DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW);
        REMOVEREDEYEDLGINFO recordBefore;
        test::CopyBytes(recordBefore, records.redeye);
        EXPECT_EQ(RunRedeye(records.redeye,
                            [](HWND d) {
                                DragTo(d, kThresholdSlider, 200);
                                test::ChooseColor(d, kPicker, RGB(0, 0, 255));
                                test::PressButton(d, IDCANCEL);
                            }),
                  KSDLG_RESULT_CANCEL);
        EXPECT_EQ(std::memcmp(&recordBefore, &records.redeye, sizeof recordBefore), 0);
        EXPECT_EQ(photo.pixels, before);
    }
    {  // The library refuses a 1-bit photo: its code is the result, and the
       // record holds the chosen values all the same.
        test::Page page;
        Records records(&page.bitmap, DLG_PROCESS_BITMAP);
        const int result = RunRedeye(records.redeye, [](HWND d) {
            DragTo(d, kLightnessSlider, 321);
            test::ChooseColor(d, kPicker, RGB(10, 20, 30));
            test::PressButton(d, IDOK);
        });
        EXPECT_EQ(result, KSDLG_ERR_INVALID);
        EXPECT_EQ(records.redeye.nLightness, 321);
        EXPECT_EQ(records.redeye.crNewColor, RGB(10, 20, 30));
    }
}

// The colour dialog the picker opens, driven from inside its modal loop:
// its Help button, then a colour and OK.
struct ColorDialogDriver {
    static HWND redeyeDialog;
    static bool sawHelp;
    static BOOL CALLBACK Find(HWND w, LPARAM out) {
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(w) && w != redeyeDialog) {
            *reinterpret_cast<HWND *>(out) = w;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        KillTimer(nullptr, id);
        HWND help = GetDlgItem(dialog, pshHelp);
        sawHelp = help && IsWindowVisible(help);
        if (sawHelp) SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(pshHelp, BN_CLICKED), reinterpret_cast<LPARAM>(help));
        SetDlgItemInt(dialog, COLOR_RED, 10, FALSE);
        SetDlgItemInt(dialog, COLOR_GREEN, 20, FALSE);
        SetDlgItemInt(dialog, COLOR_BLUE, 30, FALSE);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    }
};
HWND ColorDialogDriver::redeyeDialog = nullptr;
bool ColorDialogDriver::sawHelp = false;

struct HelpCall {
    unsigned long dialog = 0;
    int control = 0;
    void *user = nullptr;
} g_help;
void CALLBACK RecordHelp(unsigned long dialog, int control, void *user) { g_help = HelpCall{dialog, control, user}; }

TEST(RedeyePicker, ColourDialogNamesThisDialogAndItsColourIsTaken) {
    FacePhoto photo;
    Records records(&photo.bitmap, DLG_SHOW_PREVIEW | DLG_CONTEXT_HELP);
    int token = 0;
    records.redeye.pfnHelpCallback = RecordHelp;
    records.redeye.pHelpCallBackUserData = &token;
    g_help = HelpCall();
    RunRedeye(records.redeye, [&](HWND d) {
        ColorDialogDriver::redeyeDialog = d;
        const int before = test::RefreshCount(d);
        SetTimer(nullptr, 0, 50, ColorDialogDriver::Tick);
        SendDlgItemMessageW(d, kPicker, BM_CLICK, 0, 0);  // returns when the colour dialog closed
        EXPECT_TRUE(ColorDialogDriver::sawHelp);
        EXPECT_EQ(test::RefreshCount(d), before + 1);
        test::PressButton(d, IDOK);
    });
    EXPECT_EQ(g_help.dialog, 72u);
    EXPECT_EQ(g_help.control, kPicker);
    EXPECT_EQ(g_help.user, &token);
    EXPECT_EQ(records.redeye.crNewColor, RGB(10, 20, 30));
}

// A corrected entry is what OK stores: typing 999 and pressing OK gives 255.
TEST(RedeyeOk, TypedValueOutOfRangeIsCorrectedBeforeItIsStored) {
    FacePhoto photo;
    Records records(&photo.bitmap, DLG_SHOW_PREVIEW);
    RunRedeye(records.redeye, [](HWND d) {
        SetFocus(GetDlgItem(d, kThresholdEdit));
        test::TypeText(d, kThresholdEdit, L"999");
        test::PressButton(d, IDOK);
        if (IsWindow(d) && IsWindowVisible(d)) {  // the correction kept it open: the user sees 255
            EXPECT_EQ(test::ItemText(d, kThresholdEdit), L"255");
            test::PressButton(d, IDOK);
        }
    });
    EXPECT_EQ(records.redeye.uThreshold, 255u);
}

}  // namespace

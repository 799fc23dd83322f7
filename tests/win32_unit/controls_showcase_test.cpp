// controls_showcase_test.cpp - shows every control in the test dialog for a
// while, to be looked at (or captured with a screenshot) by a person. Runs
// only when KS_SHOWCASE_MS gives the time to show it; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "controls/ks_color_picker_ctrl.h"
#include "controls/ks_edit_ctrl.h"
#include "controls/ks_image_viewer.h"
#include "controls/ks_slider_ctrl.h"
#include "controls/ks_value_combo.h"
#include "controls_test_support.h"

using namespace ctltest;

// Builds the test dialog, binds each control to its placeholder, gives it sample values and
// pictures, and then pumps messages until the requested time is over. The controls must be bound
// before they are configured, since binding ties them to the dialog's windows. The two viewers
// show images generated in local buffers, which have to stay alive through the final loop. The
// checks cover creation and binding; how the controls look is left to the person watching.
TEST(ControlsShowcase, ShowsAllControls) {
    const char *ms = std::getenv("KS_SHOWCASE_MS");
    // The skip returns from the test before a dialog is created.
    if (!ms) GTEST_SKIP() << "set KS_SHOWCASE_MS to show the controls";
    TestDialog dlg;
    ASSERT_NE(dlg.hwnd(), nullptr);
    CKsEditCtrl edit;
    CKsValueCombo combo(1, 32767, 300, 0);
    CKsColorPickerCtrl picker;
    CKsSliderCtrl slider(ALLOW_SET_POS | PREVENT_CROSSING | DISPLAY_COLORS | DISPLAY_VALUES);
    CKsImageViewer before, after;
    ASSERT_TRUE(edit.BindToDlgItem(dlg.wnd(), kEditId));
    ASSERT_TRUE(combo.BindToDlgItem(dlg.wnd(), kComboSpotId));
    ASSERT_TRUE(picker.BindToDlgItem(dlg.wnd(), kPickerId));
    ASSERT_TRUE(slider.BindToDlgItem(dlg.wnd(), kSliderSpotId));
    ASSERT_TRUE(before.BindToDlgItem(dlg.wnd(), kBeforeSpotId));
    ASSERT_TRUE(after.BindToDlgItem(dlg.wnd(), kAfterSpotId));
    edit.SetAcceptFloat(1);
    edit.SetFractionalDigitCount(3);
    edit.SetValue(0.5);
    combo.SetComputationMethod(0);
    picker.SetRGB(RGB(220, 30, 30));
    const double markers[2] = {12.5, 87.0};
    const unsigned long colors[3] = {0xFFFFFF, 0x000000, 0xFFFFFF};
    slider.Init(0.0, 100.0, 10, 2, markers, colors,
                ALLOW_SET_POS | DISPLAY_TICS | PREVENT_CROSSING | DISPLAY_COLORS | SHOW_INTEGERS | DISPLAY_VALUES,
                nullptr);

    // A page with text-like strokes on the left, and a colour picture.
    const int w = 1275, h = 1650, stride = ((w + 31) / 32) * 4;
    // Each row takes (1275 + 31) / 32 = 40 units, so 160 bytes.
    std::vector<uint8_t> bits(static_cast<size_t>(stride) * h, 0);
    // Strokes fill 12 rows out of every 36, the first band being rows 108 to 119. Gaps 9 pixels
    // wide separate the words, and the modulo 97 term roughens the strokes.
    for (int y = 100; y < h - 100; ++y)
        for (int x = 100; x < w - 100; ++x)
            if ((y / 12) % 3 == 0 && ((x / 9) % 7 != 0) && ((x * 7 + y * 3) % 97 > 20))
                bits[static_cast<size_t>(y) * stride + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    struct_VORX_Bitmap page = {};
    page.uStructSize = VORX_BITMAP_SIZE;
    page.pBits = bits.data();
    page.nBytesPerLine = stride;
    page.nWidth = w;
    page.nHeight = h;
    page.nBitsPerPixel = 1;
    page.uFlags = BITMAP_ALLOCATED;
    const int cw = 400, ch = 320, cstride = cw * 3;
    std::vector<uint8_t> rgb(static_cast<size_t>(cstride) * ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            uint8_t *p = &rgb[static_cast<size_t>(y) * cstride + 3 * x];
            // Across a row the first byte climbs from 0 to 254 while the third falls from 255 to
            // 1; the second grows down the picture.
            p[0] = static_cast<uint8_t>(x * 255 / cw);
            p[1] = static_cast<uint8_t>(y * 255 / ch);
            p[2] = static_cast<uint8_t>(255 - x * 255 / cw);
        }
    // The copy carries over the struct size and flags; the pixel pointer, row size, dimensions and
    // depth are replaced below.
    struct_VORX_Bitmap photo = page;
    photo.pBits = rgb.data();
    photo.nBytesPerLine = cstride;
    photo.nWidth = cw;
    photo.nHeight = ch;
    photo.nBitsPerPixel = 24;
    before.SetBitmap(&page);
    after.SetBitmap(&photo);
    after.SetMessage(L"A one-line message");

    // Text that is not a number makes atoi return 0, so the loop ends at once.
    const DWORD until = GetTickCount() + static_cast<DWORD>(std::atoi(ms));
    while (GetTickCount() < until) {
        dlg.Pump();
        Sleep(20);
    }
}

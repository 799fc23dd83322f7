// controls_image_viewer_test.cpp - CKsImageViewer: zoom factors of the
// modes and the ladder, partners that follow each other's zoom and scroll
// (scroll bar, wheel, pan drag), the pixels drawn for each bit depth, and
// bitmaps that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "controls/control_windows.h"
#include "controls/ks_image_viewer.h"
#include "controls_test_support.h"
#include "tools/support/host_bitmap.h"

using namespace ctltest;

namespace {

// A bitmap record over pixels this object owns.
struct TestBitmap {
    struct_VORX_Bitmap rec = {};
    std::vector<uint8_t> pixels;
    std::vector<RGBQUAD> palette;

    TestBitmap(int w, int h, int bpp) {
        const int stride = ((w * bpp + 31) / 32) * 4;
        pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
        rec = ks::HostBitmap(pixels.data(), stride, w, h, bpp, 300);
    }
    uint8_t *Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rec.nBytesPerLine); }
    // 1 bit: the left half black.
    static TestBitmap HalfBlack(int w, int h) {
        TestBitmap b(w, h, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x) b.Row(y)[x >> 3] = static_cast<uint8_t>(b.Row(y)[x >> 3] | (0x80 >> (x & 7)));
        return b;
    }
};

// The dialog is declared first, so it is built before the viewers and destroyed after them. Both
// viewers are bound to its placeholders and start on the same page record.
struct ViewerFixture : ::testing::Test {
    TestDialog dlg;
    CKsImageViewer before, after;
    TestBitmap page = TestBitmap::HalfBlack(600, 300);

    void SetUp() override {
        ASSERT_NE(dlg.hwnd(), nullptr);
        ASSERT_TRUE(before.BindToDlgItem(dlg.wnd(), kBeforeSpotId));
        ASSERT_TRUE(after.BindToDlgItem(dlg.wnd(), kAfterSpotId));
        before.SetBitmap(&page.rec);
        after.SetBitmap(&page.rec);
    }
    static SIZE Client(const CKsImageViewer &v) {
        RECT rc;
        GetClientRect(v.m_hWnd, &rc);
        return SIZE{rc.right, rc.bottom};
    }
    // The window fills the caller's struct through the pointer in lParam, so the state is complete
    // when SendMessageW returns.
    static KsViewState State(const CKsImageViewer &v) {
        KsViewState s = {};
        SendMessageW(v.m_hWnd, KSM_VIEW_GETSTATE, 0, reinterpret_cast<LPARAM>(&s));
        return s;
    }
};

TEST_F(ViewerFixture, TakesThePlaceholdersPlace) {
    EXPECT_EQ(dlg.Item(kBeforeSpotId), before.m_hWnd);
    EXPECT_EQ(dlg.Item(kAfterSpotId), after.m_hWnd);
    EXPECT_TRUE(GetWindowLongW(before.m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);  // sunken placeholder
    // A null pointer is accepted and reports 1, just as real settings do.
    EXPECT_EQ(before.SetViewRegionSettings(nullptr), 1);
    const VIEWREGIONSETTINGS settings = {7, 0, 0, 0};
    EXPECT_EQ(before.SetViewRegionSettings(&settings), 1);
    EXPECT_EQ(before.GetViewRegionSettings().uFlags, 7u);
}

TEST_F(ViewerFixture, ZoomModesAndLadder) {
    const SIZE c = Client(before);
    EXPECT_EQ(before.GetZoomMode(), CKsImageViewer::ZoomMode::kFit);
    // The tighter direction decides. A client area of 300 x 240 would give min(0.5, 0.8) = 0.5, so
    // the whole page is visible and no scroll bar is needed.
    const double fit = std::min(c.cx / 600.0, c.cy / 300.0);
    EXPECT_NEAR(before.GetZoomFactor(), fit, 1e-9);
    EXPECT_FALSE(GetWindowLongW(before.m_hWnd, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));

    before.SetZoomMode(CKsImageViewer::ZoomMode::kActual);
    EXPECT_DOUBLE_EQ(before.GetZoomFactor(), 1.0);
    EXPECT_TRUE(GetWindowLongW(before.m_hWnd, GWL_STYLE) & WS_HSCROLL);  // 600 pixels do not fit
    // A ladder step from the actual-size mode starts at its factor 1.0, lands on 1.5 and turns the
    // mode into custom.
    before.ZoomIn();
    EXPECT_EQ(before.GetZoomMode(), CKsImageViewer::ZoomMode::kCustom);
    EXPECT_DOUBLE_EQ(before.GetZoomFactor(), 1.5);
    // Two steps down from 1.5 pass 1.0 and reach 0.75.
    before.ZoomOut();
    before.ZoomOut();
    EXPECT_DOUBLE_EQ(before.GetZoomFactor(), 0.75);
    // Forty steps are more than enough to reach either end of the ladder; the extra ones must
    // leave the factor at the end value.
    for (int i = 0; i < 40; ++i) before.ZoomOut();
    EXPECT_DOUBLE_EQ(before.GetZoomFactor(), 0.02);  // the bottom of the ladder
    for (int i = 0; i < 40; ++i) before.ZoomIn();
    EXPECT_DOUBLE_EQ(before.GetZoomFactor(), 16.0);

    // Fit follows the window size.
    before.SetZoomMode(CKsImageViewer::ZoomMode::kFit);
    RECT wr;
    GetWindowRect(before.m_hWnd, &wr);
    // SWP_NOMOVE makes the two zeros irrelevant; just the width is halved. No viewer method is
    // called afterwards, so the new factor has to come from the resize itself.
    SetWindowPos(before.m_hWnd, nullptr, 0, 0, (wr.right - wr.left) / 2, wr.bottom - wr.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    const SIZE half = Client(before);
    EXPECT_NEAR(before.GetZoomFactor(), std::min(half.cx / 600.0, half.cy / 300.0), 1e-9);
}

TEST_F(ViewerFixture, PartnersFollowZoomAndScroll) {
    // One call links both directions, so the second viewer needs no SetPartner of its own.
    before.SetPartner(&after);
    EXPECT_EQ(after.GetPartner(), &before);
    before.SetZoomMode(CKsImageViewer::ZoomMode::kActual);
    EXPECT_EQ(after.GetZoomMode(), CKsImageViewer::ZoomMode::kActual);
    EXPECT_DOUBLE_EQ(after.GetZoomFactor(), 1.0);

    // The user scrolls the first view with its scroll bar.
    SendMessageW(before.m_hWnd, WM_HSCROLL, SB_LINEDOWN, 0);
    // SB_LINEDOWN and SB_PAGEDOWN share their values with SB_LINERIGHT and SB_PAGERIGHT, so these
    // messages scroll to the right.
    SendMessageW(before.m_hWnd, WM_HSCROLL, SB_PAGEDOWN, 0);
    const KsViewState a = State(before);
    EXPECT_GT(a.scroll.x, 0);
    EXPECT_EQ(State(after).scroll.x, a.scroll.x);
    // The scroll bar holds its own position beside the viewer's state, so the partner's bar is
    // checked separately.
    EXPECT_EQ(GetScrollPos(after.m_hWnd, SB_HORZ), a.scroll.x);

    // Zooming the second view zooms the first, around the same centre.
    after.ZoomIn();
    EXPECT_DOUBLE_EQ(before.GetZoomFactor(), 1.5);
    EXPECT_EQ(State(before).scroll.x, State(after).scroll.x);
    EXPECT_EQ(State(before).scroll.y, State(after).scroll.y);

    // The wheel over the second view scrolls both.
    const LONG y0 = State(before).scroll.y;
    // A negative delta means the wheel turned towards the user, which scrolls down. At factor 1.5
    // the page is 450 pixels high, which leaves room to move.
    SendMessageW(after.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_GT(State(before).scroll.y, y0);
    EXPECT_EQ(State(before).scroll.y, State(after).scroll.y);

    // A pan drag on the first view moves both by the drag.
    before.SetPanTool(true);
    const KsViewState start = State(before);
    // The image follows the pointer: going from (60, 60) to (50, 55) is 10 left and 5 up, so the
    // scroll position grows by 10 and 5. The release at the same point adds nothing.
    SendMessageW(before.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
    SendMessageW(before.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 55));
    SendMessageW(before.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 55));
    EXPECT_EQ(State(before).scroll.x, start.scroll.x + 10);
    EXPECT_EQ(State(before).scroll.y, start.scroll.y + 5);
    EXPECT_EQ(State(after).scroll.x, State(before).scroll.x);

    // Unlinked views go their own ways.
    before.SetPartner(nullptr);
    EXPECT_EQ(after.GetPartner(), nullptr);
    before.SetZoomMode(CKsImageViewer::ZoomMode::kFit);
    EXPECT_EQ(after.GetZoomMode(), CKsImageViewer::ZoomMode::kCustom);
}

TEST_F(ViewerFixture, DrawsEachDepth) {
    struct Case {
        int bpp;
        unsigned order;
        bool palette;
        COLORREF expected;
    };
    // Each case fills a bitmap with one colour. Rows with a palette expect entry 1; the
    // colour-order rows store bytes 10, 20, 30, which read as blue, green, red in BGR and as red,
    // green, blue in RGB.
    const Case cases[] = {
        {1, 0, false, RGB(0, 0, 0)},
        {4, 0, true, RGB(0, 200, 0)},
        {8, 0, false, RGB(0x40, 0x40, 0x40)},
        {8, 0, true, RGB(0, 200, 0)},
        {16, 0, false, RGB(0x40, 0x40, 0x40)},
        {24, VORX_COLOR_ORDER_BGR, false, RGB(30, 20, 10)},
        {24, VORX_COLOR_ORDER_RGB, false, RGB(10, 20, 30)},
        {32, VORX_COLOR_ORDER_BGR, false, RGB(30, 20, 10)},
    };
    before.SetZoomMode(CKsImageViewer::ZoomMode::kActual);
    for (const Case &c : cases) {
        TestBitmap b(40, 30, c.bpp);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t *r = b.Row(y);
                switch (c.bpp) {
                case 1: r[x >> 3] = static_cast<uint8_t>(r[x >> 3] | (0x80 >> (x & 7))); break;
                // Two pixels share a byte, and 0x11 gives both of them index 1.
                case 4: r[x >> 1] = 0x11; break;
                case 8: r[x] = c.palette ? 1 : 0x40; break;
                // The low byte comes first, so the sample is 0x4000; its high byte 0x40 is the
                // grey expected on screen.
                case 16: r[2 * x] = 0; r[2 * x + 1] = 0x40; break;
                // Pixel 3 starts at byte 9 with 24 bits and at byte 12 with 32 bits, where the
                // fourth byte stays zero.
                default: r[x * c.bpp / 8] = 10; r[x * c.bpp / 8 + 1] = 20; r[x * c.bpp / 8 + 2] = 30; break;
                }
            }
        b.rec.uColorOrder = c.order;
        if (c.palette) {
            b.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{0, 200, 0, 0}};
            // The pointer is taken after the assignment, because filling the vector allocates its
            // buffer.
            b.rec.pPalette = b.palette.data();
            b.rec.nColors = 2;
        }
        before.SetBitmap(&b.rec);
        // Actual size, centred in the view.
        const SIZE cl = Client(before);
        EXPECT_EQ(PrintedPixel(before.m_hWnd, cl.cx / 2, cl.cy / 2), c.expected) << c.bpp << " bits";
        // The bitmap dies at the end of this pass, so the viewer has to let go of it first.
        before.SetBitmap(nullptr);
    }
}

TEST_F(ViewerFixture, FitShowsBothHalvesOfThePage) {
    const SIZE c = Client(before);
    EXPECT_EQ(PrintedPixel(before.m_hWnd, c.cx / 4, c.cy / 2), RGB(0, 0, 0));
    EXPECT_EQ(PrintedPixel(before.m_hWnd, 3 * c.cx / 4, c.cy / 2), RGB(255, 255, 255));
    // A message is drawn over the image.
    before.SetMessage(L"The preview could not be made");
    int info = 0;
    // One row is scanned through the message box. Text pixels interrupt the info colour, so the
    // test asks for more than ten matches and not for an unbroken run.
    for (int x = 0; x < c.cx; ++x)
        if (PrintedPixel(before.m_hWnd, x, c.cy / 2 - 1) == GetSysColor(COLOR_INFOBK)) ++info;
    EXPECT_GT(info, 10);
    before.SetMessage(nullptr);
    EXPECT_EQ(PrintedPixel(before.m_hWnd, c.cx / 4, c.cy / 2), RGB(0, 0, 0));
}

TEST_F(ViewerFixture, UnreadableBitmapsShowNothing) {
    const COLORREF background = GetSysColor(COLOR_BTNFACE);
    const SIZE c = Client(before);
    // Pixels in address space that holds no memory (reserved, never committed).
    void *gone = VirtualAlloc(nullptr, 1 << 16, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(gone, nullptr);
    // The record itself is well formed: 64 rows of 8 bytes need 512 bytes, which fit in the
    // reserved range. The trouble appears when the pixels are read.
    TestBitmap b(64, 64, 1);
    b.rec.pBits = gone;
    before.SetBitmap(&b.rec);
    EXPECT_EQ(PrintedPixel(before.m_hWnd, c.cx / 2, c.cy / 2), background);
    // MEM_RELEASE requires a size of 0 and frees the whole reservation.
    VirtualFree(gone, 0, MEM_RELEASE);
    // Pixels that are not allocated, compressed, or a row distance too small.
    TestBitmap d = TestBitmap::HalfBlack(600, 300);
    before.SetBitmap(&d.rec);
    EXPECT_EQ(PrintedPixel(before.m_hWnd, c.cx / 4, c.cy / 2), RGB(0, 0, 0));
    // The unary plus turns each lambda into a plain function pointer, giving the list a single
    // element type. The last case sets 10 bytes per row where 600 pixels need at least 75.
    for (auto spoil : {+[](struct_VORX_Bitmap &r) { r.uFlags = 0; },
                       +[](struct_VORX_Bitmap &r) { r.uFlags |= BITMAP_COMPRESSED; },
                       +[](struct_VORX_Bitmap &r) { r.nBytesPerLine = 10; }}) {
        struct_VORX_Bitmap saved = d.rec;
        spoil(d.rec);
        // The record is changed in place, without a new SetBitmap, so Refresh is what makes the
        // viewer look at it again.
        before.Refresh();
        EXPECT_EQ(PrintedPixel(before.m_hWnd, c.cx / 4, c.cy / 2), background);
        // Restoring the record after each pass keeps the defects from adding up and shows that the
        // viewer recovers.
        d.rec = saved;
        before.Refresh();
        EXPECT_EQ(PrintedPixel(before.m_hWnd, c.cx / 4, c.cy / 2), RGB(0, 0, 0));
    }
    before.SetBitmap(nullptr);
    EXPECT_EQ(PrintedPixel(before.m_hWnd, c.cx / 4, c.cy / 2), background);
}

// A picture that is another viewer's picture changed in a few rows is drawn
// from that viewer's drawing with only those rows drawn again: the result
// is the full drawing of the picture, pixel for pixel, at every zoom, for
// 1-bit, colour and layered pictures; rows left out of the hint come from
// the other viewer's drawing.
TEST_F(ViewerFixture, ChangedRowsDrawnOverThePartnersDrawingMatchAFullDrawing) {
    constexpr int kW = 600, kH = 300;
    struct Zoom {
        const char *name;
        CKsImageViewer::ZoomMode mode;
        double factor;
    };
    const Zoom zooms[] = {{"fit", CKsImageViewer::ZoomMode::kFit, 0},
                          {"actual size, scrolled", CKsImageViewer::ZoomMode::kActual, 0},
                          {"enlarged", CKsImageViewer::ZoomMode::kCustom, 2.5}};
    const std::vector<int> changed = {40, 46, 200, 202, kH - 1, kH};
    std::mt19937 rng(11);
    for (int bpp : {1, 24}) {
        TestBitmap original(kW, kH, bpp), picture(kW, kH, bpp);
        for (uint8_t &byte : original.pixels) byte = static_cast<uint8_t>(rng());
        picture.pixels = original.pixels;
        for (size_t i = 0; i < changed.size(); i += 2)
            for (int y = changed[i]; y < changed[i + 1]; ++y)
                for (int x = 0; x < picture.rec.nBytesPerLine; ++x) picture.Row(y)[x] = static_cast<uint8_t>(~picture.Row(y)[x]);
        // The 1-bit picture also as the modification display leaves it: a
        // colour layer over changed pixels.
        ks::Mask layer(kW, kH);
        for (int x = 0; x < kW; x += 3) layer.Set(x, 41, true);
        const ks::ColorLayer red{layer.View(), 0, 0, 230};
        const ks::LayeredPage layered{ks::BitView{picture.pixels.data(), picture.rec.nBytesPerLine, kW, kH}, &red, 1};
        for (bool withLayer : {false, true}) {
            if (withLayer && bpp != 1) continue;
            for (const Zoom &z : zooms) {
                SCOPED_TRACE(testing::Message() << bpp << " bits" << (withLayer ? ", layered, " : ", ") << z.name);
                before.SetPartner(&after);
                before.SetBitmap(&original.rec);
                after.SetBitmap(&picture.rec, withLayer ? &layered : nullptr);
                if (z.mode == CKsImageViewer::ZoomMode::kCustom) before.SetZoomFactor(z.factor);
                else before.SetZoomMode(z.mode);
                const POINT middle = {kW / 3, kH / 3};
                SendMessageW(before.m_hWnd, KSM_VIEW_SETSCROLL, 0, reinterpret_cast<LPARAM>(&middle));
                ASSERT_EQ(State(after).scroll.x, State(before).scroll.x);
                after.RefreshChangedRows(before, changed);
                const std::vector<COLORREF> composed = PrintedClient(after.m_hWnd);
                after.Refresh();
                const std::vector<COLORREF> full = PrintedClient(after.m_hWnd);
                ASSERT_FALSE(full.empty());
                EXPECT_TRUE(composed == full);
                // The same again over the view's own drawing: nothing changes.
                after.RefreshChangedRows(before, changed);
                EXPECT_TRUE(PrintedClient(after.m_hWnd) == full);
            }
        }
        // Rows the hint leaves out show the other viewer's drawing.
        before.SetZoomMode(CKsImageViewer::ZoomMode::kActual);
        after.SetBitmap(&picture.rec);
        after.RefreshChangedRows(before, {});
        EXPECT_TRUE(PrintedClient(after.m_hWnd) == PrintedClient(before.m_hWnd)) << bpp << " bits";
        after.SetBitmap(nullptr);
        before.SetBitmap(nullptr);
    }
}

// A full 300-dpi page shrunk to fit: both halves come out right. Also
// reports how long the render took (a figure, not an assertion).
TEST_F(ViewerFixture, FitsAFullPage) {
    TestBitmap big = TestBitmap::HalfBlack(2550, 3300);
    before.SetBitmap(&big.rec);
    const SIZE c = Client(before);
    // With the height as the limit, the page is about 0.77 times the client height wide, so an
    // eighth of that height to either side of the centre still falls on the page.
    EXPECT_EQ(PrintedPixel(before.m_hWnd, c.cx / 2 - c.cy / 8, c.cy / 2), RGB(0, 0, 0));
    EXPECT_EQ(PrintedPixel(before.m_hWnd, c.cx / 2 + c.cy / 8, c.cy / 2), RGB(255, 255, 255));
    // The smallest of five times is kept, which drops runs slowed by other work on the machine.
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        before.Refresh();
        // This call is made for the drawing it forces after Refresh; the colour is ignored.
        PrintedPixel(before.m_hWnd, 1, 1);
        double ms = 0;
        SendMessageW(before.m_hWnd, KSM_VIEW_GETRENDERTIME, 0, reinterpret_cast<LPARAM>(&ms));
        best = std::min(best, ms);
    }
    RecordProperty("fit_render_ms_2550x3300", std::to_string(best));
    std::printf("fit view of a 2550x3300 1-bit page: %.2f ms\n", best);
    before.SetBitmap(nullptr);
}

}  // namespace

// controls_slider_test.cpp - CKsSliderCtrl over the template's trackbar:
// markers stay in range and uncrossed whatever moves them, notification 4
// ends a move (never while a drag tracks), and Tab walks the markers.
#include <gtest/gtest.h>

#include <vector>

#include "controls/control_windows.h"
#include "controls/ks_slider_ctrl.h"
#include "controls_test_support.h"

using namespace ctltest;

namespace {

constexpr int kStyle = ALLOW_SET_POS | DISPLAY_TICS | PREVENT_CROSSING | DISPLAY_COLORS | SHOW_INTEGERS;

struct SliderFixture : ::testing::Test {
    TestDialog dlg;
    CKsSliderCtrl slider{ALLOW_SET_POS | PREVENT_CROSSING | DISPLAY_COLORS | DISPLAY_VALUES};
    HWND h = nullptr;

    void SetUp() override {
        ASSERT_NE(dlg.hwnd(), nullptr);
        ASSERT_TRUE(slider.BindToDlgItem(dlg.wnd(), kSliderSpotId));
        h = slider.m_hWnd;
        Init(0.0, 100.0, 20.0, 80.0, kStyle);
    }
    void Init(double lo, double hi, double a, double b, int style) {
        double markers[2] = {a, b};
        unsigned long colors[3] = {0xFFFFFF, 0x000000, 0xFFFFFF};
        ASSERT_TRUE(slider.Init(lo, hi, 10, 2, markers, colors, style, nullptr));
        markers[0] = -1;  // the slider copied the arrays
    }
    std::vector<double> Markers() const {
        std::vector<double> m(2);
        EXPECT_EQ(slider.GetMarkers(m.data()), 2);
        return m;
    }
    int Width() const {
        RECT rc;
        GetClientRect(h, &rc);
        return rc.right;
    }
    int Notified() const { return dlg.Count(WM_NOTIFY, kSliderSpotId, 4); }
};

TEST_F(SliderFixture, ReplacesTheTrackbar) {
    EXPECT_EQ(dlg.Item(kSliderSpotId), h);
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    EXPECT_STREQ(cls, KS_SLIDER_CLASS);
    EXPECT_TRUE(GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(Markers(), (std::vector<double>{20.0, 80.0}));
    EXPECT_EQ(Notified(), 0);  // Init is silent
}

TEST_F(SliderFixture, MoveMarkersKeepsThemInRangeAndUncrossed) {
    const struct {
        double a, b, wantA, wantB;
    } cases[] = {
        {12.5, 87.49, 12.5, 87.49},  // exact, no snapping
        {-5.0, 150.0, 0.0, 100.0},
        {80.0, 20.0, 20.0, 80.0},
        {50.0, 50.0, 50.0, 50.0},
    };
    for (const auto &c : cases) {
        dlg.ClearEvents();
        const double given[2] = {c.a, c.b};
        EXPECT_EQ(SendMessageW(h, KSM_MOVEMARKERS, 2, reinterpret_cast<LPARAM>(given)), 2);
        double got[2] = {};
        EXPECT_EQ(SendMessageW(h, KSM_GETMARKERS, 2, reinterpret_cast<LPARAM>(got)), 2);
        EXPECT_DOUBLE_EQ(got[0], c.wantA);
        EXPECT_DOUBLE_EQ(got[1], c.wantB);
        EXPECT_EQ(Notified(), 1);
    }
    // Init with crossed or out-of-range markers is put right as well.
    Init(2.0, 10.0, 11.0, 1.0, kStyle);
    EXPECT_EQ(Markers(), (std::vector<double>{2.0, 10.0}));
}

TEST_F(SliderFixture, KeysMoveTheFocusMarkerByOneAndStopAtTheNeighbour) {
    const double start[2] = {50.0, 52.0};
    SendMessageW(h, KSM_MOVEMARKERS, 2, reinterpret_cast<LPARAM>(start));
    SetFocus(h);
    dlg.ClearEvents();
    ASSERT_EQ(SendMessageW(h, KSM_SL_GETFOCUSMARKER, 0, 0), 0);
    dlg.PressKey(h, VK_RIGHT);
    EXPECT_EQ(Markers(), (std::vector<double>{51.0, 52.0}));
    EXPECT_EQ(Notified(), 1);
    dlg.PressKey(h, VK_RIGHT);
    dlg.PressKey(h, VK_RIGHT);  // blocked by marker 1: no move, no notification
    EXPECT_EQ(Markers(), (std::vector<double>{52.0, 52.0}));
    EXPECT_EQ(Notified(), 2);
    dlg.PressKey(h, VK_HOME);
    EXPECT_EQ(Markers(), (std::vector<double>{0.0, 52.0}));

    // Tab goes to the next marker inside the control, then leaves it.
    MSG tab = {h, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(SendMessageW(h, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab)) & DLGC_WANTTAB);
    dlg.PressKey(h, VK_TAB);
    EXPECT_EQ(SendMessageW(h, KSM_SL_GETFOCUSMARKER, 0, 0), 1);
    EXPECT_EQ(GetFocus(), h);
    EXPECT_FALSE(SendMessageW(h, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab)) & DLGC_WANTTAB);
    dlg.PressKey(h, VK_END);
    EXPECT_EQ(Markers(), (std::vector<double>{0.0, 100.0}));
    dlg.PressKey(h, VK_TAB);
    EXPECT_NE(GetFocus(), h);
}

TEST_F(SliderFixture, DragNotifiesOnReleaseOnly) {
    const int w = Width();
    dlg.ClearEvents();
    // A press on the track far left takes the nearest marker there.
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 20));
    EXPECT_EQ(Markers()[0], 0.0);
    // Dragging it far right stops at the other marker.
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w / 3, 20));
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w - 1, 20));
    EXPECT_EQ(Markers(), (std::vector<double>{80.0, 80.0}));
    EXPECT_EQ(Notified(), 0);  // still tracking
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(w - 1, 20));
    EXPECT_EQ(Notified(), 1);
    const std::vector<double> m = Markers();
    EXPECT_EQ(m[0], static_cast<long long>(m[0]));  // whole numbers with SHOW_INTEGERS

    // Escape during a drag puts the markers back and says nothing.
    dlg.ClearEvents();
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 20));
    SendMessageW(h, WM_KEYDOWN, VK_ESCAPE, 1);
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(0, 20));
    EXPECT_EQ(Markers(), m);
    EXPECT_EQ(Notified(), 0);
}

TEST_F(SliderFixture, WithoutPreventCrossingMarkersPassAndStaySorted) {
    Init(0.0, 100.0, 40.0, 60.0, ALLOW_SET_POS | SHOW_INTEGERS);
    const int w = Width();
    dlg.ClearEvents();
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 20));  // takes marker 0 to 0
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w - 1, 20));  // past marker 1
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(w - 1, 20));
    EXPECT_EQ(Markers(), (std::vector<double>{60.0, 100.0}));
    EXPECT_EQ(Notified(), 1);
}

}  // namespace

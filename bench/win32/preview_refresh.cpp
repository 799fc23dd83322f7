// preview_refresh.cpp - how long one preview refresh takes in the real DLL
// (32-bit, under Wine or Windows): a host opens a dialog on a 300-dpi page
// with the modification display on, then changes one setting back and
// forth; each change rebuilds the "After" view (copy, effect, colouring,
// drawing at zoom to fit). Prints the median and the spread.
//   smooth:   the length, 2 and 3;
//   inverted: the lower black-percent marker, 40 and 41 (upper 95), areas
//             of at least 0.3 x 0.1 inch;
//   dot:      the diagonals box, off and on (the dialog's opening values
//             otherwise: the effect's default sizes);
//   hole:     the upper hole-count marker, 4 and 5 (sizes and edge left to
//             the effect's defaults).
//
//   bench_preview_refresh.exe page.pbm [count [marks [dialog]]]
//   (marks 0: display off; dialog smooth, the default, inverted, dot or hole)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frame/dialog_records.h"
#include "page_file.h"
#include "shown_dialog.h"

namespace {

constexpr UINT kChooseValue = WM_USER + 0x200;  // the value combo acts as a user would
constexpr UINT kMoveMarkers = WM_USER + 0x210;  // the slider acts as a user would
constexpr int kLengthEntry = 12006;
constexpr int kBlackPercentSlider = 7923;
constexpr int kUseDiagonalsBox = 4324;
constexpr int kHoleCountSlider = 7431;
constexpr int kAfterView = 21204;
constexpr UINT kViewRenderTime = WM_USER + 0x24E;  // the viewer: ms its last render took (double*)

constexpr UINT kRefreshTimes = WM_USER + 0x261;    // the dialog: where the last refresh went (4 doubles)

struct RefreshTimes {
    double copyMs, applyMs, effectMs, viewsMs;
};

enum class Dialog { kSmooth, kInverted, kDot, kHole };
const char *const kDialogNames[] = {"smooth", "inverted-text", "dot removal", "hole-punch removal"};

struct Run {
    int count = 30;
    Dialog dialog = Dialog::kSmooth;
    std::vector<double> ms;
    std::vector<double> renderMs;  // of which drawing the "After" view
    std::vector<double> copyMs, effectMs, colourMs;
} g_run;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ShownDialog();
    if (!dialog) return;
    KillTimer(nullptr, id);
    const int controlId = g_run.dialog == Dialog::kInverted ? kBlackPercentSlider
                          : g_run.dialog == Dialog::kDot    ? kUseDiagonalsBox
                          : g_run.dialog == Dialog::kHole   ? kHoleCountSlider
                                                            : kLengthEntry;
    HWND entry = GetDlgItem(dialog, controlId);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    for (int i = 0; i < g_run.count; ++i) {
        QueryPerformanceCounter(&t0);
        switch (g_run.dialog) {
        case Dialog::kInverted: {
            const double markers[2] = {i % 2 ? 40.0 : 41.0, 95.0};
            SendMessageW(entry, kMoveMarkers, 2, reinterpret_cast<LPARAM>(markers));
            break;
        }
        case Dialog::kHole: {
            const double markers[2] = {2.0, i % 2 ? 4.0 : 5.0};
            SendMessageW(entry, kMoveMarkers, 2, reinterpret_cast<LPARAM>(markers));
            break;
        }
        case Dialog::kDot:
            SendMessageW(entry, BM_CLICK, 0, 0);
            break;
        case Dialog::kSmooth:
            SendMessageW(entry, kChooseValue, static_cast<WPARAM>(i % 2 ? 2 : 3), 0);
            break;
        }
        UpdateWindow(dialog);  // the views paint now, inside the measured time
        QueryPerformanceCounter(&t1);
        g_run.ms.push_back(1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart));
        double render = 0;
        SendDlgItemMessageW(dialog, kAfterView, kViewRenderTime, 0, reinterpret_cast<LPARAM>(&render));
        g_run.renderMs.push_back(render);
        RefreshTimes t{};
        SendMessageW(dialog, kRefreshTimes, 0, reinterpret_cast<LPARAM>(&t));
        g_run.copyMs.push_back(t.copyMs);
        g_run.effectMs.push_back(t.effectMs);
        g_run.colourMs.push_back(t.applyMs - t.effectMs);
    }
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_preview_refresh page.pbm [count [marks [smooth|inverted|dot|hole]]]\n");
        return 2;
    }
    if (argc > 2) g_run.count = std::max(1, _wtoi(argv[2]));
    const bool marks = argc <= 3 || _wtoi(argv[3]) != 0;  // the modification display
    if (argc > 4) {
        if (lstrcmpW(argv[4], L"inverted") == 0) g_run.dialog = Dialog::kInverted;
        if (lstrcmpW(argv[4], L"dot") == 0) g_run.dialog = Dialog::kDot;
        if (lstrcmpW(argv[4], L"hole") == 0) g_run.dialog = Dialog::kHole;
    }
    DemoPage page;  // the demo host's page reader
    if (!page.Load(argv[1], 300)) {
        fprintf(stderr, "cannot read %ls\n", argv[1]);
        return 2;
    }
    const int w = page.Bitmap()->nWidth, h = page.Bitmap()->nHeight;
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    const unsigned markBits = marks ? EFFECT_MARK_REGION | EFFECT_MARK_COLORS : 0u;
    HWND owner = CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    SetTimer(nullptr, 0, 500, Drive);
    int result;
    switch (g_run.dialog) {
    case Dialog::kInverted: {
        INVERTEDTEXTDLGINFO info{};
        info.uStructSize = sizeof info;
        info.pBitmap = page.Bitmap();
        info.bZoomToFit = 1;
        info.InvertedText.uStructSize = sizeof info.InvertedText;
        info.InvertedText.uFlags = UNIT_THOUSANDTHS | markBits;
        info.InvertedText.nMinWidth = 300;
        info.InvertedText.nMinHeight = 100;
        info.InvertedText.nMinBlackPercent = 40;
        info.InvertedText.nMaxBlackPercent = 95;
        info.InvertedText.pAuxBitmap = &aux;
        info.InvertedText.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
        info.crBlackArea = RGB(230, 0, 0);
        info.crWhiteArea = RGB(0, 90, 255);
        info.uDlgFlags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS;
        result = K_DlgInvertedText(owner, &info);
        break;
    }
    case Dialog::kDot: {
        DOTREMOVEDLGINFO info{};
        info.uStructSize = sizeof info;
        info.pBitmap = page.Bitmap();
        info.bZoomToFit = 1;
        info.DotRemove.uStructSize = sizeof info.DotRemove;
        info.DotRemove.uFlags = markBits;
        info.DotRemove.nMinWidth = 1;
        info.DotRemove.nMinHeight = 1;
        info.DotRemove.nMaxWidth = 3;
        info.DotRemove.nMaxHeight = 3;
        info.DotRemove.pAuxBitmap = &aux;
        info.DotRemove.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
        info.crBlackArea = RGB(230, 0, 0);
        info.crWhiteArea = RGB(0, 90, 255);
        info.uDlgFlags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS;
        result = K_DlgDotRemove(owner, &info);
        break;
    }
    case Dialog::kHole: {
        HOLEPUNCHREMOVEDLGINFO info{};
        info.uStructSize = sizeof info;
        info.pBitmap = page.Bitmap();
        info.bZoomToFit = 1;
        info.HolePunch.uStructSize = sizeof info.HolePunch;
        info.HolePunch.uFlags = HOLE_CUSTOM_COUNT | markBits;
        info.HolePunch.nMinHoleCount = 2;
        info.HolePunch.nMaxHoleCount = 4;
        info.HolePunch.nMinHoleWidth = 60;
        info.HolePunch.nMinHoleHeight = 60;
        info.HolePunch.nMaxHoleWidth = 135;
        info.HolePunch.nMaxHoleHeight = 135;
        info.HolePunch.uLocation = HOLE_LOCATION_LEFT;
        info.HolePunch.pAuxBitmap = &aux;
        info.HolePunch.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
        info.crBlackArea = RGB(230, 0, 0);
        info.crWhiteArea = RGB(0, 90, 255);
        info.uDlgFlags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS;
        result = K_DlgHolePunchRemove(owner, &info);
        break;
    }
    case Dialog::kSmooth:
    default: {
        SMOOTHDLGINFO info{};
        info.uStructSize = sizeof info;
        info.pBitmap = page.Bitmap();
        info.bZoomToFit = 1;
        info.Smooth.uStructSize = sizeof info.Smooth;
        info.Smooth.uFlags = SMOOTH_FAVOR | markBits;
        info.Smooth.nLength = 2;
        info.Smooth.pAuxBitmap = &aux;
        info.Smooth.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
        info.crBlackArea = RGB(230, 0, 0);
        info.crWhiteArea = RGB(0, 90, 255);
        info.uDlgFlags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS;
        result = K_DlgSmooth(owner, &info);
        break;
    }
    }
    if (g_run.ms.empty()) {
        fprintf(stderr, "the dialog did not open (result %d)\n", result);
        return 1;
    }
    std::vector<double> sorted = g_run.ms;
    std::sort(sorted.begin(), sorted.end());
    printf("%s dialog, page %dx%d, %zu refreshes, modification display %s, zoom to fit\n",
           kDialogNames[static_cast<int>(g_run.dialog)], w, h, sorted.size(), marks ? "on" : "off");
    printf("refresh: median %.1f ms, min %.1f ms, max %.1f ms\n", sorted[sorted.size() / 2], sorted.front(),
           sorted.back());
    printf("of which (medians): copy %.1f ms, effect %.1f ms, region and colouring %.1f ms, "
           "drawing the After view %.1f ms\n",
           Median(g_run.copyMs), Median(g_run.effectMs), Median(g_run.colourMs), Median(g_run.renderMs));
    return 0;
}

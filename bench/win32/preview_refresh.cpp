// preview_refresh.cpp - how long one preview refresh takes in the real DLL
// (32-bit, under Wine or Windows): a host opens a dialog on a 300-dpi page
// with the modification display on, then changes one setting back and
// forth; each change rebuilds the "After" view (copy, effect, colouring,
// drawing at zoom to fit). Prints the median and the spread.
//   smooth:   the length, 2 and 3;
//   inverted: the lower black-percent marker, 40 and 41 (upper 95), areas
//             of at least 0.3 x 0.1 inch.
//
//   bench_preview_refresh.exe page.pbm [count [marks [dialog]]]
//   (marks 0: display off; dialog smooth, the default, or inverted)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frame/dialog_records.h"
#include "page_file.h"

namespace {

constexpr UINT kChooseValue = WM_USER + 0x200;  // the value combo acts as a user would
constexpr UINT kMoveMarkers = WM_USER + 0x210;  // the slider acts as a user would
constexpr int kLengthEntry = 12006;
constexpr int kBlackPercentSlider = 7923;
constexpr int kAfterView = 21204;
constexpr UINT kViewRenderTime = WM_USER + 0x24E;  // the viewer: ms its last render took (double*)

constexpr UINT kRefreshTimes = WM_USER + 0x261;    // the dialog: where the last refresh went (4 doubles)

struct RefreshTimes {
    double copyMs, applyMs, effectMs, viewsMs;
};

struct Run {
    int count = 30;
    bool inverted = false;  // which dialog
    std::vector<double> ms;
    std::vector<double> renderMs;  // of which drawing the "After" view
    std::vector<double> copyMs, effectMs, colourMs;
} g_run;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

BOOL CALLBACK FindDialog(HWND w, LPARAM out) {
    wchar_t cls[16];
    if (IsWindowVisible(w) && GetClassNameW(w, cls, 16) && lstrcmpW(cls, L"#32770") == 0) {
        *reinterpret_cast<HWND *>(out) = w;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return;
    KillTimer(nullptr, id);
    HWND entry = GetDlgItem(dialog, g_run.inverted ? kBlackPercentSlider : kLengthEntry);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    for (int i = 0; i < g_run.count; ++i) {
        QueryPerformanceCounter(&t0);
        if (g_run.inverted) {
            const double markers[2] = {i % 2 ? 40.0 : 41.0, 95.0};
            SendMessageW(entry, kMoveMarkers, 2, reinterpret_cast<LPARAM>(markers));
        } else {
            SendMessageW(entry, kChooseValue, static_cast<WPARAM>(i % 2 ? 2 : 3), 0);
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
        fprintf(stderr, "usage: bench_preview_refresh page.pbm [count [marks [smooth|inverted]]]\n");
        return 2;
    }
    if (argc > 2) g_run.count = std::max(1, _wtoi(argv[2]));
    const bool marks = argc <= 3 || _wtoi(argv[3]) != 0;  // the modification display
    g_run.inverted = argc > 4 && lstrcmpW(argv[4], L"inverted") == 0;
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
    if (g_run.inverted) {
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
    } else {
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
    }
    if (g_run.ms.empty()) {
        fprintf(stderr, "the dialog did not open (result %d)\n", result);
        return 1;
    }
    std::vector<double> sorted = g_run.ms;
    std::sort(sorted.begin(), sorted.end());
    printf("%s dialog, page %dx%d, %zu refreshes, modification display %s, zoom to fit\n",
           g_run.inverted ? "inverted-text" : "smooth", w, h, sorted.size(), marks ? "on" : "off");
    printf("refresh: median %.1f ms, min %.1f ms, max %.1f ms\n", sorted[sorted.size() / 2], sorted.front(),
           sorted.back());
    printf("of which (medians): copy %.1f ms, effect %.1f ms, region and colouring %.1f ms, "
           "drawing the After view %.1f ms\n",
           Median(g_run.copyMs), Median(g_run.effectMs), Median(g_run.colourMs), Median(g_run.renderMs));
    return 0;
}

// preview_refresh.cpp - how long one preview refresh takes in the real DLL
// (32-bit, under Wine or Windows): a host opens the smooth dialog on a
// 300-dpi page with the modification display on, then changes the length
// back and forth; each change rebuilds the "After" view (copy, effect,
// colouring, drawing at zoom to fit). Prints the median and the spread.
//
//   bench_preview_refresh.exe page.pbm [count [marks]]   (marks 0: display off)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frame/dialog_records.h"
#include "page_file.h"

namespace {

constexpr UINT kChooseValue = WM_USER + 0x200;  // the value combo acts as a user would
constexpr int kLengthEntry = 12006;
constexpr int kAfterView = 21204;
constexpr UINT kViewRenderTime = WM_USER + 0x24E;  // the viewer: ms its last render took (double*)

constexpr UINT kRefreshTimes = WM_USER + 0x261;    // the dialog: where the last refresh went (4 doubles)

struct RefreshTimes {
    double copyMs, applyMs, effectMs, viewsMs;
};

struct Run {
    int count = 30;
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
    HWND entry = GetDlgItem(dialog, kLengthEntry);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    for (int i = 0; i < g_run.count; ++i) {
        QueryPerformanceCounter(&t0);
        SendMessageW(entry, kChooseValue, static_cast<WPARAM>(i % 2 ? 2 : 3), 0);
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
        fprintf(stderr, "usage: bench_preview_refresh page.pbm [count]\n");
        return 2;
    }
    if (argc > 2) g_run.count = std::max(1, _wtoi(argv[2]));
    const bool marks = argc <= 3 || _wtoi(argv[3]) != 0;  // the modification display
    DemoPage page;  // the demo host's page reader
    if (!page.Load(argv[1], 300)) {
        fprintf(stderr, "cannot read %ls\n", argv[1]);
        return 2;
    }
    const int w = page.Bitmap()->nWidth, h = page.Bitmap()->nHeight;
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    SMOOTHDLGINFO info{};
    info.uStructSize = sizeof info;
    info.pBitmap = page.Bitmap();
    info.bZoomToFit = 1;
    info.Smooth.uStructSize = sizeof info.Smooth;
    info.Smooth.uFlags = SMOOTH_FAVOR | (marks ? EFFECT_MARK_REGION | EFFECT_MARK_COLORS : 0u);
    info.Smooth.nLength = 2;
    info.Smooth.pAuxBitmap = &aux;
    info.Smooth.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
    info.crBlackArea = RGB(230, 0, 0);
    info.crWhiteArea = RGB(0, 90, 255);
    info.uDlgFlags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS;
    HWND owner = CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    SetTimer(nullptr, 0, 500, Drive);
    const int result = K_DlgSmooth(owner, &info);
    if (g_run.ms.empty()) {
        fprintf(stderr, "the dialog did not open (result %d)\n", result);
        return 1;
    }
    std::vector<double> sorted = g_run.ms;
    std::sort(sorted.begin(), sorted.end());
    printf("page %dx%d, %zu refreshes, modification display %s, zoom to fit\n", w, h, sorted.size(),
           marks ? "on" : "off");
    printf("refresh: median %.1f ms, min %.1f ms, max %.1f ms\n", sorted[sorted.size() / 2], sorted.front(),
           sorted.back());
    printf("of which (medians): copy %.1f ms, effect %.1f ms, region and colouring %.1f ms, "
           "drawing the After view %.1f ms\n",
           Median(g_run.copyMs), Median(g_run.effectMs), Median(g_run.colourMs), Median(g_run.renderMs));
    return 0;
}

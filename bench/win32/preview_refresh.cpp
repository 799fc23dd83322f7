// preview_refresh.cpp - how long one preview refresh takes in the real DLL
// (32-bit or 64-bit, under Wine or Windows): a host opens a dialog on a page
// at 300 or 600 dpi (or, for red-eye, on a photo) with the modification
// display on, then changes one setting back and forth (bench_dialogs.h
// names the change of each dialog); each change rebuilds the "After" view
// (copy, effect, colouring, drawing at zoom to fit). Prints the median and
// the spread, and where the time went.
//
//   bench_preview_refresh.exe page.pbm [count [marks [dialog [dpi]]]]
//   (marks 0: display off; dialog as bench_dialogs.h names them, smooth
//   the default; dpi 300, the default, or 600: the page doubled)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_dialogs.h"
#include "platform/mfc/perf_clock.h"
#include "shown_dialog.h"

namespace {

constexpr int kAfterView = 21204;
constexpr UINT kViewRenderTime = WM_USER + 0x24E;  // the viewer: ms its last render took (double*)
constexpr UINT kViewPaintTime = WM_USER + 0x252;   // the viewer: ms its last paint took (double*)
constexpr UINT kRefreshTimes = WM_USER + 0x261;    // the dialog: where the last refresh went (4 doubles)

struct RefreshTimes {
    double copyMs, applyMs, effectMs, viewsMs;
};

struct Run {
    int count = 30;
    bench::Dialog dialog = bench::Dialog::kSmooth;
    std::vector<double> ms;
    std::vector<double> renderMs;  // of which drawing the "After" view
    std::vector<double> copyMs, effectMs, colourMs;
    std::vector<double> changeMs, paintMs, viewPaintMs, viewsMs, outsideMs;  // finer shares, see Drive
} g_run;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ShownDialog();
    if (!dialog) return;
    KillTimer(nullptr, id);
    for (int i = 0; i < g_run.count; ++i) {
        const LONGLONG start = ks::PerfCount();
        bench::ChangeSetting(dialog, g_run.dialog, i);
        const LONGLONG changed = ks::PerfCount();
        UpdateWindow(dialog);  // the views paint now, inside the measured time
        const LONGLONG end = ks::PerfCount();
        g_run.ms.push_back(ks::PerfMsBetween(start, end));
        g_run.changeMs.push_back(ks::PerfMsBetween(start, changed));
        g_run.paintMs.push_back(ks::PerfMsBetween(changed, end));
        double render = 0;
        SendDlgItemMessageW(dialog, kAfterView, kViewRenderTime, 0, reinterpret_cast<LPARAM>(&render));
        g_run.renderMs.push_back(render);
        double paint = 0;
        SendDlgItemMessageW(dialog, kAfterView, kViewPaintTime, 0, reinterpret_cast<LPARAM>(&paint));
        g_run.viewPaintMs.push_back(paint);
        RefreshTimes t{};
        if (SendMessageW(dialog, kRefreshTimes, 0, reinterpret_cast<LPARAM>(&t)) == 0) continue;
        g_run.copyMs.push_back(t.copyMs);
        g_run.effectMs.push_back(t.effectMs);
        g_run.colourMs.push_back(t.applyMs - t.effectMs);
        g_run.viewsMs.push_back(t.viewsMs);
        g_run.outsideMs.push_back(g_run.changeMs.back() - t.copyMs - t.applyMs - t.viewsMs);
    }
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_preview_refresh page.pbm [count [marks [%s [dpi]]]]\n",
                bench::DialogArguments().c_str());
        return 2;
    }
    if (argc > 2) g_run.count = std::max(1, _wtoi(argv[2]));
    const bool marks = argc <= 3 || _wtoi(argv[3]) != 0;  // the modification display
    if (argc > 4 && !bench::ParseDialog(argv[4], g_run.dialog)) {
        fprintf(stderr, "unknown dialog %ls\n", argv[4]);
        return 2;
    }
    const int dpi = argc > 5 ? _wtoi(argv[5]) : 300;
    bench::BenchImage image;
    if (!image.Load(argv[1], g_run.dialog, dpi)) return 2;
    const struct_VORX_Bitmap &b = *image.Bitmap();
    HWND owner = CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    SetTimer(nullptr, 0, 500, Drive);
    const int result = bench::RunDialog(g_run.dialog, owner, image.Bitmap(), marks);
    if (g_run.ms.empty()) {
        fprintf(stderr, "the dialog did not open (result %d)\n", result);
        return 1;
    }
    std::vector<double> sorted = g_run.ms;
    std::sort(sorted.begin(), sorted.end());
    printf("%s dialog, %d-bit DLL, %dx%d at %d dpi, %zu refreshes, modification display %s, zoom to fit\n",
           bench::DialogTitle(g_run.dialog), static_cast<int>(8 * sizeof(void *)), b.nWidth, b.nHeight,
           b.nXResolution, sorted.size(),
           g_run.dialog == bench::Dialog::kRedeye ? "(none)" : marks ? "on" : "off");
    printf("refresh: median %.1f ms, min %.1f ms, max %.1f ms\n", sorted[sorted.size() / 2], sorted.front(),
           sorted.back());
    printf("of which (medians): copy %.1f ms, effect %.1f ms, region and colouring %.1f ms, "
           "drawing the After view %.1f ms\n",
           Median(g_run.copyMs), Median(g_run.effectMs), Median(g_run.colourMs), Median(g_run.renderMs));
    printf("steps (medians): the change until the refresh returns %.1f ms (the control's own part %.1f ms, "
           "handing the result to the views %.1f ms), painting %.1f ms (of which the After view %.1f ms)\n",
           Median(g_run.changeMs), Median(g_run.outsideMs), Median(g_run.viewsMs), Median(g_run.paintMs),
           Median(g_run.viewPaintMs));
    return 0;
}

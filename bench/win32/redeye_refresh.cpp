// redeye_refresh.cpp - how long one preview refresh of the red-eye dialog
// takes in the real DLL (32-bit, under Wine or Windows) while a trackbar is
// dragged: a host opens K_DlgRemoveRedeye on a photo at zoom to fit, then
// moves the threshold trackbar one step at a time as a drag does (the
// position, then WM_HSCROLL with TB_THUMBTRACK); each step rebuilds the
// "After" view (copy, effect, drawing). Timed as bench_preview_refresh
// times the smooth dialog: from the message until the views have painted.
// Prints the median and the spread.
//
//   bench_redeye_refresh.exe photo.bmp [count [region]]
//       region 1: the photo's hRgn is a box around each of its eyes, found
//       as the two largest red blobs' boxes grown threefold (0: none)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frame/dialog_records.h"
#include "photo_file.h"
#include "platform/mfc/perf_clock.h"
#include "shown_dialog.h"

namespace {

constexpr int kThresholdSlider = 11002;
constexpr int kAfterView = 21204;
constexpr UINT kViewRenderTime = WM_USER + 0x24E;  // the viewer: ms its last render took (double*)
constexpr int kFirstThreshold = 110;

struct Run {
    int count = 21;
    std::vector<double> ms;
    std::vector<double> renderMs;  // of which drawing the "After" view
} g_run;

void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ShownDialog();
    if (!dialog) return;
    KillTimer(nullptr, id);
    HWND slider = GetDlgItem(dialog, kThresholdSlider);
    for (int i = 0; i < g_run.count; ++i) {
        const int position = kFirstThreshold + 1 + i;
        const LONGLONG start = ks::PerfCount();
        SendMessageW(slider, TBM_SETPOS, TRUE, position);
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
        UpdateWindow(dialog);  // the views paint now, inside the measured time
        g_run.ms.push_back(ks::PerfMsSince(start));
        double render = 0;
        SendDlgItemMessageW(dialog, kAfterView, kViewRenderTime, 0, reinterpret_cast<LPARAM>(&render));
        g_run.renderMs.push_back(render);
    }
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
}

// Boxes around the photo's eyes for the region case: the rows and columns
// of strongly red 24-bit pixels, split at the photo's middle.
HRGN EyeRegion(const struct_VORX_Bitmap &b) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (int half = 0; half < 2; ++half) {
        int x0 = b.nWidth, y0 = b.nHeight, x1 = -1, y1 = -1;
        for (int y = 0; y < b.nHeight; ++y) {
            const auto *row = static_cast<const unsigned char *>(b.pBits) + static_cast<size_t>(y) * b.nBytesPerLine;
            for (int x = half * b.nWidth / 2; x < (half + 1) * b.nWidth / 2; ++x) {
                const unsigned char *p = row + 3 * x;
                if (p[2] > 120 && p[2] > 3 * std::max(p[0], p[1])) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
        }
        if (x1 < 0) continue;
        const int gx = x1 - x0 + 1, gy = y1 - y0 + 1;
        HRGN box = CreateRectRgn(x0 - gx, y0 - gy, x1 + gx + 1, y1 + gy + 1);
        CombineRgn(region, region, box, RGN_OR);
        DeleteObject(box);
    }
    return region;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_redeye_refresh photo.bmp [count [region]]\n");
        return 2;
    }
    if (argc > 2) g_run.count = std::max(1, _wtoi(argv[2]));
    const bool withRegion = argc > 3 && _wtoi(argv[3]) != 0;
    DemoPhoto photo;
    if (!photo.Load(argv[1]) || photo.Bitmap()->nBitsPerPixel != 24) {
        fprintf(stderr, "cannot read %ls as a 24-bit BMP\n", argv[1]);
        return 2;
    }
    struct_VORX_Bitmap *bitmap = photo.Bitmap();
    if (withRegion) bitmap->hRgn = EyeRegion(*bitmap);
    REMOVEREDEYEDLGINFO info{};
    info.uStructSize = sizeof info;
    info.pBitmap = bitmap;
    info.bZoomToFit = 1;
    info.crNewColor = RGB(0, 0, 0);
    info.uThreshold = kFirstThreshold;
    info.nLightness = 100;
    info.uDlgFlags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS;
    HWND owner = CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    SetTimer(nullptr, 0, 500, Drive);
    const int result = K_DlgRemoveRedeye(owner, &info);
    if (bitmap->hRgn) DeleteObject(bitmap->hRgn);
    if (g_run.ms.empty()) {
        fprintf(stderr, "the dialog did not open (result %d)\n", result);
        return 1;
    }
    std::vector<double> sorted = g_run.ms;
    std::sort(sorted.begin(), sorted.end());
    printf("photo %dx%d, 24 bits, %zu refreshes, %s, zoom to fit\n", bitmap->nWidth, bitmap->nHeight, sorted.size(),
           withRegion ? "region around the eyes" : "no region");
    printf("refresh: median %.1f ms, min %.1f ms, max %.1f ms\n", sorted[sorted.size() / 2], sorted.front(),
           sorted.back());
    std::sort(g_run.renderMs.begin(), g_run.renderMs.end());
    printf("of which drawing the After view: median %.1f ms\n", g_run.renderMs[g_run.renderMs.size() / 2]);
    return 0;
}

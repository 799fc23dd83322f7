// dialog_open.cpp - how long the smooth dialog takes to open in the real DLL
// (32-bit, under Wine or Windows): from the call of K_DlgSmooth to the end
// of the first paint of the "After" view that shows the preview, with the
// modification display on, at zoom to fit. Each opening is then cancelled;
// prints the median and the spread of the openings.
//
//   bench_dialog_open.exe page.pbm [count [dpi]]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frame/dialog_records.h"
#include "page_file.h"
#include "shown_dialog.h"

namespace {

constexpr int kAfterView = 21204;
constexpr UINT kFirstPaint = WM_USER + 0x24F;  // the viewer: QPC count of its first painted image
constexpr UINT kPollMs = 1;

LARGE_INTEGER g_start;
double g_lastMs = 0;

// Polls until the "After" view has painted its image, then cancels.
void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ShownDialog();
    if (!dialog) return;
    LONGLONG painted = 0;
    SendDlgItemMessageW(dialog, kAfterView, kFirstPaint, 0, reinterpret_cast<LPARAM>(&painted));
    if (painted == 0) return;
    KillTimer(nullptr, id);
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    g_lastMs = 1000.0 * static_cast<double>(painted - g_start.QuadPart) / static_cast<double>(freq.QuadPart);
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_dialog_open page.pbm [count [dpi]]\n");
        return 2;
    }
    const int count = argc > 2 ? std::max(1, _wtoi(argv[2])) : 11;
    const int dpi = argc > 3 ? std::max(1, _wtoi(argv[3])) : 300;
    DemoPage page;  // the demo host's page reader
    if (!page.Load(argv[1], dpi)) {
        fprintf(stderr, "cannot read %ls\n", argv[1]);
        return 2;
    }
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    SMOOTHDLGINFO info{};
    info.uStructSize = sizeof info;
    info.pBitmap = page.Bitmap();
    info.bZoomToFit = 1;
    info.Smooth.uStructSize = sizeof info.Smooth;
    info.Smooth.uFlags = SMOOTH_FAVOR | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    info.Smooth.nLength = 2;
    info.Smooth.pAuxBitmap = &aux;
    info.Smooth.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
    info.crBlackArea = RGB(230, 0, 0);
    info.crWhiteArea = RGB(0, 90, 255);
    info.uDlgFlags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS;
    HWND owner = CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    std::vector<double> ms;
    for (int i = 0; i <= count; ++i) {  // the first opening loads what the later ones find ready
        g_lastMs = 0;
        SetTimer(nullptr, 0, kPollMs, Poll);
        QueryPerformanceCounter(&g_start);
        const int result = K_DlgSmooth(owner, &info);
        if (result != 101 || g_lastMs == 0) {
            fprintf(stderr, "opening %d: result %d, no painted preview\n", i, result);
            return 1;
        }
        if (i > 0) ms.push_back(g_lastMs);
        else printf("first opening in the process: %.1f ms\n", g_lastMs);
    }
    std::sort(ms.begin(), ms.end());
    printf("smooth dialog, page %dx%d, %zu openings, call to the first painted After view: median %.1f ms, "
           "min %.1f ms, max %.1f ms\n",
           page.Bitmap()->nWidth, page.Bitmap()->nHeight, ms.size(), ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}

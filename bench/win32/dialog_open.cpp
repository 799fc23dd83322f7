// dialog_open.cpp - how long a dialog takes to open in the real DLL (32-bit
// or 64-bit, under Wine or Windows): from the call of the export to the end
// of the first paint of the "After" view that shows the preview, with the
// modification display on, at zoom to fit. Each opening is then cancelled;
// prints the median and the spread of the openings after a first one.
//
//   bench_dialog_open.exe page.pbm [count [dpi [dialog]]]
//   (dpi 300, the default, or 600: the page doubled; dialog as
//   bench_dialogs.h names them, smooth the default; red-eye takes a photo)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_dialogs.h"
#include "platform/mfc/perf_clock.h"
#include "shown_dialog.h"

namespace {

constexpr int kAfterView = 21204;
constexpr UINT kFirstPaint = WM_USER + 0x24F;  // the viewer: QPC count of its first painted image
constexpr UINT kPollMs = 1;

LONGLONG g_start = 0;
double g_lastMs = 0;

// Polls until the "After" view has painted its image, then cancels.
void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ShownDialog();
    if (!dialog) return;
    LONGLONG painted = 0;
    SendDlgItemMessageW(dialog, kAfterView, kFirstPaint, 0, reinterpret_cast<LPARAM>(&painted));
    if (painted == 0) return;
    KillTimer(nullptr, id);
    g_lastMs = ks::PerfMsBetween(g_start, painted);
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_dialog_open page.pbm [count [dpi [%s]]]\n", bench::DialogArguments().c_str());
        return 2;
    }
    const int count = argc > 2 ? std::max(1, _wtoi(argv[2])) : 11;
    const int dpi = argc > 3 ? std::max(1, _wtoi(argv[3])) : 300;
    bench::Dialog dialog = bench::Dialog::kSmooth;
    if (argc > 4 && !bench::ParseDialog(argv[4], dialog)) {
        fprintf(stderr, "unknown dialog %ls\n", argv[4]);
        return 2;
    }
    bench::BenchImage image;
    if (!image.Load(argv[1], dialog, dpi)) return 2;
    HWND owner = CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    std::vector<double> ms;
    for (int i = 0; i <= count; ++i) {  // the first opening loads what the later ones find ready
        g_lastMs = 0;
        SetTimer(nullptr, 0, kPollMs, Poll);
        g_start = ks::PerfCount();
        const int result = bench::RunDialog(dialog, owner, image.Bitmap(), true);
        if (result != KSDLG_RESULT_CANCEL || g_lastMs == 0) {
            fprintf(stderr, "opening %d: result %d, no painted preview\n", i, result);
            return 1;
        }
        if (i > 0) ms.push_back(g_lastMs);
        else printf("first opening in the process: %.1f ms\n", g_lastMs);
    }
    std::sort(ms.begin(), ms.end());
    const struct_VORX_Bitmap &b = *image.Bitmap();
    printf("%s dialog, %d-bit DLL, %dx%d at %d dpi, %zu openings, call to the first painted After view: "
           "median %.1f ms, min %.1f ms, max %.1f ms\n",
           bench::DialogTitle(dialog), static_cast<int>(8 * sizeof(void *)), b.nWidth, b.nHeight, b.nXResolution,
           ms.size(), ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}

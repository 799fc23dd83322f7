// dialog_memory.cpp - what a host keeps in memory after one dialog: a host
// opens the line removal dialog once on a page with the preview on, waits
// for the first preview, presses OK, and reads its private bytes before
// the dialog, while it is open and after it closed. Line removal keeps
// page-sized run buffers between preview runs; the dialog gives them back
// when it ends (processing/working_buffers.h).
//
//   bench_dialog_memory.exe page.pbm [openings]
#include <windows.h>

#include <cstdio>

#include "frame/dialog_records.h"
#include "page_file.h"
#include "shown_dialog.h"

namespace {

constexpr UINT kFirstPreviewWaitMs = 1500;

struct Figures {
    SIZE_T open = 0;  // private bytes while the dialog shows its first preview
} g_figures;

// The committed private memory of the process, summed over its address
// space (Wine leaves PROCESS_MEMORY_COUNTERS_EX::PrivateUsage at 0).
SIZE_T PrivateBytes() {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char *at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char *>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        if (region.RegionSize == 0) break;
    }
    return total;
}

void CALLBACK PressOk(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ShownDialog();
    if (!dialog) return;
    KillTimer(nullptr, id);
    g_figures.open = PrivateBytes();
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

double MiB(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_dialog_memory page.pbm [openings]\n");
        return 2;
    }
    const int openings = argc > 2 ? _wtoi(argv[2]) : 1;
    DemoPage page;
    if (!page.Load(argv[1], 300)) {
        fprintf(stderr, "cannot read %ls\n", argv[1]);
        return 2;
    }
    HWND owner = CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    printf("page %dx%d, line removal, preview on\n", page.Bitmap()->nWidth, page.Bitmap()->nHeight);
    const SIZE_T before = PrivateBytes();
    printf("before the dialog: %.1f MiB private\n", MiB(before));
    for (int i = 0; i < openings; ++i) {
        struct_VORX_Bitmap aux{};
        aux.uStructSize = VORX_BITMAP_SIZE;
        LINEREMOVEDLGINFO info{};
        info.uStructSize = sizeof info;
        info.pBitmap = page.Bitmap();
        info.bZoomToFit = 1;
        info.LineRemove.uStructSize = sizeof info.LineRemove;
        info.LineRemove.uFlags = LINE_REMOVE_ENTIRE;
        info.LineRemove.nMinLineLength = 100;
        info.LineRemove.nMaxLineWidth = 5;
        info.LineRemove.nWallHeight = 10;
        info.LineRemove.nMaxWallPercent = 20;
        info.LineRemove.uRemoveType = LINE_REMOVE_HORIZONTAL;
        info.LineRemove.pAuxBitmap = &aux;
        info.LineRemove.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
        info.uDlgFlags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS;
        SetTimer(nullptr, 0, kFirstPreviewWaitMs, PressOk);
        const int result = K_DlgLineRemove(owner, &info);
        const SIZE_T after = PrivateBytes();
        printf("opening %d (result %d): open %.1f MiB, after closing %.1f MiB, kept %+.1f MiB\n", i + 1, result,
               MiB(g_figures.open), MiB(after), MiB(after) - MiB(before));
    }
    return 0;
}

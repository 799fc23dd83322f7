// through_dll.cpp - a quality case run through cleandlg.dll as a host runs
// it: the export opens its dialog on the page at the values the dialog
// opens with (the effect's own defaults: no custom size, count or place),
// DLG_PROCESS_BITMAP asks for the processing, and OK is pressed once the
// dialog shows. The processed page is written out as a binary PBM, so
// that tools/quality/through-dll.sh can set it beside the core's result
// (quality_core_result) for the same page. Windows build only; not a test.
//
//   quality_through_dll.exe dot|hole page.pbm out.pbm
// Prints the export's result and the black pixels before and after.
#include <windows.h>

#include <cstdio>
#include <string>

#include "frame/dialog_records.h"
#include "page_file.h"
#include "shown_dialog.h"

namespace {

constexpr int kPageDpi = 300;

// Presses OK once the dialog is up, as the user would.
void CALLBACK PressOk(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ShownDialog();
    if (!dialog) return;
    KillTimer(nullptr, id);
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

template <class Info, class Effect>
void FillFrame(Info &info, Effect &effect, struct_VORX_Bitmap *page, struct_VORX_Bitmap *aux) {
    info.uStructSize = sizeof info;
    info.pBitmap = page;
    info.bZoomToFit = 1;
    info.uDlgFlags = DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP;
    effect.uStructSize = sizeof effect;
    effect.pAuxBitmap = aux;
    effect.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
}

bool WritePbm(const wchar_t *path, const struct_VORX_Bitmap &bitmap) {
    FILE *f = _wfopen(path, L"wb");
    if (!f) return false;
    std::fprintf(f, "P4\n%d %d\n", bitmap.nWidth, bitmap.nHeight);
    const size_t rowBytes = static_cast<size_t>((bitmap.nWidth + 7) / 8);
    const auto *rows = static_cast<const unsigned char *>(bitmap.pBits);
    bool ok = true;
    for (int y = 0; y < bitmap.nHeight && ok; ++y)
        ok = std::fwrite(rows + static_cast<size_t>(y) * static_cast<size_t>(bitmap.nBytesPerLine), 1, rowBytes, f) ==
             rowBytes;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 4 || (lstrcmpW(argv[1], L"dot") != 0 && lstrcmpW(argv[1], L"hole") != 0)) {
        std::fprintf(stderr, "usage: quality_through_dll dot|hole page.pbm out.pbm\n");
        return 2;
    }
    const bool dots = lstrcmpW(argv[1], L"dot") == 0;
    DemoPage page;  // the demo host's page reader
    if (!page.Load(argv[2], kPageDpi)) {
        std::fprintf(stderr, "cannot read %ls\n", argv[2]);
        return 2;
    }
    const long long blackBefore = page.CountBlack();
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    HWND owner = CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    SetTimer(nullptr, 0, 300, PressOk);
    int result;
    if (dots) {
        DOTREMOVEDLGINFO info{};
        FillFrame(info, info.DotRemove, page.Bitmap(), &aux);
        info.DotRemove.nMinWidth = 1;  // validated, not used: DOT_USE_SIZE is clear
        info.DotRemove.nMinHeight = 1;
        info.DotRemove.nMaxWidth = 3;
        info.DotRemove.nMaxHeight = 3;
        result = K_DlgDotRemove(owner, &info);
    } else {
        HOLEPUNCHREMOVEDLGINFO info{};
        FillFrame(info, info.HolePunch, page.Bitmap(), &aux);
        info.HolePunch.nMinHoleCount = 2;  // validated, not used: the custom bits are clear
        info.HolePunch.nMaxHoleCount = 4;
        info.HolePunch.nMinHoleWidth = 60;
        info.HolePunch.nMinHoleHeight = 60;
        info.HolePunch.nMaxHoleWidth = 135;
        info.HolePunch.nMaxHoleHeight = 135;
        info.HolePunch.uLocation = HOLE_LOCATION_LEFT;
        result = K_DlgHolePunchRemove(owner, &info);
    }
    DestroyWindow(owner);
    std::printf("%s dialog: result %d, black pixels %lld before, %lld after\n", dots ? "dot" : "hole", result,
                blackBefore, page.CountBlack());
    if (result != KSDLG_RESULT_OK) return 1;
    if (!WritePbm(argv[3], *page.Bitmap())) {
        std::fprintf(stderr, "cannot write %ls\n", argv[3]);
        return 1;
    }
    return 0;
}

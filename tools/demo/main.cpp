// main.cpp - the demo host: a small program that uses cleandlg.dll the way a
// customer's does (import library and header), on a real page.
//
//   demo.exe page.pbm                 a window showing the page; the Effects
//                                     menu opens each dialog on it, OK shows
//                                     the processed page
//   demo.exe --report page.pbm        calls every export once with a valid
//                                     record and prints what each returned
//                                     (a dialog that opens is cancelled)
//   demo.exe --shots DIR page.pbm     opens the smooth dialog, saves a
//                                     picture of the screen with it open,
//                                     presses OK, saves the processed page
//   --flags N                         the dialogs' option flags (uDlgFlags)
//                                     for the menu and --shots
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/dialog_records.h"
#include "page_file.h"
#include "screen_shot.h"

namespace {

enum Command : UINT {
    kCmdRedeye = 100, kCmdSmooth, kCmdLine, kCmdBorder, kCmdInverted, kCmdDot, kCmdHole,
    kCmdExit = 200,
};

const wchar_t *const kEffectNames[] = {L"Remove red-eye", L"Smooth", L"Line removal", L"Border removal",
                                       L"Inverted text", L"Dot removal", L"Hole punch removal"};

struct Host {
    DemoPage page;
    HWND window = nullptr;
    std::wstring status = L"Choose an effect from the Effects menu.";
    unsigned dlgFlags = DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS | DLG_TOOL_3 | DLG_TOOL_4 |
                        DLG_TOOL_5 | DLG_CONTEXT_HELP;
    int zoomToFit = 1;
} g_host;

void CALLBACK DemoHelp(unsigned long dialog, int control, void *) {
    wchar_t text[96];
    wsprintfW(text, L"Help asked for dialog %lu, control %d", dialog, control);
    g_host.status = text;
    InvalidateRect(g_host.window, nullptr, TRUE);
}

// Calls export `index` (0 red-eye ... 6 hole punch) on the host's page with
// parameters a user would start from; returns its result.
int CallEffect(int index, HWND owner, unsigned dlgFlags) {
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    struct_VORX_Bitmap *bmp = g_host.page.Bitmap();
    auto frame = [&](auto &record) {
        record.uStructSize = sizeof(record);
        record.pBitmap = bmp;
        record.bZoomToFit = g_host.zoomToFit;
        record.uDlgFlags = dlgFlags;
        record.pfnHelpCallback = DemoHelp;
    };
    auto effect = [&](auto &e) {
        e.uStructSize = sizeof(e);
        e.pAuxBitmap = &aux;
        e.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
    };
    switch (index) {
    case 0: {
        REMOVEREDEYEDLGINFO r{};
        frame(r);
        r.crNewColor = RGB(40, 40, 40);
        r.uThreshold = 120;
        r.nLightness = 100;
        return K_DlgRemoveRedeye(owner, &r);
    }
    case 1: {
        SMOOTHDLGINFO r{};
        frame(r);
        effect(r.Smooth);
        r.Smooth.uFlags = SMOOTH_FAVOR | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
        r.Smooth.nLength = 2;
        r.crWhiteArea = RGB(0, 90, 255);
        r.crBlackArea = RGB(230, 0, 0);
        const int result = K_DlgSmooth(owner, &r);
        if (result == KSDLG_RESULT_OK) g_host.zoomToFit = r.bZoomToFit;
        return result;
    }
    case 2: {
        LINEREMOVEDLGINFO r{};
        frame(r);
        effect(r.LineRemove);
        r.LineRemove.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
        r.LineRemove.nMinLineLength = 200;
        r.LineRemove.nMaxLineWidth = 6;
        r.LineRemove.nWallHeight = 8;
        r.LineRemove.nMaxWallPercent = 30;
        r.LineRemove.nGapLength = 4;
        r.LineRemove.nVariance = 2;
        r.LineRemove.uRemoveType = LINE_REMOVE_HORIZONTAL;
        r.crBlackArea = RGB(230, 0, 0);
        return K_DlgLineRemove(owner, &r);
    }
    case 3: {
        BORDERREMOVEDLGINFO r{};
        frame(r);
        effect(r.BorderRemove);
        r.BorderRemove.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS | BORDER_USE_VARIANCE;
        r.BorderRemove.uBorderToRemove = 0xF;
        r.BorderRemove.nBorderPercent = 20;
        r.BorderRemove.nWhiteNoiseLength = 3;
        r.BorderRemove.nVariance = 3;
        r.crBlackArea = RGB(230, 0, 0);
        return K_DlgBorderRemove(owner, &r);
    }
    case 4: {
        INVERTEDTEXTDLGINFO r{};
        frame(r);
        effect(r.InvertedText);
        r.InvertedText.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
        r.InvertedText.nMinWidth = 100;
        r.InvertedText.nMinHeight = 30;
        r.InvertedText.nMinBlackPercent = 45;
        r.InvertedText.nMaxBlackPercent = 90;
        r.crWhiteArea = RGB(0, 90, 255);
        r.crBlackArea = RGB(230, 0, 0);
        return K_DlgInvertedText(owner, &r);
    }
    case 5: {
        DOTREMOVEDLGINFO r{};
        frame(r);
        effect(r.DotRemove);
        r.DotRemove.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS | DOT_USE_DIAGONALS;
        r.DotRemove.nMinWidth = 1;
        r.DotRemove.nMinHeight = 1;
        r.DotRemove.nMaxWidth = 3;
        r.DotRemove.nMaxHeight = 3;
        r.crWhiteArea = RGB(0, 90, 255);
        r.crBlackArea = RGB(230, 0, 0);
        return K_DlgDotRemove(owner, &r);
    }
    default: {
        HOLEPUNCHREMOVEDLGINFO r{};
        frame(r);
        effect(r.HolePunch);
        r.HolePunch.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
        r.HolePunch.nMinHoleCount = 2;
        r.HolePunch.nMaxHoleCount = 4;
        r.HolePunch.nMinHoleWidth = 60;
        r.HolePunch.nMinHoleHeight = 60;
        r.HolePunch.nMaxHoleWidth = 120;
        r.HolePunch.nMaxHoleHeight = 120;
        r.HolePunch.uLocation = HOLE_LOCATION_LEFT;
        r.crWhiteArea = RGB(0, 90, 255);
        r.crBlackArea = RGB(230, 0, 0);
        return K_DlgHolePunchRemove(owner, &r);
    }
    }
}

void PaintPage(HWND hwnd, HDC dc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int statusHeight = 24;
    const struct_VORX_Bitmap *b = g_host.page.Bitmap();
    const int availW = rc.right - 8, availH = rc.bottom - statusHeight - 8;
    if (b->nWidth > 0 && availW > 0 && availH > 0) {
        // Fit the page, keeping its proportions.
        int w = availW, h = static_cast<int>(static_cast<long long>(availW) * b->nHeight / b->nWidth);
        if (h > availH) {
            h = availH;
            w = static_cast<int>(static_cast<long long>(availH) * b->nWidth / b->nHeight);
        }
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD colors[2];
        } bi{};
        bi.h.biSize = sizeof bi.h;
        bi.h.biWidth = b->nWidth;
        bi.h.biHeight = -b->nHeight;
        bi.h.biPlanes = 1;
        bi.h.biBitCount = 1;
        bi.colors[0] = RGBQUAD{255, 255, 255, 0};  // clear bit: white
        bi.colors[1] = RGBQUAD{0, 0, 0, 0};
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, 4, 4, w, h, 0, 0, b->nWidth, b->nHeight, b->pBits,
                      reinterpret_cast<BITMAPINFO *>(&bi), DIB_RGB_COLORS, SRCCOPY);
    }
    RECT status = {4, rc.bottom - statusHeight, rc.right - 4, rc.bottom};
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, g_host.status.c_str(), -1, &status, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void RunFromMenu(HWND hwnd, int index) {
    const long long before = g_host.page.CountBlack();
    const int result = CallEffect(index, hwnd, g_host.dlgFlags);
    const long long after = g_host.page.CountBlack();
    wchar_t text[160];
    wsprintfW(text, L"%s returned %d; black pixels %I64d -> %I64d", kEffectNames[index], result, before, after);
    g_host.status = text;
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND: {
        const UINT id = LOWORD(wp);
        if (id >= kCmdRedeye && id <= kCmdHole) RunFromMenu(hwnd, static_cast<int>(id - kCmdRedeye));
        if (id == kCmdExit) DestroyWindow(hwnd);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintPage(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SIZE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

HWND CreateHostWindow(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"CleandlgDemoHost";
    RegisterClassW(&wc);
    HMENU effects = CreatePopupMenu();
    for (int i = 0; i < 7; ++i) {
        std::wstring item = std::wstring(kEffectNames[i]) + L"...";
        AppendMenuW(effects, MF_STRING, kCmdRedeye + static_cast<UINT>(i), item.c_str());
    }
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kCmdExit, L"E&xit");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(effects), L"&Effects");
    return CreateWindowW(L"CleandlgDemoHost", L"cleandlg demo host", WS_OVERLAPPEDWINDOW, 0, 0, 820, 1000,
                         nullptr, bar, instance, nullptr);
}

// Closes whatever modal dialog the host has open after `ms`, by pressing
// one of its buttons, so the automatic modes never wait for a user.
struct AutoPress {
    UINT button;
    std::wstring shotBefore;  // picture of the screen just before the press
    std::wstring shotZoomed;  // and one at actual size, over a text column
};
AutoPress g_press{IDCANCEL, L"", L""};

// Lets the dialog and its views repaint for a while.
void PumpMessages(DWORD ms) {
    for (DWORD end = GetTickCount() + ms; GetTickCount() < end;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(20);
    }
}

// The toolbar's "actual size" command, and the viewer's scroll message
// (the library's own; the views move together).
constexpr UINT kCmdActualSize = 21210;
constexpr UINT kViewerSetScroll = WM_USER + 0x24B;

BOOL CALLBACK FindVisibleDialog(HWND w, LPARAM out) {
    wchar_t cls[16];
    if (IsWindowVisible(w) && GetClassNameW(w, cls, 16) && lstrcmpW(cls, L"#32770") == 0) {
        *reinterpret_cast<HWND *>(out) = w;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK PressTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return;
    if (!g_press.shotBefore.empty()) {
        PumpMessages(300);
        SaveScreenBmp(g_press.shotBefore);
    }
    if (!g_press.shotZoomed.empty()) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCmdActualSize, BN_CLICKED), 0);
        POINT at = {250, 950};
        SendDlgItemMessageW(dialog, 21204, kViewerSetScroll, 0, reinterpret_cast<LPARAM>(&at));
        PumpMessages(400);
        SaveScreenBmp(g_press.shotZoomed);
    }
    SendMessageW(GetDlgItem(dialog, static_cast<int>(g_press.button)), BM_CLICK, 0, 0);
}

int Report(HWND owner) {
    const unsigned flags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS | DLG_TOOL_3 | DLG_TOOL_4;
    printf("page %dx%d, %d dpi\n", g_host.page.Bitmap()->nWidth, g_host.page.Bitmap()->nHeight,
           g_host.page.Bitmap()->nXResolution);
    for (int i = 0; i < 7; ++i) {
        g_press = AutoPress{IDCANCEL, L"", L""};
        const UINT_PTR timer = SetTimer(nullptr, 0, 1500, PressTimer);
        const int result = CallEffect(i, owner, flags);
        KillTimer(nullptr, timer);  // the dialog may not have opened at all
        printf("%-20ls returned %d\n", kEffectNames[i], result);
        fflush(stdout);
    }
    return 0;
}

int Shots(HWND owner, const std::wstring &dir) {
    g_press = AutoPress{IDOK, dir + L"\\smooth-dialog.bmp", dir + L"\\smooth-dialog-actual-size.bmp"};
    SetTimer(nullptr, 0, 2500, PressTimer);
    RunFromMenu(owner, 1);
    printf("%ls\n", g_host.status.c_str());
    UpdateWindow(owner);
    PumpMessages(800);  // the host repaints the processed page
    SaveScreenBmp(dir + L"\\smooth-after.bmp");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    bool report = false;
    std::wstring shotsDir, pagePath;
    int dpi = 300;
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = argv[i];
        if (a == L"--report") report = true;
        else if (a == L"--shots" && i + 1 < argc) shotsDir = argv[++i];
        else if (a == L"--dpi" && i + 1 < argc) dpi = _wtoi(argv[++i]);
        else if (a == L"--flags" && i + 1 < argc) g_host.dlgFlags = static_cast<unsigned>(wcstoul(argv[++i], nullptr, 0));
        else pagePath = a;
    }
    if (pagePath.empty() || !g_host.page.Load(pagePath, dpi)) {
        fprintf(stderr, "demo: cannot read the page '%ls' (a binary PBM is expected)\n", pagePath.c_str());
        return 2;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    g_host.window = CreateHostWindow(instance);
    if (!g_host.window) {
        fprintf(stderr, "demo: cannot create the host window (no display?)\n");
        return 3;
    }
    ShowWindow(g_host.window, SW_SHOWNORMAL);
    UpdateWindow(g_host.window);
    if (report) return Report(g_host.window);
    if (!shotsDir.empty()) return Shots(g_host.window, shotsDir);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}

/*
 * host_sample.c - a host program in plain C that shows the smoothing dialog
 * on a page of its own and takes the processed page back.
 *
 * It is the worked example of docs/host-guide.md: a 1-bit DIB section as
 * the host's bitmap, the bitmap record filled from it, a SMOOTHDLGINFO
 * record, the call, and the result codes. It needs only the public header
 * (frame/dialog_records.h) and the import library (libcleandlg.dll.a).
 *
 *     host_sample.exe [--ok-after MS] [--out PAGE.pbm]
 *
 * --ok-after MS presses OK for the user after MS milliseconds (the tests
 * run the sample that way); --out writes the processed page as a binary
 * PBM. The exit code is 0 when the dialog returned OK (100) or Cancel (101),
 * 1 for any error code.
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "frame/dialog_records.h"

enum { PAGE_WIDTH = 1200, PAGE_HEIGHT = 800, PAGE_DPI = 300 };

/* A 1-bit DIB section whose set bits are black, as the library expects.
 * The DIB is top-down (negative height), so its first row in memory is the
 * top row of the picture: exactly what pBits must point at. */
typedef struct HostPage {
    HBITMAP dib;
    void *bits;
    int stride;
} HostPage;

static BOOL CreateHostPage(HostPage *page, int width, int height) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info;
    memset(&info, 0, sizeof info);
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = -height; /* top-down */
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.colors[0].rgbRed = info.colors[0].rgbGreen = info.colors[0].rgbBlue = 255; /* 0: white */
    /* colors[1] stays 0, 0, 0: a set bit is black */
    page->dib = CreateDIBSection(NULL, (BITMAPINFO *)&info, DIB_RGB_COLORS, &page->bits, NULL, 0);
    page->stride = ((width + 31) / 32) * 4; /* DIB rows are padded to 32 bits */
    return page->dib != NULL;
}

/* Draws a few lines of text with rough edges, so smoothing has work to do. */
static void DrawSamplePage(const HostPage *page) {
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ oldBitmap = SelectObject(dc, page->dib);
    HFONT font = CreateFontW(-90, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                             DEFAULT_PITCH, L"Times New Roman");
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all = {0, 0, PAGE_WIDTH, PAGE_HEIGHT};
    int x, y;
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, 60, 120, L"A page from the host", 20);
    TextOutW(dc, 60, 320, L"with rough edges", 16);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    GdiFlush(); /* GDI may batch: finish drawing before touching the bits */

    /* Rough edges, as a poor scan has them: at the end of black runs, short
     * stretches of rows get a one-pixel bump or nick. */
    for (y = 0; y < PAGE_HEIGHT; ++y) {
        unsigned char *row = (unsigned char *)page->bits + (size_t)y * (size_t)page->stride;
        if ((y / 2) % 3 != 0) continue;
        for (x = 1; x < PAGE_WIDTH - 1; ++x) {
            const int left = (row[(x - 1) / 8] >> (7 - (x - 1) % 8)) & 1;
            const int here = (row[x / 8] >> (7 - x % 8)) & 1;
            if (left && !here) {  /* the pixel right of a run's end */
                if ((x + y) % 2) row[x / 8] |= (unsigned char)(0x80u >> (x % 8));          /* bump */
                else row[(x - 1) / 8] &= (unsigned char)~(0x80u >> ((x - 1) % 8));       /* nick */
                ++x;
            }
        }
    }
}

/* The bitmap record describes the host's pixels; the library never frees or
 * keeps any of it. */
static void FillBitmapRecord(struct_VORX_Bitmap *bitmap, const HostPage *page) {
    memset(bitmap, 0, sizeof *bitmap);
    bitmap->uStructSize = VORX_BITMAP_SIZE;
    bitmap->pBits = page->bits;
    bitmap->nBytesPerLine = page->stride;
    bitmap->nWidth = PAGE_WIDTH;
    bitmap->nHeight = PAGE_HEIGHT;
    bitmap->nBitsPerPixel = 1;
    bitmap->uFlags = BITMAP_ALLOCATED;
    bitmap->nXResolution = PAGE_DPI;
    bitmap->nYResolution = PAGE_DPI;
}

/* Pixels that differ between the page and a copy of its bits. */
static long CountChanged(const HostPage *page, const unsigned char *copy) {
    const unsigned char *bits = (const unsigned char *)page->bits;
    const size_t size = (size_t)page->stride * PAGE_HEIGHT;
    long count = 0;
    size_t i;
    for (i = 0; i < size; ++i) {
        unsigned diff = (unsigned)(bits[i] ^ copy[i]);
        for (; diff != 0; diff &= diff - 1) ++count;
    }
    return count;
}

static BOOL WritePbm(const char *path, const HostPage *page) {
    FILE *f = fopen(path, "wb");
    int y;
    if (f == NULL) return FALSE;
    fprintf(f, "P4\n%d %d\n", PAGE_WIDTH, PAGE_HEIGHT);
    for (y = 0; y < PAGE_HEIGHT; ++y)
        fwrite((const unsigned char *)page->bits + (size_t)y * (size_t)page->stride, 1,
               (PAGE_WIDTH + 7) / 8, f);
    return fclose(f) == 0;
}

/* The help callback: the dialog says who asked (dialog number, control id). */
static void CALLBACK OnHelp(unsigned long dialog, int controlId, void *userData) {
    (void)userData;
    printf("help asked by dialog %lu, control %d\n", dialog, controlId);
}

/* --ok-after: a thread timer fires inside the dialog's modal loop and presses
 * OK on the dialog this thread shows. */
static BOOL CALLBACK PressOkOnDialog(HWND window, LPARAM unused) {
    wchar_t name[16];
    (void)unused;
    if (GetClassNameW(window, name, 16) && wcscmp(name, L"#32770") == 0 && IsWindowVisible(window)) {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(window, IDOK));
        return FALSE;
    }
    return TRUE;
}

static void CALLBACK OnOkTimer(HWND unusedWindow, UINT unusedMsg, UINT_PTR timer, DWORD unusedTime) {
    (void)unusedWindow; (void)unusedMsg; (void)unusedTime;
    KillTimer(NULL, timer);
    EnumThreadWindows(GetCurrentThreadId(), PressOkOnDialog, 0);
}

int main(int argc, char **argv) {
    const char *outPath = NULL;
    UINT okAfter = 0;
    HostPage page;
    struct_VORX_Bitmap bitmap;
    struct_VORX_Bitmap aux; /* every effect structure points at one; unused here */
    SMOOTHDLGINFO info;
    HWND owner;
    unsigned char *copy;
    long changed;
    int i, result;

    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--ok-after") == 0 && i + 1 < argc) okAfter = (UINT)atoi(argv[++i]);
        else if (strcmp(argv[i], "--out") == 0 && i + 1 < argc) outPath = argv[++i];
        else {
            fprintf(stderr, "usage: host_sample [--ok-after MS] [--out PAGE.pbm]\n");
            return 2;
        }
    }

    if (!CreateHostPage(&page, PAGE_WIDTH, PAGE_HEIGHT)) {
        fprintf(stderr, "host_sample: no DIB section\n");
        return 1;
    }
    DrawSamplePage(&page);
    FillBitmapRecord(&bitmap, &page);

    /* The record: its size first, the bitmap, the effect's own structure,
     * then the options and the help callback. */
    memset(&info, 0, sizeof info);
    info.uStructSize = sizeof info;
    info.pBitmap = &bitmap;
    info.bZoomToFit = TRUE;
    info.Smooth.uStructSize = sizeof info.Smooth;
    info.Smooth.uFlags = SMOOTH_FAVOR | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    info.Smooth.nLength = 2;
    memset(&aux, 0, sizeof aux);
    aux.uStructSize = VORX_BITMAP_SIZE;
    info.Smooth.pAuxBitmap = &aux;
    info.Smooth.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
    info.crWhiteArea = RGB(0, 160, 0);  /* pixels the effect turns white */
    info.crBlackArea = RGB(220, 0, 0);  /* pixels it turns black */
    info.uDlgFlags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS | DLG_PROCESS_BITMAP | DLG_CONTEXT_HELP;
    info.pfnHelpCallback = OnHelp;

    /* Any window of the host's owns the dialog; a console host uses the
     * desktop's foreground or, as here, a hidden window of its own. */
    owner = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                            NULL, NULL, GetModuleHandleW(NULL), NULL);
    if (okAfter > 0) SetTimer(NULL, 0, okAfter, OnOkTimer);

    copy = (unsigned char *)malloc((size_t)page.stride * PAGE_HEIGHT);
    if (copy == NULL) return 1;
    memcpy(copy, page.bits, (size_t)page.stride * PAGE_HEIGHT);
    result = K_DlgSmooth(owner, &info);
    changed = CountChanged(&page, copy);
    free(copy);
    DestroyWindow(owner);

    switch (result) {
    case KSDLG_RESULT_OK:
        printf("result 100 (OK): length %d, favour %s; %ld pixels changed\n", info.Smooth.nLength,
               (info.Smooth.uFlags & SMOOTH_FAVOR) ? "nicks" : "bumps", changed);
        break;
    case KSDLG_RESULT_CANCEL:
        printf("result 101 (Cancel): the page is unchanged\n");
        break;
    default:
        printf("result %d: see the result codes in dialog_records.h\n", result);
        break;
    }
    if (outPath != NULL && !WritePbm(outPath, &page)) {
        fprintf(stderr, "host_sample: cannot write %s\n", outPath);
        result = -1;
    }
    DeleteObject(page.dib);
    return (result == KSDLG_RESULT_OK || result == KSDLG_RESULT_CANCEL) ? 0 : 1;
}

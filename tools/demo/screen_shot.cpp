// screen_shot.cpp - parts of the screen into BMP files.
#include "screen_shot.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    // unique_ptr skips its deleter for a null pointer, so a failed open never reaches fclose.
    void operator()(FILE *f) const { fclose(f); }
};

// The screen's pixels inside `area` into a 24-bit BMP file.
bool SaveScreenArea(const RECT &area, const std::wstring &path) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    // An area with no pixels counts as a failure, and no file is created.
    if (w <= 0 || h <= 0) return false;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return false;
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up, as BMP files keep it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void *bits = nullptr;
    // GDI allocates the pixel memory and returns it in bits. It lives only as long as the bitmap,
    // so the file is written before DeleteObject.
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = dib != nullptr && mem != nullptr;
    if (ok) {
        HGDIOBJ old = SelectObject(mem, dib);
        ok = BitBlt(mem, 0, 0, w, h, screen, area.left, area.top, SRCCOPY) != FALSE;
        // GDI may batch drawing calls; the flush makes sure the copy has landed before bits is
        // read directly.
        GdiFlush();
        SelectObject(mem, old);
    }
    if (ok) {
        // BMP rows are padded to 4 bytes: 101 pixels need 303 bytes and take 304.
        const DWORD stride = static_cast<DWORD>(((w * 24 + 31) / 32) * 4);
        BITMAPFILEHEADER fh{};
        fh.bfType = 0x4D42;  // "BM"
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + stride * static_cast<DWORD>(h);
        std::unique_ptr<FILE, FileCloser> f(_wfopen(path.c_str(), L"wb"));
        // The first failed step stops the rest. A file already opened stays on disk, incomplete.
        ok = f != nullptr && fwrite(&fh, sizeof fh, 1, f.get()) == 1 &&
             fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f.get()) == 1 &&
             fwrite(bits, stride, static_cast<size_t>(h), f.get()) == static_cast<size_t>(h);
    }
    if (dib != nullptr) DeleteObject(dib);
    if (mem != nullptr) DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

}  // namespace

bool SaveScreenBmp(const std::wstring &path) {
    const RECT all = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return SaveScreenArea(all, path);
}

// Clips the window to the primary screen, so one reaching from x = -20 to 100 gives a picture 100
// wide, and one wholly outside gives false. The pixels come from the screen, so anything covering
// the window is in the picture too.
bool SaveWindowBmp(HWND window, const std::wstring &path) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return false;
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT visible{};
    IntersectRect(&visible, &r, &screen);
    return SaveScreenArea(visible, path);
}

// photo_file.cpp - DemoPhoto.
#include "photo_file.h"

#include <cstring>

#include "tools/support/host_bitmap.h"

namespace {

// The resolution the record of a photo states; the file's own is not read.
constexpr int kPhotoDpi = 96;

// Owns the DIB section LoadImage made.
struct LoadedBitmap {
    HBITMAP handle;
    // Runs on every return from Load, so the early failures release the bitmap as well.
    ~LoadedBitmap() {
        if (handle) DeleteObject(handle);
    }
};

}  // namespace

bool DemoPhoto::Load(const std::wstring &path) {
    // Clearing first means a failed load leaves Empty() true and no record pointing at the
    // previous photo's memory.
    pixels_.clear();
    palette_.clear();
    bitmap_ = struct_VORX_Bitmap{};
    const LoadedBitmap loaded{static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION))};
    if (!loaded.handle) return false;
    DIBSECTION dib{};
    // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns a
    // smaller size, and there would be no bits to copy.
    if (GetObjectW(loaded.handle, sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBits == nullptr) return false;
    const int bpp = dib.dsBm.bmBitsPixel;
    if (bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    const int w = dib.dsBm.bmWidth, h = dib.dsBm.bmHeight;
    const int stride = dib.dsBm.bmWidthBytes;
    pixels_.resize(static_cast<size_t>(stride) * static_cast<size_t>(h));
    // A DIB section with a positive height keeps its bottom row first.
    const bool bottomUp = dib.dsBmih.biHeight > 0;
    const auto *from = static_cast<const unsigned char *>(dib.dsBm.bmBits);
    // Puts the top row first whichever way the source runs: with 3 bottom-up rows, y = 0 copies
    // source row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels_.data() + static_cast<size_t>(y) * stride,
                    from + static_cast<size_t>(bottomUp ? h - 1 - y : y) * stride, static_cast<size_t>(stride));
    if (bpp <= 8) {
        palette_.resize(static_cast<size_t>(1) << bpp);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, loaded.handle);
        // The table starts at 16 or 256 entries and shrinks to the number GDI returned; 0 leaves
        // the palette empty and its pointer null below.
        palette_.resize(GetDIBColorTable(dc, 0, static_cast<UINT>(palette_.size()), palette_.data()));
        // A bitmap still selected into a DC cannot be deleted, so it is taken out before its owner
        // frees it.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // Filled in last, since the record holds raw pointers into both vectors and resizing either
    // could move its memory.
    bitmap_ = ks::HostBitmap(pixels_.data(), stride, w, h, bpp, kPhotoDpi);
    bitmap_.nColors = static_cast<int>(palette_.size());
    bitmap_.pPalette = palette_.empty() ? nullptr : palette_.data();
    return true;
}

// host_image.h - the page the demo host keeps: pixels, palette and the
// bitmap record the library is handed, the way a real host keeps its image.
//
// Pages are 1 bit (a set bit is black), 8 bits (grey, or indexed with the
// palette) or 24 bits (blue, green, red). Rows run top to bottom, each
// padded to 4 bytes as a Windows DIB's rows are, so the same memory is
// drawn with StretchDIBits.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/dialog_records.h"

class HostImage {
public:
    // Pages above this many pixels are refused before anything is allocated.
    static constexpr uint64_t kMaxPixels = 200ull * 1000 * 1000;

    // An image of the given size and depth (1, 8 or 24), white, at `dpi`.
    // False (and left empty) when the size is out of bounds.
    bool Create(int width, int height, int bitsPerPixel, int dpi);
    bool Empty() const { return pixels_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    int Stride() const { return stride_; }
    int Dpi() const { return dpi_; }
    void SetDpi(int dpi) { dpi_ = dpi; }
    uint8_t *Row(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride_); }
    const uint8_t *Row(int y) const {
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride_);
    }
    std::vector<RGBQUAD> &Palette() { return palette_; }
    const std::vector<RGBQUAD> &Palette() const { return palette_; }

    // The record over this image's memory; valid until the image changes.
    struct_VORX_Bitmap *Record();

    // The page drawn into `dest` on `dc`, keeping nothing.
    void Draw(HDC dc, const RECT &dest) const;

    // Copies of the page: thresholded to 1 bit (grey below `level` is
    // black), and twice the size and resolution (each pixel doubled).
    HostImage ToOneBit(int level) const;
    HostImage Doubled() const;
    // Pixels that differ from `other` (of the same size and depth), or -1.
    long long CountDifferences(const HostImage &other) const;
    // Black pixels of a 1-bit page (0 for other depths).
    long long CountBlack() const;
    // Grey level (0 black to 255 white) of pixel x, y, for any depth.
    int GreyAt(int x, int y) const;

private:
    std::vector<uint8_t> pixels_;
    std::vector<RGBQUAD> palette_;
    struct_VORX_Bitmap record_{};
    int width_ = 0, height_ = 0, bitsPerPixel_ = 0, stride_ = 0, dpi_ = 0;
};

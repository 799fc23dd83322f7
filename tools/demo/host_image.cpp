// host_image.cpp - the demo host's page in memory.
#include "host_image.h"

#include <algorithm>
#include <new>

#include "tools/support/host_bitmap.h"

namespace {

// Holds a page of 1, 8 or 24 bits per pixel in padded rows, and draws, converts, enlarges and
// compares it. Create sets up size, buffer and palette; ToOneBit and Doubled build their results
// through it and return an image of zero size when it refuses. Record describes the same buffer to
// the library. In a 1-bit page a set bit is black and the leftmost pixel is the highest bit of its
// byte, which the drawing, converting and counting code all rely on.
constexpr int kBitsPerByte = 8;
constexpr int kRowAlignBits = 32;  // DIB rows end on a 4-byte boundary
constexpr int kWhite = 255;

// Rounds up to whole 32-bit units, then turns them into bytes: 5 pixels of 24 bits are 120 bits,
// (120 + 31) / 32 = 4 units, 16 bytes. The product is 64-bit so that a wide row cannot overflow
// before the division.
int RowBytes(int width, int bitsPerPixel) {
    const int64_t bits = static_cast<int64_t>(width) * bitsPerPixel;
    return static_cast<int>((bits + kRowAlignBits - 1) / kRowAlignBits * (kRowAlignBits / kBitsPerByte));
}

// The weights add up to 100, so white stays exactly 255; pure red gives 7650 / 100 = 76.
int GreyOf(const RGBQUAD &c) { return (c.rgbRed * 30 + c.rgbGreen * 59 + c.rgbBlue * 11) / 100; }

}  // namespace

// Drops the old page before checking anything, so a refused call leaves no pixels and a zero size,
// not the former page.
bool HostImage::Create(int width, int height, int bitsPerPixel, int dpi) {
    pixels_.clear();
    palette_.clear();
    width_ = height_ = stride_ = 0;
    if (width < 1 || height < 1 || static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPixels)
        return false;
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24) return false;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    dpi_ = dpi;
    stride_ = RowBytes(width, bitsPerPixel);
    // 1 bit: clear is white; 8 and 24 bits: all bytes 255 is white.
    try {
        pixels_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height), bitsPerPixel == 1 ? 0 : kWhite);
    } catch (const std::bad_alloc &) {
        pixels_.clear();
        width_ = height_ = stride_ = 0;
        return false;  // reported by the caller as a page too large
    }
    // A grey ramp, so that an index equals its grey value and the fill byte 255 means white.
    if (bitsPerPixel == 8) {
        palette_.resize(256);
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<BYTE>(i);
            palette_[static_cast<size_t>(i)] = RGBQUAD{v, v, v, 0};
        }
    }
    return true;
}

// The record points into this image's own pixels and palette. It is good only until the next
// Create or the end of the image, and each call rewrites the same record.
struct_VORX_Bitmap *HostImage::Record() {
    record_ = ks::HostBitmap(pixels_.empty() ? nullptr : pixels_.data(), stride_, width_, height_, bitsPerPixel_, dpi_);
    record_.nColors = static_cast<int>(palette_.size());
    record_.pPalette = palette_.empty() ? nullptr : palette_.data();
    if (pixels_.empty()) record_.uFlags = 0;
    record_.nPixelKind = VORX_PIXEL_KIND_COLOR;
    return &record_;
}

// Stretches the page to the rectangle without keeping its proportions; the caller chooses a
// fitting one.
void HostImage::Draw(HDC dc, const RECT &dest) const {
    if (Empty()) return;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width_;
    info.header.biHeight = -height_;  // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bitsPerPixel_);
    if (bitsPerPixel_ == 1) {
        info.colors[0] = RGBQUAD{255, 255, 255, 0};  // clear bit: white
        info.colors[1] = RGBQUAD{0, 0, 0, 0};
        info.header.biClrUsed = 2;
    } else if (bitsPerPixel_ == 8) {
        std::copy(palette_.begin(), palette_.end(), info.colors);
        info.header.biClrUsed = static_cast<DWORD>(palette_.size());
    }
    SetStretchBltMode(dc, HALFTONE);
    // Windows asks for the brush origin to be set again after switching to HALFTONE, or brushes
    // may be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, 0, 0, width_, height_,
                  pixels_.data(), reinterpret_cast<const BITMAPINFO *>(&info), DIB_RGB_COLORS, SRCCOPY);
}

// Does no bounds check; x and y must lie within the page.
int HostImage::GreyAt(int x, int y) const {
    const uint8_t *row = Row(y);
    switch (bitsPerPixel_) {
    case 1:
        return (row[x / kBitsPerByte] >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1 ? 0 : kWhite;
    case 8:
        return GreyOf(palette_[row[x]]);
    default: {
        const uint8_t *p = row + static_cast<size_t>(x) * 3;
        // Pixels are stored blue, green, red, which is also the member order of RGBQUAD.
        return GreyOf(RGBQUAD{p[0], p[1], p[2], 0});
    }
    }
}

// Pixels darker than level become black: at 128, grey 127 is black and 128 white. Create has
// cleared the rows to white, so only black bits need setting.
HostImage HostImage::ToOneBit(int level) const {
    HostImage out;
    if (!out.Create(width_, height_, 1, dpi_)) return out;
    for (int y = 0; y < height_; ++y) {
        uint8_t *row = out.Row(y);
        for (int x = 0; x < width_; ++x)
            if (GreyAt(x, y) < level) row[x / kBitsPerByte] |= static_cast<uint8_t>(0x80u >> (x % kBitsPerByte));
    }
    return out;
}

// Turns each pixel into a 2 by 2 block. Doubling the dpi as well keeps the page's physical size.
HostImage HostImage::Doubled() const {
    HostImage out;
    if (!out.Create(width_ * 2, height_ * 2, bitsPerPixel_, dpi_ * 2)) return out;
    out.palette_ = palette_;
    const int bytesPerPixel = bitsPerPixel_ / kBitsPerByte;
    for (int y = 0; y < height_; ++y) {
        const uint8_t *src = Row(y);
        uint8_t *dst = out.Row(2 * y);
        if (bitsPerPixel_ == 1) {
            for (int x = 0; x < width_; ++x)
                if ((src[x / kBitsPerByte] >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1)
                    for (int dx = 0; dx < 2; ++dx) {
                        // Pixel 5 goes to 10 and 11, which are bits 0x20 and 0x10 of byte 1.
                        const int ox = 2 * x + dx;
                        dst[ox / kBitsPerByte] |= static_cast<uint8_t>(0x80u >> (ox % kBitsPerByte));
                    }
        } else {
            for (int x = 0; x < width_; ++x)
                for (int dx = 0; dx < 2; ++dx)
                    std::copy_n(src + static_cast<size_t>(x) * bytesPerPixel, bytesPerPixel,
                                dst + static_cast<size_t>(2 * x + dx) * bytesPerPixel);
        }
        // The second row of each pair is the same as the first, so the finished row is copied,
        // padding included.
        std::copy_n(dst, out.stride_, out.Row(2 * y + 1));
    }
    return out;
}

namespace {

// Set bits of the first `width` pixels of a 1-bit row, or of its XOR with
// another row.
long long CountRowBits(const uint8_t *row, const uint8_t *other, int width) {
    long long n = 0;
    const int fullBytes = width / kBitsPerByte;
    for (int i = 0; i < fullBytes; ++i)
        n += __builtin_popcount(static_cast<unsigned>(row[i] ^ (other ? other[i] : 0)));
    const int rest = width % kBitsPerByte;
    if (rest > 0) {
        // Keeps only the pixels of the last, partly used byte, so padding is not counted: width 10
        // leaves 2 pixels and a mask of 0xC0. With no remainder the byte is not read, as it could
        // lie beyond the row.
        const unsigned mask = (0xFFu << (kBitsPerByte - rest)) & 0xFFu;
        n += __builtin_popcount((row[fullBytes] ^ (other ? other[fullBytes] : 0)) & mask);
    }
    return n;
}

}  // namespace

// Counts differing pixels, not bytes. Returns -1 when size or depth differ, so 0 means equal
// pixels. At 8 bits the indices are compared, not the palette colours.
long long HostImage::CountDifferences(const HostImage &other) const {
    if (other.width_ != width_ || other.height_ != height_ || other.bitsPerPixel_ != bitsPerPixel_) return -1;
    long long n = 0;
    const int bytesPerPixel = bitsPerPixel_ / kBitsPerByte;
    for (int y = 0; y < height_; ++y) {
        if (bitsPerPixel_ == 1) {
            n += CountRowBits(Row(y), other.Row(y), width_);
            continue;
        }
        for (int x = 0; x < width_; ++x) {
            const size_t at = static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel);
            // A 24-bit pixel counts once however many of its three bytes differ.
            n += !std::equal(Row(y) + at, Row(y) + at + bytesPerPixel, other.Row(y) + at);
        }
    }
    return n;
}

// Gives 0 for 8 and 24 bits too, so that result says nothing about such a page.
long long HostImage::CountBlack() const {
    if (bitsPerPixel_ != 1) return 0;
    long long n = 0;
    for (int y = 0; y < height_; ++y) n += CountRowBits(Row(y), nullptr, width_);
    return n;
}

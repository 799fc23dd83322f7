// color_page.h - a photo of any depth as the processing core sees it: a
// borrowed view of the caller's pixels, their depth and colour order, the
// palette of indexed photos, and the checks every colour effect makes.
//
// Layout (the caller's bitmap record, read by the Win32 side after checking
// that its memory can be read):
//   * rows run top to bottom, `stride` bytes between the starts of two rows
//     (at least the bytes one row needs);
//   * 4 bits: two palette indexes a byte, the high nibble the left pixel;
//     8 bits: one index a byte (no palette: gray levels);
//   * 12 and 16 bits: little-endian words, gray when pixelKind is 2;
//   * 24 and 32 bits: three colour bytes in `colorOrder`, then (32 bits) a
//     fourth byte that is not part of the colour and is never changed;
//   * 1 bit: a set bit is black, as in the 1-bit pages (bit_image.h).
// The region of an effect travels in EffectContext, as for 1-bit pages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect_common.h"

namespace ks {

// Byte order of a 24- or 32-bit pixel.
enum class ColorOrder : unsigned { kBgr = 0, kRgb = 1 };

// pixelKind of a 12- or 16-bit photo whose words are gray levels.
constexpr int kPixelKindGray = 2;

// One palette entry in the caller's layout (the Windows RGBQUAD).
struct PaletteEntry {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};

// The largest palette: 8-bit indexes reach 256 entries.
constexpr int kMaxPaletteEntries = 256;

struct ColorPage {
    uint8_t *bits = nullptr;
    std::ptrdiff_t stride = 0;  // bytes between row starts
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    ColorOrder colorOrder = ColorOrder::kBgr;
    int pixelKind = 0;
    const PaletteEntry *palette = nullptr;  // indexed photos, or null
    int paletteSize = 0;                    // entries in `palette`
    unsigned flags = 0;                     // kBitmapAllocated, kBitmapCompressed

    uint8_t *Row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * stride; }
    // 12 bits always hold gray; 16 bits when the kind says so.
    bool Gray16() const {
        return bitsPerPixel == 12 || (bitsPerPixel == 16 && pixelKind == kPixelKindGray);
    }
};

// Bytes one row of `width` pixels at `bitsPerPixel` needs, in 64 bits.
uint64_t ColorRowBytes(int width, int bitsPerPixel);

// Checks a photo with the rules of the 1-bit page (CheckPageFrame and
// CheckRowLayout of effect_common.h), in the same order: kNoBitmap for a
// clear allocated bit, then kCompressed, then kNoBitmap for null pixels or
// a side outside 1 to kMaxPageSide; kBadParams for a depth other than 1, 4,
// 8, 12, 16, 24 or 32; kNoBitmap for a row distance below the bytes a row
// needs or rows beyond the address space, and for a palette announced but
// null or of a negative size. Else kDone.
int CheckColorPage(const ColorPage &page);

// The view of a caller's owned 24- or 32-bit buffer, for tests, tools and
// benchmarks.
inline ColorPage ColorPageOf(uint8_t *bits, std::ptrdiff_t stride, int width, int height, int bitsPerPixel,
                             ColorOrder order = ColorOrder::kBgr) {
    ColorPage p;
    p.bits = bits;
    p.stride = stride;
    p.width = width;
    p.height = height;
    p.bitsPerPixel = bitsPerPixel;
    p.colorOrder = order;
    p.flags = kBitmapAllocated;
    return p;
}

}  // namespace ks

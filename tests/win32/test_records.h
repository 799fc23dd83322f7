// test_records.h - valid records and bitmaps for the tests of the exports.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

#include "frame/dialog_records.h"
#include "tools/support/host_bitmap.h"

namespace test {

// A size or offset of the record layouts as the 32-bit and as the 64-bit
// build has it (docs/host-guide.md lists both).
constexpr unsigned ByBuild(unsigned x86, unsigned x64) { return sizeof(void *) == 8 ? x64 : x86; }

// The shown size limit 109.223 (inches: 32767 pixels at 300 dpi) typed back
// in, times 1000 and truncated. The 32-bit build computes in x87 registers,
// wider than a double, where the product stays just below 109223; x64
// computes in SSE2 doubles, where it rounds to 109223 exactly.
constexpr int kTypedLimitThousandths = static_cast<int>(ByBuild(109222, 109223));

// Byte-for-byte copies of records and bitmap records. The x64 layouts have
// padding, which a copy made by assignment need not carry; the tests that
// check that nothing changed compare bytes, so they copy bytes.
template <class T>
void CopyBytes(T &to, const T &from) {
    std::memcpy(&to, &from, sizeof(T));
}

// A white 1-bit page the tests own, with its bitmap record.
struct Page {
    // bitmap.pBits points into this vector, so resizing it, or copying the Page, leaves a pointer
    // to memory the new pixels do not own.
    std::vector<unsigned char> pixels;
    struct_VORX_Bitmap bitmap{};

    explicit Page(int width = 64, int height = 48, int bitsPerPixel = 1, int dpi = 300) {
        const int stride = ((width * bitsPerPixel + 31) / 32) * 4;
        pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
        bitmap = ks::HostBitmap(pixels.data(), stride, width, height, bitsPerPixel, dpi);
    }
};

// Pixels of a 1-bit page, set bits black.
inline void SetPixel(Page &page, int x, int y) {
    // The leftmost pixel is the high bit: x = 10 gives byte 1 of the row and mask 0x20. Nothing
    // checks x and y, so they must lie inside the page.
    page.pixels[static_cast<size_t>(y * page.bitmap.nBytesPerLine + x / 8)] |=
        static_cast<unsigned char>(0x80 >> (x % 8));
}

// Reads the bit SetPixel writes: for x = 10 the shift is 5, which brings 0x20 down to bit 0.
inline bool Black(const Page &page, int x, int y) {
    return (page.pixels[static_cast<size_t>(y * page.bitmap.nBytesPerLine + x / 8)] >> (7 - x % 8)) & 1;
}

inline int CountBlack(const Page &page) {
    int n = 0;
    // Stopping at nWidth keeps the padding bits at the end of a row out of the count.
    for (int y = 0; y < page.bitmap.nHeight; ++y)
        for (int x = 0; x < page.bitmap.nWidth; ++x) n += Black(page, x, y);
    return n;
}

// Fills the effect structure's frame fields (size, aux bitmap) of a record.
template <class Effect>
void FillEffectFrame(Effect &effect, struct_VORX_Bitmap *aux) {
    effect.uStructSize = sizeof(Effect);
    effect.pAuxBitmap = aux;
    effect.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
}

// A record of every kind, each valid as the dialogs expect it.
struct Records {
    // The six effect structures share this bitmap and hold its address, so a copied Records would
    // still point at the aux of the original.
    struct_VORX_Bitmap aux{};
    REMOVEREDEYEDLGINFO redeye{};
    SMOOTHDLGINFO smooth{};
    LINEREMOVEDLGINFO line{};
    BORDERREMOVEDLGINFO border{};
    INVERTEDTEXTDLGINFO inverted{};
    DOTREMOVEDLGINFO dot{};
    HOLEPUNCHREMOVEDLGINFO hole{};

    // The records keep the bitmap pointer, so the bitmap must outlive them. Fields not set here
    // stay zero or null from the initialisers above.
    Records(struct_VORX_Bitmap *bitmap, unsigned dlgFlags) {
        aux.uStructSize = VORX_BITMAP_SIZE;
        Frame(redeye, bitmap, dlgFlags);
        redeye.uThreshold = 100;
        redeye.nLightness = 100;

        Frame(smooth, bitmap, dlgFlags);
        FillEffectFrame(smooth.Smooth, &aux);
        smooth.Smooth.nLength = 2;
        smooth.Smooth.uFlags = SMOOTH_FAVOR;

        Frame(line, bitmap, dlgFlags);
        FillEffectFrame(line.LineRemove, &aux);
        line.LineRemove.nMinLineLength = 10;
        line.LineRemove.nMaxLineWidth = 3;
        line.LineRemove.nWallHeight = 5;
        line.LineRemove.nMaxWallPercent = 20;
        line.LineRemove.uRemoveType = LINE_REMOVE_HORIZONTAL;

        Frame(border, bitmap, dlgFlags);
        FillEffectFrame(border.BorderRemove, &aux);
        border.BorderRemove.uBorderToRemove = 0xF;
        border.BorderRemove.nBorderPercent = 10;

        Frame(inverted, bitmap, dlgFlags);
        FillEffectFrame(inverted.InvertedText, &aux);
        inverted.InvertedText.nMinWidth = 10;
        inverted.InvertedText.nMinHeight = 10;
        inverted.InvertedText.nMinBlackPercent = 40;
        inverted.InvertedText.nMaxBlackPercent = 80;

        Frame(dot, bitmap, dlgFlags);
        FillEffectFrame(dot.DotRemove, &aux);
        dot.DotRemove.nMinWidth = 1;
        dot.DotRemove.nMinHeight = 1;
        dot.DotRemove.nMaxWidth = 3;
        dot.DotRemove.nMaxHeight = 3;

        Frame(hole, bitmap, dlgFlags);
        FillEffectFrame(hole.HolePunch, &aux);
        // Each minimum stays below its maximum: 2 to 4 holes, 10 to 20 in width and height.
        hole.HolePunch.nMinHoleCount = 2;
        hole.HolePunch.nMaxHoleCount = 4;
        hole.HolePunch.nMinHoleWidth = 10;
        hole.HolePunch.nMinHoleHeight = 10;
        hole.HolePunch.nMaxHoleWidth = 20;
        hole.HolePunch.nMaxHoleHeight = 20;
        hole.HolePunch.uLocation = HOLE_LOCATION_LEFT;
    }

    template <class Record>
    static void Frame(Record &r, struct_VORX_Bitmap *bitmap, unsigned dlgFlags) {
        // The size comes from the deduced type, so each record must be passed as its own type.
        r.uStructSize = sizeof(Record);
        r.pBitmap = bitmap;
        r.uDlgFlags = dlgFlags;
    }
};

}  // namespace test

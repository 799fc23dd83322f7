// viewer_render.cpp - checking and rendering a bitmap record for the image
// viewer (see viewer_render.h).
#include "controls/viewer_render.h"

#include <cstdint>
#include <cstring>

#include "mfc/valid_address.h"
#include "processing/scale_view.h"

namespace {

// Accepts or refuses a caller's bitmap record, then paints part of it into a BGRX block.
// KsReadDrawableBitmap copies the record, tests the copy and normalises its palette fields;
// KsRenderBitmapBlock trusts that copy and does not repeat the tests. Depths the scalers cannot
// take go through ConvertToBgr into the caller's scratch buffer first. A depth added to the list
// here also needs its own conversion, because ConvertToBgr treats whatever is not 4 or 8 bits as
// 16-bit words.
bool KnownDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 12 || bpp == 16 || bpp == 24 || bpp == 32;
}

// BGR of entry `index` of the palette, or gray levels when there is none.
inline void PaletteColor(const struct_VORX_Bitmap &rec, unsigned index, int levels, uint8_t *bgr) {
    // A pixel value past the end of a short palette becomes black instead of reading beyond the
    // table: with 16 entries, value 200 gives 0, 0, 0.
    if (rec.pPalette && rec.nColors > 0) {
        if (index < static_cast<unsigned>(rec.nColors)) {
            const RGBQUAD &q = rec.pPalette[index];
            bgr[0] = q.rgbBlue;
            bgr[1] = q.rgbGreen;
            bgr[2] = q.rgbRed;
        } else {
            bgr[0] = bgr[1] = bgr[2] = 0;
        }
        return;
    }
    // Spreads the values evenly over 0 to 255: with 16 levels, index 5 gives 5 * 255 / 15 = 85 and
    // index 15 gives 255.
    const uint8_t g = static_cast<uint8_t>(index * 255u / static_cast<unsigned>(levels - 1));
    bgr[0] = bgr[1] = bgr[2] = g;
}

// Turns the source rectangle of a 4-, 8-, 12- or 16-bit bitmap into packed
// 24-bit BGR rows in `out` (sw * 3 bytes per row).
void ConvertToBgr(const struct_VORX_Bitmap &rec, int sx, int sy, int sw, int sh, std::vector<uint8_t> &out) {
    const size_t rowBytes = static_cast<size_t>(sw) * 3;
    out.resize(rowBytes * static_cast<size_t>(sh));
    const auto *base = static_cast<const uint8_t *>(rec.pBits);
    // A lookup for the indexed depths: one BGR triple per possible value.
    uint8_t lut[256 * 3];
    // Only these two depths fill the table; the 12- and 16-bit branch below never reads it.
    if (rec.nBitsPerPixel == 4 || rec.nBitsPerPixel == 8) {
        const int levels = 1 << rec.nBitsPerPixel;
        for (int i = 0; i < levels; ++i) PaletteColor(rec, static_cast<unsigned>(i), levels, lut + 3 * i);
    }
    for (int y = 0; y < sh; ++y) {
        // The row number is widened before the multiplication, so the offset into a large bitmap
        // does not overflow an int.
        const uint8_t *row = base + static_cast<std::ptrdiff_t>(sy + y) * rec.nBytesPerLine;
        uint8_t *o = out.data() + rowBytes * static_cast<size_t>(y);
        for (int x = 0; x < sw; ++x, o += 3) {
            const int px = sx + x;
            switch (rec.nBitsPerPixel) {
            case 4: {
                const uint8_t b = row[px >> 1];
                // The high half of a byte is the left pixel: px = 5 reads the low half of byte 2.
                const unsigned v = (px & 1) ? (b & 0x0Fu) : (b >> 4);
                std::memcpy(o, lut + 3 * v, 3);
                break;
            }
            case 8:
                std::memcpy(o, lut + 3 * row[px], 3);
                break;
            default: {  // 12 or 16 bits: little-endian words, gray
                // Joining single bytes works at any address, so rows need not start on an even
                // one.
                const unsigned w = static_cast<unsigned>(row[2 * px]) | (static_cast<unsigned>(row[2 * px + 1]) << 8);
                // 12-bit values above 4095 are held at white; 4096 >> 4 is 256, which would wrap
                // to black in a byte.
                const unsigned g = rec.nBitsPerPixel == 12 ? (w > 4095 ? 255u : w >> 4) : (w >> 8);
                o[0] = o[1] = o[2] = static_cast<uint8_t>(g);
                break;
            }
            }
        }
    }
}

}  // namespace

bool KsReadDrawableBitmap(const struct_VORX_Bitmap *bmp, struct_VORX_Bitmap *out) {
    if (!bmp || !out || !AfxIsValidAddress(bmp, sizeof(struct_VORX_Bitmap), FALSE)) return false;
    std::memcpy(out, bmp, sizeof *out);
    // `r` is another name for `*out`, so the palette fields cleared further down are seen through
    // it as well.
    const struct_VORX_Bitmap &r = *out;
    if (!(r.uFlags & BITMAP_ALLOCATED) || (r.uFlags & BITMAP_COMPRESSED) || !r.pBits) return false;
    if (r.nWidth < 1 || r.nHeight < 1 || !KnownDepth(r.nBitsPerPixel)) return false;
    const unsigned long long rowNeeds =
        (static_cast<unsigned long long>(r.nWidth) * static_cast<unsigned>(r.nBitsPerPixel) + 7) / 8;
    // The test for less than 1 has to come first: a negative distance cast to unsigned would be
    // huge and pass the second test.
    if (r.nBytesPerLine < 1 || static_cast<unsigned long long>(r.nBytesPerLine) < rowNeeds) return false;
    const unsigned long long total = static_cast<unsigned long long>(r.nBytesPerLine) *
                                     static_cast<unsigned long long>(r.nHeight);
    // No block of the address space is larger than PTRDIFF_MAX bytes.
    if (total > static_cast<unsigned long long>(PTRDIFF_MAX) ||
        !AfxIsValidAddress(r.pBits, static_cast<UINT_PTR>(total), FALSE))
        return false;
    if (r.nBitsPerPixel <= 8 && r.pPalette && r.nColors > 0) {
        if (r.nColors > 256 ||
            !AfxIsValidAddress(r.pPalette, static_cast<UINT_PTR>(r.nColors) * sizeof(RGBQUAD), FALSE))
            return false;
    } else if (r.nBitsPerPixel > 8 || r.nColors <= 0) {
        // The palette was not checked on this path, so it is dropped rather than left for a later
        // reader.
        out->pPalette = nullptr;
        out->nColors = 0;
    }
    // Covers a colour count that came without a table; PaletteColor then uses gray levels.
    if (!out->pPalette) out->nColors = 0;
    return true;
}

void KsRenderBitmapBlock(const struct_VORX_Bitmap &rec, int sx, int sy, int sw, int sh, uint8_t *dst,
                         std::ptrdiff_t stride, int dw, int dh, std::vector<uint8_t> &scratch) {
    // An empty source or target leaves `dst` untouched.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    switch (rec.nBitsPerPixel) {
    case 1: {
        ks::BitView view;
        view.bits = static_cast<uint8_t *>(rec.pBits);
        view.stride = rec.nBytesPerLine;
        view.width = rec.nWidth;
        view.height = rec.nHeight;
        ks::RenderBitsToBgrx(view, sx, sy, sw, sh, dst, stride, dw, dh);
        break;
    }
    case 24:
    case 32:
        ks::RenderColorToBgrx(static_cast<const uint8_t *>(rec.pBits), rec.nBytesPerLine, rec.nBitsPerPixel / 8,
                              rec.uColorOrder == VORX_COLOR_ORDER_RGB, sx, sy, sw, sh, dst, stride, dw, dh);
        break;
    default:
        ConvertToBgr(rec, sx, sy, sw, sh, scratch);
        // The scratch buffer holds nothing but the source rectangle, so its origin is 0, 0 and its
        // rows are sw * 3 bytes, already in BGR order.
        ks::RenderColorToBgrx(scratch.data(), static_cast<std::ptrdiff_t>(sw) * 3, 3, false, 0, 0, sw, sh, dst,
                              stride, dw, dh);
        break;
    }
}

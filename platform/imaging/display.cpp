// display.cpp - region query and copy, palettes.
#include "display.h"

#include <algorithm>
#include <vector>

#include "mfc/valid_address.h"

namespace {

// The null test comes before the address check, and the functions below read no field until both
// pass. FALSE asks for read access alone.
bool RecordReadable(const struct_VORX_Bitmap *bitmap) {
    return bitmap != nullptr && AfxIsValidAddress(bitmap, VORX_BITMAP_SIZE, FALSE);
}

}  // namespace

int KsDisplayHasRgn(const struct_VORX_Bitmap *bitmap) {
    if (!RecordReadable(bitmap)) return 0;
    // GetObjectType looks the handle up, so a handle of another kind, such as a brush, counts as
    // no region.
    return bitmap->hRgn != nullptr && GetObjectType(bitmap->hRgn) == OBJ_REGION ? 1 : 0;
}

int KsDisplayGetRgn(const struct_VORX_Bitmap *bitmap, _RGNXFORM *xform, HRGN *out) {
    // Nothing is written until the pointer proves writable; from then on a failing return leaves
    // *out null.
    if (out == nullptr || !AfxIsValidAddress(out, sizeof *out, TRUE)) return 0;
    *out = nullptr;
    int dx = 0, dy = 0;
    if (!KsDisplayHasRgn(bitmap) || !KsReadRgnXform(xform, dx, dy)) return 0;
    // CombineRgn writes into a region that already exists, so an empty one is made first; it is
    // deleted again if the copy or the shift fails.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    if (copy == nullptr) return 0;
    if (CombineRgn(copy, bitmap->hRgn, nullptr, RGN_COPY) == ERROR || ((dx | dy) != 0 && OffsetRgn(copy, dx, dy) == ERROR)) {
        DeleteObject(copy);
        return 0;
    }
    *out = copy;
    return 1;
}

HPALETTE KsCreateBitmapPalette(const struct_VORX_Bitmap *bitmap) {
    if (!RecordReadable(bitmap)) return nullptr;
    const int bpp = bitmap->nBitsPerPixel;
    if (bpp > 8) return nullptr;
    // 1 bit gives 2 entries, 4 bits 16, 8 bits 256; a depth of 0 or less counts as 1 bit.
    const int depthEntries = 1 << (bpp > 0 ? bpp : 1);
    const bool ownPalette = bitmap->pPalette != nullptr && bitmap->nColors > 0 && bitmap->nColors <= 256 &&
                            AfxIsValidAddress(bitmap->pPalette, static_cast<UINT_PTR>(bitmap->nColors) * sizeof(RGBQUAD), FALSE);
    // A bitmap with a palette has exactly its entries (those its indexes
    // can reach); one without, the gray levels of its depth.
    const int entries = ownPalette ? std::min(bitmap->nColors, depthEntries) : depthEntries;
    std::vector<unsigned char> buf(sizeof(LOGPALETTE) + static_cast<size_t>(entries) * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(entries);
    for (int i = 0; i < entries; ++i) {
        PALETTEENTRY &e = lp->palPalEntry[i];
        if (ownPalette && i < bitmap->nColors) {
            const RGBQUAD q = bitmap->pPalette[i];
            e = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
        } else if (bpp == 1) {
            // A set bit is black.
            const BYTE v = i == 0 ? 255 : 0;
            e = PALETTEENTRY{v, v, v, 0};
        } else {
            // Spreads the levels over 0 to 255: with 16 entries, entry 1 is 17 and entry 15 is
            // 255. A gray palette has at least 2 entries, so the divisor is not zero.
            const BYTE v = static_cast<BYTE>(i * 255 / (entries - 1));
            e = PALETTEENTRY{v, v, v, 0};
        }
    }
    return CreatePalette(lp);
}

HPALETTE KsDisplayCreatePalette(HDC dc, const struct_VORX_Bitmap *bitmap) {
    if (!RecordReadable(bitmap)) return nullptr;
    if (bitmap->nBitsPerPixel > 8) return CreateHalftonePalette(dc);
    return KsCreateBitmapPalette(bitmap);
}

// color_page.cpp - the checks of a colour photo.
#include "color_page.h"

namespace ks {

// Adding 7 rounds up to whole bytes: 3 pixels of 12 bits are 36 bits, so 5 bytes.
uint64_t ColorRowBytes(int width, int bitsPerPixel) {
    if (width <= 0 || bitsPerPixel <= 0) return 0;
    return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 7) / 8;
}

namespace {

bool DepthTaken(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 12 || bpp == 16 || bpp == 24 || bpp == 32;
}

}  // namespace

// The first failure decides the code. Size and depth are checked before the row bytes are computed
// from them, so the 0 that ColorRowBytes gives for bad input never reaches the layout check.
int CheckColorPage(const ColorPage &page) {
    const int frame = CheckPageFrame(page.flags, page.bits, page.width, page.height);
    if (frame != kDone) return frame;
    if (!DepthTaken(page.bitsPerPixel)) return kBadParams;
    const int layout =
        CheckRowLayout(page.stride, page.height, static_cast<int64_t>(ColorRowBytes(page.width, page.bitsPerPixel)));
    if (layout != kDone) return layout;
    if (page.paletteSize < 0 || (page.paletteSize > 0 && page.palette == nullptr)) return kNoBitmap;
    return kDone;
}

}  // namespace ks

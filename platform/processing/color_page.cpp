// color_page.cpp - the checks of a colour photo.
#include "color_page.h"

namespace ks {

uint64_t ColorRowBytes(int width, int bitsPerPixel) {
    if (width <= 0 || bitsPerPixel <= 0) return 0;
    return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 7) / 8;
}

namespace {

bool DepthTaken(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 12 || bpp == 16 || bpp == 24 || bpp == 32;
}

}  // namespace

int CheckColorPage(const ColorPage &page) {
    if ((page.flags & kBitmapAllocated) == 0) return kNoBitmap;
    if (page.flags & kBitmapCompressed) return kCompressed;
    if (page.bits == nullptr || page.width < 1 || page.height < 1) return kNoBitmap;
    if (!DepthTaken(page.bitsPerPixel)) return kBadParams;
    if (page.stride < 0 || static_cast<uint64_t>(page.stride) < ColorRowBytes(page.width, page.bitsPerPixel))
        return kNoBitmap;
    if (static_cast<uint64_t>(page.stride) * static_cast<uint64_t>(page.height) > kMaxColorPageBytes)
        return kNoBitmap;
    if (page.paletteSize < 0 || (page.paletteSize > 0 && page.palette == nullptr)) return kNoBitmap;
    return kDone;
}

}  // namespace ks

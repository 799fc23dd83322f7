// scale_view.h - drawing a part of a page into a view at any zoom.
//
// The image viewers hand in a source rectangle and the size of the block it
// is to fill, and get 32-bit BGRX pixels (bytes B, G, R, 0) ready for a DIB
// section. Each axis is scaled on its own:
//   * shrinking an axis (destination shorter than source) splits the source
//     into consecutive spans, span i = [floor(i*s/d), floor((i+1)*s/d)),
//     every source pixel in exactly one span; a destination pixel is the
//     average over its span block, so no pixel is ever dropped;
//   * enlarging an axis (or keeping it) takes the nearest source pixel,
//     the one under the centre of the destination pixel,
//     floor((2i+1)*s/(2d)).
// Averages round to nearest: a block of n pixels of which w are white gives
// the gray (255*w + n/2) / n, so a 2x2 block with one black pixel is 191.
//
// The callers clip: the source rectangle lies inside the page, the
// destination block inside the buffer. Empty rectangles draw nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bit_image.h"

namespace ks {

// Renders the source rectangle (sx, sy, sw, sh) of a 1-bit page (set bit black) into a
// dw x dh block of 32-bit BGRX pixels (byte order B, G, R, 0) at dst with dstStride bytes per row.
// Shrinking (dw < sw or dh < sh) is area-averaged to gray (never by dropping pixels);
// enlarging samples the nearest source pixel. Rectangles are clipped by the caller.
void RenderBitsToBgrx(const BitView &src, int sx, int sy, int sw, int sh,
                      uint8_t *dst, std::ptrdiff_t dstStride, int dw, int dh);

// The same for 24-bit (bytesPerPixel 3) or 32-bit (4) colour pixels in B, G, R order
// (rgbOrder false) or R, G, B (true). When shrinking, a destination pixel whose source block
// holds "marked" pixels (any pixel that is not a gray, i.e. R, G, B not all equal) shows the
// average of the marked pixels only, so pixels painted by the modification display stay
// visible at any zoom below 100 %; otherwise the area average.
void RenderColorToBgrx(const uint8_t *src, std::ptrdiff_t srcStride, int bytesPerPixel, bool rgbOrder,
                       int sx, int sy, int sw, int sh,
                       uint8_t *dst, std::ptrdiff_t dstStride, int dw, int dh);

// A 1-bit page with colour layers painted over it, as the modification
// display leaves the preview: a pixel shows the colour of the last layer
// whose mask holds it, else black or white from the page. Masks are of the
// page's size. The layers are drawn straight into the view's scale, so the
// page is never expanded to 24 bits.
// `rows`, when given, has one flag per page row, clear where the mask's row
// is known to be empty: such rows are not read.
struct ColorLayer {
    BitView mask;
    uint8_t b = 0, g = 0, r = 0;
    const uint8_t *rows = nullptr;
};
struct LayeredPage {
    BitView base;                      // null bits: no layered page
    const ColorLayer *layers = nullptr;
    int layerCount = 0;
};

// Renders a layered page as RenderColorToBgrx renders the same picture
// expanded to 24 bits (B, G, R), with the same result bit for bit (marked
// pixels stay visible at any zoom), reading only the 1-bit page and masks.
void RenderLayersToBgrx(const LayeredPage &page, int sx, int sy, int sw, int sh, uint8_t *dst,
                        std::ptrdiff_t dstStride, int dw, int dh);

// Plain per-pixel versions of the two renderers above, with the same results
// bit for bit. They are the reference the tests hold the fast paths to; the
// product does not call them.
void RenderBitsToBgrxReference(const BitView &src, int sx, int sy, int sw, int sh,
                               uint8_t *dst, std::ptrdiff_t dstStride, int dw, int dh);
void RenderColorToBgrxReference(const uint8_t *src, std::ptrdiff_t srcStride, int bytesPerPixel,
                                bool rgbOrder, int sx, int sy, int sw, int sh,
                                uint8_t *dst, std::ptrdiff_t dstStride, int dw, int dh);

}  // namespace ks

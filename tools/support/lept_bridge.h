// lept_bridge.h - our 1-bit pages to and from Leptonica's PIX, for the
// benchmarks and quality tools that measure against it (never the product).
//
// Leptonica keeps 32-bit words in host order with the leftmost pixel in the
// most significant bit; our rows are bytes, leftmost pixel in the top bit.
// Header-only, so only programs that link Leptonica include it.
#pragma once

#include <leptonica/allheaders.h>

#include <cstddef>
#include <cstdint>

#include "bit_image.h"

namespace ks::support {

// A new PIX (the caller destroys it) with the pixels of `img`.
inline PIX *ToPix(const BitImage &img) {
    PIX *pix = pixCreate(img.Width(), img.Height(), 1);
    l_uint32 *data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    const std::size_t rowBytes = static_cast<std::size_t>((img.Width() + 7) / 8);
    for (int y = 0; y < img.Height(); ++y) {
        const uint8_t *src = img.Row(y);
        l_uint32 *dst = data + static_cast<std::ptrdiff_t>(y) * wpl;
        for (int i = 0; i < wpl; ++i) {
            l_uint32 w = 0;
            for (std::size_t b = 0; b < 4; ++b) {
                const std::size_t k = static_cast<std::size_t>(i) * 4 + b;
                w = (w << 8) | (k < rowBytes ? src[k] : 0u);
            }
            dst[i] = w;
        }
    }
    return pix;
}

// The pixels of a 1-bit PIX as our image.
inline BitImage FromPix(PIX *pix) {
    BitImage img(static_cast<int>(pixGetWidth(pix)), static_cast<int>(pixGetHeight(pix)));
    const l_uint32 *data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    const std::size_t rowBytes = static_cast<std::size_t>((img.Width() + 7) / 8);
    for (int y = 0; y < img.Height(); ++y) {
        const l_uint32 *line = data + static_cast<std::ptrdiff_t>(y) * wpl;
        for (std::size_t k = 0; k < rowBytes; ++k)
            img.Row(y)[k] = static_cast<uint8_t>(line[k / 4] >> (24 - 8 * (k % 4)));
    }
    img.ClearPadBits();
    return img;
}

}  // namespace ks::support

// photos.h - 24-bit colour photos for the red-eye quality tool and
// benchmark (native build only; never part of the product).
//
// Photos of the data folder are converted once with ImageMagick to binary
// PPM (P6, R, G, B) in the page cache and held in memory as 24-bit rows in
// blue, green, red order, the Windows order of the caller's bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "color_page.h"

namespace ks::support {

struct Photo24 {
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;  // rows padded to 4 bytes, as a Windows DIB
    std::vector<uint8_t> bgr;

    void Reset(int w, int h) {
        width = w;
        height = h;
        stride = (static_cast<std::ptrdiff_t>(w) * 3 + 3) & ~std::ptrdiff_t{3};
        bgr.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), 0);
    }
    uint8_t *Pixel(int x, int y) { return bgr.data() + y * stride + x * 3; }
    const uint8_t *Pixel(int x, int y) const { return bgr.data() + y * stride + x * 3; }
    ColorPage Page() { return ColorPageOf(bgr.data(), stride, width, height, 24); }
};

// Loads a photo of the data folder as 24 bits; `width` and `height`, when
// given, resize it to exactly that size. False when the file or
// ImageMagick is missing.
bool LoadDataPhoto(const std::string &relative, Photo24 &out, int width = 0, int height = 0);

// Writes a photo as PNG (through ImageMagick) or, for other names, as PPM.
bool WritePhoto(const std::string &path, const Photo24 &photo);

}  // namespace ks::support

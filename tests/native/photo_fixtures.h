// photo_fixtures.h - small colour photos for the tests of the colour page
// and red-eye removal: a buffer of any depth the core takes, and a
// synthetic face (skin, two red pupils with catch-lights, red lips, a red
// shirt) whose parts are known pixel by pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "bit_image.h"
#include "color_page.h"
#include "redeye.h"

namespace ks::test {

struct Color {
    int r = 0, g = 0, b = 0;
    bool operator==(const Color &o) const { return r == o.r && g == o.g && b == o.b; }
};

// An owned 24- or 32-bit photo in either colour order; rows padded to 4
// bytes and one extra byte so a row distance is never exactly a row.
struct Photo {
    int width = 0, height = 0, bitsPerPixel = 24;
    ColorOrder order = ColorOrder::kBgr;
    std::ptrdiff_t stride = 0;
    std::vector<uint8_t> bytes;

    Photo(int w, int h, int bpp = 24, ColorOrder o = ColorOrder::kBgr, Color fill = {})
        : width(w), height(h), bitsPerPixel(bpp), order(o) {
        stride = ((static_cast<std::ptrdiff_t>(w) * (bpp / 8) + 3) & ~3) + 4;
        bytes.assign(static_cast<std::size_t>(stride * h), 0x5A);  // pad and fourth bytes: a marker
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Set(x, y, fill);
    }
    uint8_t *Pixel(int x, int y) { return bytes.data() + y * stride + x * (bitsPerPixel / 8); }
    const uint8_t *Pixel(int x, int y) const { return bytes.data() + y * stride + x * (bitsPerPixel / 8); }
    void Set(int x, int y, Color c) {
        uint8_t *p = Pixel(x, y);
        const bool rgb = order == ColorOrder::kRgb;
        p[0] = static_cast<uint8_t>(rgb ? c.r : c.b);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(rgb ? c.b : c.r);
    }
    Color Get(int x, int y) const {
        const uint8_t *p = Pixel(x, y);
        const bool rgb = order == ColorOrder::kRgb;
        return Color{rgb ? p[0] : p[2], p[1], rgb ? p[2] : p[0]};
    }
    ColorPage Page() { return ColorPageOf(bytes.data(), stride, width, height, bitsPerPixel, order); }
};

inline bool InDisc(int x, int y, double cx, double cy, double radius) {
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// The parts of a synthetic face, one mask each, and what to paint them.
struct FaceParts {
    BitImage pupils, catchLights, lips, shirt, skin, irises;
};

constexpr Color kSkin{225, 170, 150};
constexpr Color kPupilRed{230, 30, 60};
constexpr Color kCatchLight{255, 250, 245};
constexpr Color kIris{90, 110, 130};
constexpr Color kLips{190, 70, 80};
constexpr Color kShirt{200, 25, 35};

// A face on a w x h canvas (at least 120 x 120): pupils of `pupilRadius`
// inside irises, a catch-light in each pupil, lips as a wide ellipse, a
// shirt along the bottom. `paint` receives each pixel's colour; `parts`
// the masks.
template <class Paint>
void DrawFace(int w, int h, double pupilRadius, Paint paint, FaceParts &parts) {
    parts.pupils.Reset(w, h);
    parts.catchLights.Reset(w, h);
    parts.lips.Reset(w, h);
    parts.shirt.Reset(w, h);
    parts.skin.Reset(w, h);
    parts.irises.Reset(w, h);
    const double eyeY = h * 0.35, leftX = w * 0.32, rightX = w * 0.68;
    const double irisRadius = pupilRadius * 2.2, light = std::max(1.0, pupilRadius * 0.3);
    const double lipsX = w * 0.5, lipsY = h * 0.62, lipsA = w * 0.14, lipsB = h * 0.04;
    const int shirtTop = static_cast<int>(h * 0.8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = kSkin;
            BitImage *part = &parts.skin;
            const double ex = x + 0.5 - lipsX, ey = y + 0.5 - lipsY;
            for (const double cx : {leftX, rightX}) {
                if (InDisc(x, y, cx, eyeY, irisRadius)) c = kIris, part = &parts.irises;
                if (InDisc(x, y, cx, eyeY, pupilRadius)) c = kPupilRed, part = &parts.pupils;
                if (InDisc(x, y, cx - pupilRadius * 0.35, eyeY - pupilRadius * 0.35, light))
                    c = kCatchLight, part = &parts.catchLights;
            }
            if ((ex * ex) / (lipsA * lipsA) + (ey * ey) / (lipsB * lipsB) <= 1.0) c = kLips, part = &parts.lips;
            if (y >= shirtTop) c = kShirt, part = &parts.shirt;
            part->Set(x, y, true);
            paint(x, y, c);
        }
}

// A mask of the boxes around both eyes of DrawFace (irises and some skin).
inline BitImage EyeBoxes(int w, int h, double pupilRadius) {
    BitImage region(w, h);
    const double eyeY = h * 0.35, reach = pupilRadius * 3.5;
    for (const double cx : {w * 0.32, w * 0.68})
        for (int y = static_cast<int>(eyeY - reach); y <= static_cast<int>(eyeY + reach); ++y)
            for (int x = static_cast<int>(cx - reach); x <= static_cast<int>(cx + reach); ++x)
                if (x >= 0 && y >= 0 && x < w && y < h) region.Set(x, y, true);
    return region;
}

}  // namespace ks::test

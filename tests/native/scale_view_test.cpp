// Tests of the view renderers: exact averages and rounding on small blocks,
// nearest-pixel enlargement, marked colour pixels kept visible when
// shrinking, and agreement of the fast paths with the plain references on
// random pages at many sizes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "scale_view.h"

namespace ks {
namespace {

struct Bgrx {
    int w, h;
    std::vector<uint8_t> px;
    Bgrx(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width * height * 4), 0xEE) {}
    uint8_t *Data() { return px.data(); }
    std::ptrdiff_t Stride() const { return w * 4; }
    const uint8_t *At(int x, int y) const { return &px[static_cast<std::size_t>((y * w + x) * 4)]; }
    int Gray(int x, int y) const {
        const uint8_t *p = At(x, y);
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 0) << x << "," << y;
        return p[0];
    }
};

BitImage BitsFromText(const std::vector<const char *> &rows) {
    BitImage img(static_cast<int>(std::strlen(rows[0])), static_cast<int>(rows.size()));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) img.Set(x, y, rows[static_cast<std::size_t>(y)][x] == '#');
    return img;
}

TEST(RenderBitsToBgrx, AveragesBlocksRoundingToNearest) {
    // 4x2 page to 2x1: left block one black of four -> 255*3/4 = 191.25 -> 191;
    // right block three black of four -> 63.75 -> 64.
    const BitImage page = BitsFromText({"#.##", "..#."});
    Bgrx out(2, 1);
    RenderBitsToBgrx(page.View(), 0, 0, 4, 2, out.Data(), out.Stride(), 2, 1);
    EXPECT_EQ(out.Gray(0, 0), 191);
    EXPECT_EQ(out.Gray(1, 0), 64);
    // Uneven spans: 3 columns into 2 gives spans [0,1) and [1,3); nothing dropped.
    const BitImage row = BitsFromText({".##"});
    Bgrx out2(2, 1);
    RenderBitsToBgrx(row.View(), 0, 0, 3, 1, out2.Data(), out2.Stride(), 2, 1);
    EXPECT_EQ(out2.Gray(0, 0), 255);
    EXPECT_EQ(out2.Gray(1, 0), 0);
    // A single black pixel in a 5x5 block still darkens the result: 255*24/25 = 244.8 -> 245.
    BitImage big(5, 5);
    big.Set(4, 4, true);
    Bgrx one(1, 1);
    RenderBitsToBgrx(big.View(), 0, 0, 5, 5, one.Data(), one.Stride(), 1, 1);
    EXPECT_EQ(one.Gray(0, 0), 245);
}

TEST(RenderBitsToBgrx, EnlargesByNearestPixelAndHonoursTheSourceRectangle) {
    // The rectangle (1,0,2,2) of this page is "#." / ".#"; at 3x each pixel
    // becomes a 3x3 block. The destination stride leaves a gap that must stay untouched.
    const BitImage page = BitsFromText({"##.#", "#.##"});
    const int dw = 6, dh = 6;
    std::vector<uint8_t> buf(static_cast<std::size_t>((dw * 4 + 8) * dh), 0xEE);
    RenderBitsToBgrx(page.View(), 1, 0, 2, 2, buf.data(), dw * 4 + 8, dw, dh);
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            const uint8_t *p = &buf[static_cast<std::size_t>(y * (dw * 4 + 8) + x * 4)];
            const bool black = (x < 3) == (y < 3);
            EXPECT_EQ(p[0], black ? 0 : 255) << x << "," << y;
            EXPECT_EQ(p[3], 0);
        }
        EXPECT_EQ(buf[static_cast<std::size_t>(y * (dw * 4 + 8) + dw * 4)], 0xEE);
    }
}

TEST(RenderColorToBgrx, ShrinkKeepsMarkedPixelsVisibleAndAveragesGrays) {
    // 4x2 BGR page into 2x1. Left block: white, black, white and one red pixel
    // (marked) -> the red alone. Right block: grays 0, 100, 200, 255 -> mean 138.75 -> 139.
    const int w = 4, h = 2, bpp = 3;
    std::vector<uint8_t> src(static_cast<std::size_t>(w * h * bpp));
    auto put = [&](int x, int y, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t *p = &src[static_cast<std::size_t>((y * w + x) * bpp)];
        p[0] = b, p[1] = g, p[2] = r;
    };
    put(0, 0, 255, 255, 255), put(1, 0, 0, 0, 0), put(0, 1, 255, 255, 255), put(1, 1, 0, 0, 250);
    put(2, 0, 0, 0, 0), put(3, 0, 100, 100, 100), put(2, 1, 200, 200, 200), put(3, 1, 255, 255, 255);
    Bgrx out(2, 1);
    RenderColorToBgrx(src.data(), w * bpp, bpp, false, 0, 0, w, h, out.Data(), out.Stride(), 2, 1);
    EXPECT_EQ(out.At(0, 0)[0], 0);
    EXPECT_EQ(out.At(0, 0)[1], 0);
    EXPECT_EQ(out.At(0, 0)[2], 250);
    EXPECT_EQ(out.Gray(1, 0), 139);
    // The same page read as R, G, B order: the marked pixel is now blue.
    RenderColorToBgrx(src.data(), w * bpp, bpp, true, 0, 0, w, h, out.Data(), out.Stride(), 2, 1);
    EXPECT_EQ(out.At(0, 0)[0], 250);
    EXPECT_EQ(out.At(0, 0)[2], 0);
}

TEST(RenderColorToBgrx, ThirtyTwoBitPixelsIgnoreTheFourthByteAndEnlarge) {
    const uint8_t src[2 * 4] = {10, 20, 30, 99, 40, 50, 60, 77};  // two BGRX pixels
    Bgrx out(4, 2);
    RenderColorToBgrx(src, 8, 4, false, 0, 0, 2, 1, out.Data(), out.Stride(), 4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t *p = out.At(x, y);
            const uint8_t *s = x < 2 ? src : src + 4;
            EXPECT_EQ(p[0], s[0]);
            EXPECT_EQ(p[1], s[1]);
            EXPECT_EQ(p[2], s[2]);
            EXPECT_EQ(p[3], 0);
        }
}

// Random pages at sizes that exercise byte boundaries, odd offsets, mixed
// shrink/enlarge per axis and a one-pixel destination.
TEST(ScaleViewAgreement, FastPathsMatchTheReferences) {
    std::mt19937 rng(7);
    struct Case { int pw, ph, sx, sy, sw, sh, dw, dh; };
    const Case cases[] = {
        {255, 330, 0, 0, 255, 330, 30, 39},   {255, 330, 3, 5, 250, 320, 37, 41},
        {64, 64, 7, 9, 50, 40, 50, 40},       {100, 80, 1, 1, 97, 77, 300, 15},
        {100, 80, 13, 2, 21, 70, 7, 200},     {33, 17, 0, 0, 33, 17, 1, 1},
        {1000, 20, 5, 0, 990, 20, 3, 20},     {40, 40, 9, 9, 11, 13, 64, 64},
    };
    for (const Case &c : cases) {
        for (const bool whiteRuns : {false, true}) {  // noise, or ink between long white runs
            BitImage page(c.pw, c.ph);
            for (int y = 0; y < c.ph; ++y)
                for (int x = 0; x < c.pw; ++x)
                    page.Set(x, y, (!whiteRuns || (x / 29 + y / 7) % 3 == 0) && rng() % 3 == 0);
            Bgrx fast(c.dw, c.dh), ref(c.dw, c.dh);
            RenderBitsToBgrx(page.View(), c.sx, c.sy, c.sw, c.sh, fast.Data(), fast.Stride(), c.dw, c.dh);
            RenderBitsToBgrxReference(page.View(), c.sx, c.sy, c.sw, c.sh, ref.Data(), ref.Stride(), c.dw, c.dh);
            EXPECT_EQ(fast.px, ref.px) << "1-bit " << c.pw << "x" << c.ph << " -> " << c.dw << "x" << c.dh
                                       << (whiteRuns ? " with white runs" : "");
        }

        for (int bpp : {3, 4}) {
            const std::ptrdiff_t stride = c.pw * bpp + 2;
            std::vector<uint8_t> color(static_cast<std::size_t>(stride * c.ph));
            for (auto &v : color) v = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : 255);
            for (std::size_t i = 0; i + 2 < color.size(); i += 3)  // mostly gray, some marked
                if (rng() % 5) color[i + 1] = color[i + 2] = color[i];
            Bgrx cf(c.dw, c.dh), cr(c.dw, c.dh);
            RenderColorToBgrx(color.data(), stride, bpp, bpp == 4, c.sx, c.sy, c.sw, c.sh, cf.Data(), cf.Stride(), c.dw, c.dh);
            RenderColorToBgrxReference(color.data(), stride, bpp, bpp == 4, c.sx, c.sy, c.sw, c.sh, cr.Data(), cr.Stride(), c.dw, c.dh);
            EXPECT_EQ(cf.px, cr.px) << "colour bpp " << bpp << " " << c.pw << "x" << c.ph;
        }
    }
}

TEST(ScaleViewAgreement, TwoTonePagesWithMarksMatchTheReference) {
    // Long white and black stretches with a few painted pixels, the way the
    // modification display leaves a page: the 8-pixel steps of the fast
    // path meet whole white, whole black and mixed groups.
    std::mt19937 rng(11);
    const int w = 203, h = 61;
    for (int bpp : {3, 4}) {
        const std::ptrdiff_t stride = w * bpp + 1;
        std::vector<uint8_t> page(static_cast<std::size_t>(stride * h), 255);
        for (int y = 0; y < h; ++y) {
            uint8_t level = 255;
            for (int x = 0; x < w; ++x) {
                if (rng() % 23 == 0) level = static_cast<uint8_t>(255 - level);
                uint8_t *p = &page[static_cast<std::size_t>(y * stride + x * bpp)];
                p[0] = p[1] = p[2] = level;
                if (rng() % 97 == 0) { p[0] = 0; p[1] = 90; p[2] = 255; }
            }
        }
        for (int dw : {25, 50, 203}) {
            const int dh = dw * h / w + 1;
            Bgrx fast(dw, dh), ref(dw, dh);
            RenderColorToBgrx(page.data(), stride, bpp, false, 0, 0, w, h, fast.Data(), fast.Stride(), dw, dh);
            RenderColorToBgrxReference(page.data(), stride, bpp, false, 0, 0, w, h, ref.Data(), ref.Stride(), dw, dh);
            EXPECT_EQ(fast.px, ref.px) << bpp << " bytes, to " << dw;
        }
    }
}

TEST(ScaleViewAgreement, ReferenceAveragesAreExact) {
    // The reference itself against a direct count, on a uniform 3x shrink.
    std::mt19937 rng(11);
    BitImage page(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) page.Set(x, y, rng() & 1);
    Bgrx out(10, 10);
    RenderBitsToBgrx(page.View(), 0, 0, 30, 30, out.Data(), out.Stride(), 10, 10);
    for (int by = 0; by < 10; ++by)
        for (int bx = 0; bx < 10; ++bx) {
            int white = 0;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) white += page.Get(bx * 3 + x, by * 3 + y) ? 0 : 1;
            EXPECT_EQ(out.Gray(bx, by), (255 * white + 4) / 9);
        }
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

// A layered page drawn straight into the view equals the same picture
// expanded to 24 bits and drawn by the colour renderer, at every kind of
// zoom, with layers that overlap (the later one shows) and with gray
// layer colours (which count as gray, not as marks).
TEST(RenderLayersToBgrx, MatchesTheColourRendererOfTheExpandedPicture) {
    std::mt19937 rng(11);
    struct Colour {
        uint8_t b, g, r;
    };
    const std::vector<std::vector<Colour>> palettes = {
        {{255, 90, 0}, {0, 0, 230}},     // the dialogs' usual two colours
        {{255, 255, 255}, {0, 0, 230}},  // a white first layer
        {{40, 40, 40}},                  // one gray layer
        {},
    };
    for (auto [w, h] : {std::pair{37, 29}, {64, 64}, {203, 97}}) {
        BitImage base(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) base.Set(x, y, rng() % 3 == 0);
        for (const auto &palette : palettes)
        for (const bool runs : {false, true}) {
            // Scattered pixels, or long runs that fill whole bytes (as removed
            // lines do) and overlap from one layer to the next.
            std::vector<BitImage> masks;
            std::vector<ColorLayer> layers;
            for (std::size_t k = 0; k < palette.size(); ++k) {
                BitImage m(w, h);
                const int shift = 5 * static_cast<int>(k);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        m.Set(x, y, runs ? (y + shift) % 7 < 3 && (x + shift) % 23 < 17 && rng() % 13 != 0
                                         : (y % 5 != 2) && rng() % 9 == 0);
                masks.push_back(std::move(m));
            }
            // The rows each mask has pixels in, handed in or not.
            std::vector<std::vector<uint8_t>> rows(palette.size(), std::vector<uint8_t>(static_cast<std::size_t>(h), 0));
            for (std::size_t k = 0; k < palette.size(); ++k)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (masks[k].Get(x, y)) rows[k][static_cast<std::size_t>(y)] = 1;
            for (std::size_t k = 0; k < palette.size(); ++k)
                layers.push_back(ColorLayer{masks[k].View(), palette[k].b, palette[k].g, palette[k].r,
                                            runs ? rows[k].data() : nullptr});
            const LayeredPage page{base.View(), layers.data(), static_cast<int>(layers.size())};
            std::vector<uint8_t> bgr(static_cast<std::size_t>(w * h * 3));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t *p = &bgr[static_cast<std::size_t>((y * w + x) * 3)];
                    p[0] = p[1] = p[2] = base.Get(x, y) ? 0 : 255;
                    for (std::size_t k = 0; k < layers.size(); ++k)
                        if (masks[k].Get(x, y)) p[0] = palette[k].b, p[1] = palette[k].g, p[2] = palette[k].r;
                }
            for (auto [sx, sy, sw, sh, dw, dh] : {std::array<int, 6>{0, 0, w, h, w / 7 + 1, h / 5 + 1},
                                                   {0, 0, w, h, w, h},
                                                   {3, 2, w - 5, h - 4, 2 * w, h / 3 + 1},
                                                   {1, 1, 9, 7, 30, 20},
                                                   {5, 1, w - 9, h - 1, w / 19 + 1, h / 3 + 1},
                                                   {3, 0, w - 3, h, w / 2 + 1, h / 2 + 1}}) {
                Bgrx fast(dw, dh), ref(dw, dh);
                RenderLayersToBgrx(page, sx, sy, sw, sh, fast.Data(), fast.Stride(), dw, dh);
                RenderColorToBgrx(bgr.data(), w * 3, 3, false, sx, sy, sw, sh, ref.Data(), ref.Stride(), dw, dh);
                EXPECT_EQ(fast.px, ref.px) << w << "x" << h << " layers " << layers.size() << (runs ? " of runs" : "") << " to " << dw << "x" << dh;
            }
        }
    }
}

}  // namespace
}  // namespace ks

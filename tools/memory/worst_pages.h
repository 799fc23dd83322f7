// worst_pages.h - the pages that cost the effects most, and each effect at
// the settings it is measured with, for the worst-case benchmark
// (bench/worst_cases.cpp), the memory measure of a real page and the
// native test that holds the memory bounds (tests/native/memory_bound_test.cpp).
// Native builds only; never part of the product.
//
// Pages (1 bit; red-eye gets the same pattern as a 24-bit photo, black as
// pure red and white as white, at threshold 0 every red pixel a candidate):
//   noise20, noise50  random pixels of that share of black
//   checker           a checkerboard: the most runs and components a page holds
//   slits             black with white 1 x 10 slits at a 2 x 11 pitch: one
//                     area holding millions of letter-sized holes
//   stripes           1-px rows, black and white in turn: one cluster the
//                     size of the page near every edge
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bit_image.h"
#include "border_remove.h"
#include "color_page.h"
#include "dot_remove.h"
#include "hole_punch.h"
#include "inverted_text.h"
#include "line_remove.h"
#include "redeye.h"
#include "smooth.h"

namespace ks::worst {

inline const std::vector<std::string> &PageNames() {
    static const std::vector<std::string> names{"noise20", "noise50", "checker", "slits", "stripes"};
    return names;
}

// The page `name` of `width` x `height`; an empty image for an unknown name.
inline BitImage MakePage(const std::string &name, int width, int height) {
    BitImage page(width, height);
    if (name == "noise20" || name == "noise50") {
        const double share = name == "noise20" ? 0.2 : 0.5;
        uint64_t state = 12345;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                if (static_cast<double>(state >> 11) * 0x1.0p-53 < share) page.Set(x, y, true);
            }
    } else if (name == "checker") {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) page.Set(x, y, ((x + y) & 1) != 0);
    } else if (name == "slits") {
        constexpr int kPitchX = 2, kPitchY = 11, kSlitHeight = 10;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) page.Set(x, y, !(x % kPitchX == 0 && y % kPitchY < kSlitHeight));
    } else if (name == "stripes") {
        for (int y = 0; y < height; y += 2)
            for (int x = 0; x < width; ++x) page.Set(x, y, true);
    } else {
        return BitImage();
    }
    return page;
}

// A 24-bit photo (blue, green, red) of a 1-bit page: black pure red, white white.
inline std::vector<uint8_t> PhotoOf(const BitImage &page, std::ptrdiff_t &stride) {
    stride = (static_cast<std::ptrdiff_t>(page.Width()) * 3 + 3) & ~std::ptrdiff_t{3};
    std::vector<uint8_t> photo(static_cast<std::size_t>(stride) * static_cast<std::size_t>(page.Height()), 255);
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            if (page.Get(x, y)) {
                uint8_t *px = photo.data() + y * stride + x * 3;
                px[0] = px[1] = 0;
            }
    return photo;
}

// One effect at one setting. Exactly one of run and runPhoto is set.
struct Setting {
    std::string effect, setting;
    std::function<int(const PageRecord &, const EffectContext &)> run;
    std::function<int(const ColorPage &, const EffectContext &)> runPhoto;
};

// Every effect at the settings that cost it most (and the dialog's opening
// settings where those differ), as the preview calls it.
inline std::vector<Setting> Settings() {
    auto smooth = [](int length) {
        return [length](const PageRecord &p, const EffectContext &c) {
            SmoothParams s;
            s.flags = kSmoothFavor;
            s.length = length;
            return Smooth(p, s, c);
        };
    };
    auto lines = [](unsigned type) {
        return [type](const PageRecord &p, const EffectContext &c) {
            LineRemoveParams l;
            l.minLineLength = 50;
            l.maxLineWidth = 8;
            l.wallHeight = 10;
            l.maxWallPercent = 50;
            l.removeType = type;
            return LineRemove(p, l, c);
        };
    };
    auto dots = [](unsigned flags) {
        return [flags](const PageRecord &p, const EffectContext &c) {
            DotRemoveParams d;
            d.flags = flags;
            if (flags & kDotUseSize) d.maxWidth = d.maxHeight = 5;
            return DotRemove(p, d, c);
        };
    };
    auto holes = [](int greatest) {
        return [greatest](const PageRecord &p, const EffectContext &c) {
            HolePunchParams h;
            if (greatest > 0) {
                h.flags = kHoleCustomSize;
                h.minWidth = h.minHeight = 1;
                h.maxWidth = h.maxHeight = greatest;
            }
            return HolePunchRemove(p, h, c);
        };
    };
    auto redeye = [](bool region) {
        return [region](const ColorPage &p, const EffectContext &c) {
            RedeyeParams r;
            r.threshold = 0;
            if (!region) return RemoveRedeye(p, r, c);
            Mask all(p.width, p.height);
            all.Fill(true);
            EffectContext inside = c;
            inside.region = &all;
            return RemoveRedeye(p, r, inside);
        };
    };
    return {
        {"smooth", "length 2", smooth(2), {}},
        {"smooth", "length 8", smooth(8), {}},
        {"lines", "horizontal", lines(kLineHorizontal), {}},
        {"lines", "vertical", lines(kLineVertical), {}},
        {"borders", "defaults",
         [](const PageRecord &p, const EffectContext &c) { return BorderRemove(p, BorderRemoveParams{}, c); }, {}},
        {"inverted", "defaults",
         [](const PageRecord &p, const EffectContext &c) { return InvertedText(p, InvertedTextParams{}, c); }, {}},
        {"dots", "defaults (4-connected)", dots(0), {}},
        {"dots", "sizes 1-5, diagonals", dots(kDotUseSize | kDotUseDiagonals), {}},
        {"holes", "defaults", holes(0), {}},
        {"holes", "greatest 1000 px", holes(1000), {}},
        {"holes", "greatest 32767 px", holes(kSizeLimitPixels), {}},
        {"redeye", "threshold 0", {}, redeye(false)},
        {"redeye", "threshold 0, region all", {}, redeye(true)},
    };
}

}  // namespace ks::worst

// core_fixtures.h - small drawing helpers and page records shared by the
// tests of the processing core's components, dot removal and hole removal.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>

#include "bit_image.h"
#include "effect_common.h"
#include "word_bits.h"

namespace ks {
// Short failure messages for image comparisons (found by gtest through ADL).
inline void PrintTo(const BitImage &img, std::ostream *os) {
    int black = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) black += img.Get(x, y) ? 1 : 0;
    *os << img.Width() << "x" << img.Height() << " image, " << black << " black";
}
}  // namespace ks

namespace ks::test {

inline PageRecord PageOf(BitImage &img, int dpi = 300) { return PageRecordOf(img, dpi); }

inline void FillRect(BitImage &img, int x0, int y0, int w, int h, bool on = true) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && y >= 0 && x < img.Width() && y < img.Height()) img.Set(x, y, on);
}

// Pixels whose centres lie within [inner, outer] of (cx, cy); inner 0 = disc.
inline void FillRing(BitImage &img, double cx, double cy, double outer, double inner = 0) {
    for (int y = static_cast<int>(cy - outer) - 1; y <= static_cast<int>(cy + outer) + 1; ++y)
        for (int x = static_cast<int>(cx - outer) - 1; x <= static_cast<int>(cx + outer) + 1; ++x) {
            if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) continue;
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d2 = dx * dx + dy * dy;
            if (d2 <= outer * outer && d2 >= inner * inner) img.Set(x, y, true);
        }
}

inline BitImage RandomPage(int w, int h, double density, uint32_t seed) {
    BitImage img(w, h);
    std::mt19937 rng(seed);
    std::bernoulli_distribution black(density);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (black(rng)) img.Set(x, y, true);
    return img;
}

// Restores the word-kernel switch when a test ends.
struct WordKernelScope {
    bool saved;
    explicit WordKernelScope(bool on) : saved(UseWordKernels()) { SetUseWordKernels(on); }
    ~WordKernelScope() { SetUseWordKernels(saved); }
    WordKernelScope(const WordKernelScope &) = delete;
    WordKernelScope &operator=(const WordKernelScope &) = delete;
};

}  // namespace ks::test

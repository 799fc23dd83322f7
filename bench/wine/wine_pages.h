// wine_pages.h - what the programs timed under Wine share: reading a binary
// PBM page, the same page with every pixel doubled ("600 dpi"), the page
// record of an owned image, and the median of repeated calls.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "effect_common.h"

namespace wine_pages {

using namespace ks;

// Reads a binary PBM (P4); false when the file is not one.
inline bool ReadPbm(const char *path, BitImage &img) {
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    auto next = [&]() -> int {  // next header number, skipping blanks and comments
        int c = std::fgetc(f);
        while (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#') {
            if (c == '#')
                while (c != '\n' && c != EOF) c = std::fgetc(f);
            c = std::fgetc(f);
        }
        int v = 0;
        bool any = false;
        while (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            any = true;
            c = std::fgetc(f);
        }
        return any ? v : -1;
    };
    bool ok = std::fgetc(f) == 'P' && std::fgetc(f) == '4';
    const int w = ok ? next() : -1, h = ok ? next() : -1;  // next() eats the single blank after h
    ok = ok && w > 0 && h > 0;
    if (ok) {
        img.Reset(w, h);
        const std::size_t rowBytes = static_cast<std::size_t>((w + 7) / 8);
        for (int y = 0; ok && y < h; ++y) ok = std::fread(img.Row(y), 1, rowBytes, f) == rowBytes;
        img.ClearPadBits();
    }
    std::fclose(f);
    return ok;
}

inline BitImage Doubled(const BitImage &src) {
    BitImage out(src.Width() * 2, src.Height() * 2);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            if (src.Get(x / 2, y / 2)) out.Set(x, y, true);
    return out;
}

inline PageRecord RecordOf(BitImage &img, int dpi) {
    PageRecord r;
    r.bits = img.Row(0);
    r.stride = img.Stride();
    r.width = img.Width();
    r.height = img.Height();
    r.bitsPerPixel = 1;
    r.flags = kBitmapAllocated;
    r.xResolution = r.yResolution = dpi;
    return r;
}

// Median milliseconds of `reps` calls of `run`, each after `prepare`.
inline double MedianMs(int reps, const std::function<void()> &prepare, const std::function<void()> &run) {
    prepare();
    run();  // warm-up: the first call pays for fresh buffers
    std::vector<double> ms;
    for (int i = 0; i < reps; ++i) {
        prepare();
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace wine_pages

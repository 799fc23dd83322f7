// wine_timing.cpp - times the processing core's components, dot removal and
// hole-punch removal as the 32-bit DLL runs them: built with the MinGW-w64
// i686 compiler from the core's sources and run under Wine (run.sh beside
// this file). Not part of the native build or its tests.
//
// Usage: wine_timing.exe page.pbm [repetitions]
// The page (a binary PBM, 1 = black) is timed as it is ("300 dpi") and with
// every pixel doubled ("600 dpi"). Each figure is the median of the
// repetitions after one untimed warm-up call; pages that an effect changes
// are copied fresh before each call, outside the timing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "components.h"
#include "dot_remove.h"
#include "hole_punch.h"
#include "word_bits.h"

namespace {

using namespace ks;

// Reads a binary PBM (P4); false when the file is not one.
bool ReadPbm(const char *path, BitImage &img) {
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

BitImage Doubled(const BitImage &src) {
    BitImage out(src.Width() * 2, src.Height() * 2);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            if (src.Get(x / 2, y / 2)) out.Set(x, y, true);
    return out;
}

PageRecord RecordOf(BitImage &img, int dpi) {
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
double MedianMs(int reps, const std::function<void()> &prepare, const std::function<void()> &run) {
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

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: wine_timing page.pbm [repetitions]\n");
        return 2;
    }
    BitImage page;
    if (!ReadPbm(argv[1], page)) {
        std::fprintf(stderr, "cannot read %s as a binary PBM\n", argv[1]);
        return 1;
    }
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    std::printf("pointer size %u bytes, word kernels on %u-bit words, %d repetitions, medians in ms\n",
                static_cast<unsigned>(sizeof(void *)), static_cast<unsigned>(sizeof(NativeWord) * 8), reps);
    const BitImage pages[2] = {page, Doubled(page)};
    for (int s = 0; s < 2; ++s) {
        const BitImage &src = pages[s];
        const int dpi = 300 * (s + 1);
        BitImage work;
        auto fresh = [&] { work = src; };
        auto none = [] {};
        const ComponentSet cs8 = FindComponents(src.View(), Connectivity::kEight);
        std::printf("%d dpi: %dx%d, %zu runs, %zu components (8-conn)\n", dpi, src.Width(), src.Height(),
                    cs8.runs.size(), cs8.Size());
        const double c4 = MedianMs(reps, none, [&] { FindComponents(src.View(), Connectivity::kFour); });
        const double c8 = MedianMs(reps, none, [&] { FindComponents(src.View(), Connectivity::kEight); });
        DotRemoveParams dots;
        dots.flags = kDotUseSize | kDotUseDiagonals;
        dots.minWidth = dots.minHeight = 1;
        dots.maxWidth = dots.maxHeight = 5;
        const double d5 = MedianMs(reps, fresh, [&] {
            PageRecord r = RecordOf(work, dpi);
            DotRemove(r, dots, EffectContext{});
        });
        const double dd = MedianMs(reps, fresh, [&] {
            PageRecord r = RecordOf(work, dpi);
            DotRemove(r, DotRemoveParams{}, EffectContext{});
        });
        const double hp = MedianMs(reps, fresh, [&] {
            PageRecord r = RecordOf(work, dpi);
            HolePunchRemove(r, HolePunchParams{}, EffectContext{});
        });
        const double cp = MedianMs(reps, none, [&] { BitImage copy = BitImage::CopyOf(src.View()); });
        std::printf("  components 4-conn %.2f, 8-conn %.2f; dot removal 5x5 %.2f, defaults %.2f; "
                    "hole punch %.2f (%.2f x components 8-conn); page copy %.3f\n",
                    c4, c8, d5, dd, hp, hp / c8, cp);
    }
    return 0;
}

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
#include "wine_pages.h"
#include "word_bits.h"

namespace {

using namespace ks;
using namespace wine_pages;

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

// wine_smooth.cpp - times the smoothing effect as the 32-bit DLL runs it:
// built with the MinGW-w64 i686 compiler from the core's sources and run
// under Wine (run.sh smooth). Not part of the native build or its tests.
//
// Usage: wine_smooth.exe page.pbm [repetitions [length]]
// Length 2 (or the one given) with the changed pixels reported, as the preview asks, on the
// page as it is ("300 dpi") and doubled ("600 dpi"): median and fastest of
// the repetitions, each on a fresh copy made outside the timing.
#include <cstdlib>

#include "smooth.h"
#include "wine_pages.h"
#include "word_bits.h"

int main(int argc, char **argv) {
    using namespace ks;
    using namespace wine_pages;
    if (argc < 2) {
        std::fprintf(stderr, "usage: wine_smooth page.pbm [repetitions]\n");
        return 2;
    }
    BitImage page;
    if (!ReadPbm(argv[1], page)) {
        std::fprintf(stderr, "cannot read %s as a binary PBM\n", argv[1]);
        return 1;
    }
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const int length = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
    std::printf("pointer size %u bytes, %d repetitions\n", static_cast<unsigned>(sizeof(void *)), reps);
    const BitImage pages[2] = {page, Doubled(page)};
    for (int s = 0; s < 2; ++s) {
        BitImage work;
        Mask changed;
        SmoothParams params;
        params.length = length;
        params.flags = kSmoothFavor;
        std::vector<double> ms;
        for (int i = 0; i <= reps; ++i) {
            work = pages[s];
            EffectContext ctx;
            ctx.changed = &changed;
            const auto t0 = std::chrono::steady_clock::now();
            Smooth(RecordOf(work, 300 * (s + 1)), params, ctx);
            const auto t1 = std::chrono::steady_clock::now();
            if (i > 0) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%d dpi %dx%d: smoothing, length %d, with changed pixels: median %.2f ms, fastest %.2f ms\n",
                    300 * (s + 1), pages[s].Width(), pages[s].Height(), length, ms[ms.size() / 2], ms.front());
    }
    return 0;
}

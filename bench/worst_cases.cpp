// worst_cases.cpp - time, longest wait between progress calls and peak
// memory of one effect on a worst-case page: noise of a chosen density (or
// a checkerboard) at a chosen size. One effect per run, so that the peak
// memory of the process is that effect's.
//
// Usage: worst_cases EFFECT WIDTH HEIGHT DENSITY [dpi]
//   EFFECT: smooth | lines-h | lines-v | borders | dots | holes | holes-1000 | inverted
//   DENSITY: share of black pixels, or "checker" for a checkerboard
// Prints: effect, size, result, seconds, calls of the progress callback,
// longest wait between two of them, peak memory beyond the page (MB) and
// that as a multiple of the page's own bytes.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "border_remove.h"
#include "dot_remove.h"
#include "hole_punch.h"
#include "inverted_text.h"
#include "line_remove.h"
#include "smooth.h"

using namespace ks;
using Clock = std::chrono::steady_clock;

namespace {

Clock::time_point g_last;
double g_longest = 0;
int g_calls = 0;

int OnProgress(int, void *) {
    const auto now = Clock::now();
    g_longest = std::max(g_longest, std::chrono::duration<double>(now - g_last).count());
    g_last = now;
    ++g_calls;
    return 1;
}

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: worst_cases EFFECT WIDTH HEIGHT DENSITY|checker [dpi]\n");
        return 2;
    }
    const std::string effect = argv[1];
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    const bool checker = std::strcmp(argv[4], "checker") == 0;
    const double density = checker ? 0.5 : std::atof(argv[4]);
    const int dpi = argc > 5 ? std::atoi(argv[5]) : 600;
    BitImage page(w, h);
    uint64_t state = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const bool black = checker ? ((x + y) & 1) != 0 : static_cast<double>(state >> 11) * 0x1.0p-53 < density;
            if (black) page.Set(x, y, true);
        }
    const long before = PeakKb();
    PageRecord rec = PageRecordOf(page, dpi);
    EffectContext ctx;
    ctx.progress.fn = &OnProgress;
    g_last = Clock::now();
    const auto start = g_last;
    int result = 0;
    if (effect == "smooth") {
        SmoothParams p;
        p.length = 8;
        result = Smooth(rec, p, ctx);
    } else if (effect == "lines-h" || effect == "lines-v") {
        LineRemoveParams p;
        p.minLineLength = 50;
        p.maxLineWidth = 8;
        p.wallHeight = 10;
        p.maxWallPercent = 50;
        p.removeType = effect == "lines-h" ? kLineHorizontal : kLineVertical;
        result = LineRemove(rec, p, ctx);
    } else if (effect == "borders") {
        result = BorderRemove(rec, BorderRemoveParams{}, ctx);
    } else if (effect == "dots") {
        result = DotRemove(rec, DotRemoveParams{}, ctx);
    } else if (effect == "holes" || effect == "holes-1000") {
        HolePunchParams p;
        if (effect == "holes-1000") {
            p.flags = kHoleCustomSize;
            p.minWidth = p.minHeight = 1;
            p.maxWidth = p.maxHeight = 1000;
        }
        result = HolePunchRemove(rec, p, ctx);
    } else if (effect == "inverted") {
        result = InvertedText(rec, InvertedTextParams{}, ctx);
    } else {
        std::fprintf(stderr, "unknown effect %s\n", effect.c_str());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double pageMb = static_cast<double>(page.Stride()) * h / 1e6;
    const double extraMb = static_cast<double>(PeakKb() - before) / 1000.0;
    std::printf("%-10s %5dx%-5d %-7s result %3d  %6.2f s  %4d calls  longest wait %.3f s  memory +%.0f MB (%.1f x page)\n",
                effect.c_str(), w, h, argv[4], result, seconds, g_calls, g_longest, extraMb, extraMb / pageMb);
    return 0;
}

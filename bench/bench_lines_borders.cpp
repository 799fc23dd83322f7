// bench_lines_borders.cpp - speed of line removal and border removal on
// whole pages, with Leptonica's nearest recipes in the same run:
//   lines:   pixOpenCompBrick(N x 1) (1 x N for vertical lines), N the least
//            line length, then pixSubtract (the page minus its long runs);
//   borders: pixRemoveBorderConnComps(8) (every component touching an
//            edge goes).
// Pages: the 300-dpi music page of the lines set (2550 x 3300, staff lines)
// and the 300-dpi scan with a thick border of the borders set, and 600-dpi
// pages made from both by doubling every pixel. Our functions run on a
// fresh copy each iteration (the copy is not timed) and include their whole
// contract: checks, the work and the commit into the page. Run with
// --benchmark_repetitions=5 and read the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "lept_bridge.h"
#include "border_remove.h"
#include "line_remove.h"
#include "pages.h"

namespace {

using ks::BitImage;

const char *const kLinesPage = "lines/ortiz-02.tif";
const char *const kBorderPage = "borders/8071_093.3B.tif";

const BitImage &Page(const char *file, int scale) {
    static BitImage pages[2][3];
    BitImage &p = pages[file == kLinesPage ? 0 : 1][scale];
    if (p.Empty() && !ks::support::LoadDataPage(file, p, scale)) {
        std::fprintf(stderr, "cannot load %s\n", file);
        std::exit(1);
    }
    return p;
}

ks::PageRecord RecordOf(BitImage &img) { return ks::PageRecordOf(img); }

using ks::support::ToPix;

// Settings a user would pick for the music page at 300 dpi (1/2 inch least
// length), scaled with the page.
ks::LineRemoveParams LineSettings(unsigned type, int scale) {
    ks::LineRemoveParams p;
    p.removeType = type;
    p.minLineLength = 150 * scale;
    p.maxLineWidth = 6 * scale;
    p.wallHeight = 4 * scale;
    p.maxWallPercent = 45;
    p.flags = ks::kLineUseGap | ks::kLineUseVariance;
    p.gapLength = 4 * scale;
    p.variance = 1;
    return p;
}

void BM_LineRemove(benchmark::State &state) {
    const int scale = static_cast<int>(state.range(0));
    const unsigned type = static_cast<unsigned>(state.range(1));
    const BitImage &page = Page(kLinesPage, scale);
    const ks::LineRemoveParams params = LineSettings(type, scale);
    for (auto _ : state) {
        state.PauseTiming();
        BitImage work = page;
        state.ResumeTiming();
        benchmark::DoNotOptimize(ks::LineRemove(RecordOf(work), params, ks::EffectContext{}));
    }
}
BENCHMARK(BM_LineRemove)->ArgNames({"scale", "type"})->Args({1, 1})->Args({1, 2})->Args({2, 1})->Args({2, 2})
    ->Unit(benchmark::kMillisecond);

void BM_LeptOpenSubtract(benchmark::State &state) {
    const int scale = static_cast<int>(state.range(0));
    const bool vertical = state.range(1) == 2;
    PIX *pix = ToPix(Page(kLinesPage, scale));
    const int n = 150 * scale;
    for (auto _ : state) {
        PIX *lines = vertical ? pixOpenCompBrick(nullptr, pix, 1, n) : pixOpenCompBrick(nullptr, pix, n, 1);
        PIX *out = pixSubtract(nullptr, pix, lines);
        benchmark::DoNotOptimize(out);
        pixDestroy(&lines);
        pixDestroy(&out);
    }
    pixDestroy(&pix);
}
BENCHMARK(BM_LeptOpenSubtract)->ArgNames({"scale", "type"})->Args({1, 1})->Args({1, 2})->Args({2, 1})->Args({2, 2})
    ->Unit(benchmark::kMillisecond);

void BM_BorderRemove(benchmark::State &state) {
    const int scale = static_cast<int>(state.range(0));
    const BitImage &page = Page(kBorderPage, scale);
    ks::BorderRemoveParams params;
    params.edges = 0xF;
    params.borderPercent = 15;
    params.whiteNoiseLength = 10;
    params.flags = ks::kBorderUseVariance;
    params.variance = 3;
    for (auto _ : state) {
        state.PauseTiming();
        BitImage work = page;
        state.ResumeTiming();
        benchmark::DoNotOptimize(ks::BorderRemove(RecordOf(work), params, ks::EffectContext{}));
    }
}
BENCHMARK(BM_BorderRemove)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LeptRemoveBorderConnComps(benchmark::State &state) {
    PIX *pix = ToPix(Page(kBorderPage, static_cast<int>(state.range(0))));
    for (auto _ : state) {
        PIX *out = pixRemoveBorderConnComps(pix, 8);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    pixDestroy(&pix);
}
BENCHMARK(BM_LeptRemoveBorderConnComps)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

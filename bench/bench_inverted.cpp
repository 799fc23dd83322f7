// bench_inverted.cpp - speed of the inverted-text effect on whole pages,
// with Leptonica's pixAutoPhotoinvert (default threshold) in the same run.
// Pages: a 300-dpi magazine page with white-on-black blocks (the inverted
// set's pageseg2) and a 300-dpi text page without any (the dots set's
// feyn), and 600-dpi pages made from both by doubling every pixel. Our
// function runs on a fresh copy each iteration (the copy is not timed) and
// includes its whole contract: checks, the work and the commit into the
// page; the peer's figure includes making its result page. Run with
// --benchmark_repetitions=5 and read the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "inverted_judge.h"
#include "inverted_text.h"
#include "lept_bridge.h"
#include "pages.h"

namespace {

using ks::BitImage;

// page 0: with white-on-black blocks; page 1: without.
const char *const kPages[] = {"inverted/pageseg2.tif", "dots/feyn.tif"};

const BitImage &Page(int which, int scale) {
    static BitImage pages[2][3];
    BitImage &p = pages[which][scale];
    if (p.Empty() && !ks::support::LoadDataPage(kPages[which], p, scale)) {
        std::fprintf(stderr, "cannot load %s\n", kPages[which]);
        std::exit(1);
    }
    return p;
}

// Settings a user would pick: areas of at least 0.3 x 0.1 inch, 40..95 %
// black.
ks::InvertedTextParams Settings() {
    ks::InvertedTextParams p;
    p.flags = ks::kUnitThousandths;
    p.minWidth = 300;
    p.minHeight = 100;
    p.minBlackPercent = 40;
    p.maxBlackPercent = 95;
    return p;
}

// The whole work on a fresh copy each iteration; with the changed mask
// asked for, the first preview of a page (its areas of text are then
// remembered for the refreshes below).
void WholeWork(benchmark::State &state, bool withMask) {
    const int which = static_cast<int>(state.range(0)), scale = static_cast<int>(state.range(1));
    const BitImage &page = Page(which, scale);
    const ks::InvertedTextParams params = Settings();
    for (auto _ : state) {
        state.PauseTiming();
        BitImage work = page;
        ks::Mask changed;
        ks::EffectContext ctx;
        if (withMask) ctx.changed = &changed;
        ks::ForgetInvertedPage();  // the whole work, not a refresh
        state.ResumeTiming();
        // The page's resolution doubles with its pixels.
        benchmark::DoNotOptimize(ks::InvertedText(ks::PageRecordOf(work, 300 * scale), params, ctx));
    }
}
void BM_InvertedText(benchmark::State &state) { WholeWork(state, false); }
void BM_InvertedTextWithMask(benchmark::State &state) { WholeWork(state, true); }
BENCHMARK(BM_InvertedTextWithMask)->ArgNames({"page", "scale"})->Args({0, 1})->Args({1, 1})->Args({0, 2})
    ->Args({1, 2})->Unit(benchmark::kMillisecond);

// A preview refresh: the same page again with the share's lower bound
// moved (40 and 41 % in turn), the changed mask asked for.
void BM_InvertedTextRefresh(benchmark::State &state) {
    const int which = static_cast<int>(state.range(0)), scale = static_cast<int>(state.range(1));
    const BitImage &page = Page(which, scale);
    ks::InvertedTextParams params = Settings();
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BitImage work = page;
        ks::Mask changed;
        ks::EffectContext ctx;
        ctx.changed = &changed;
        params.minBlackPercent = 40 + (turn++ & 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ks::InvertedText(ks::PageRecordOf(work, 300 * scale), params, ctx));
    }
}
BENCHMARK(BM_InvertedTextRefresh)->ArgNames({"page", "scale"})->Args({0, 1})->Args({0, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvertedText)->ArgNames({"page", "scale"})->Args({0, 1})->Args({1, 1})->Args({0, 2})->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

void BM_LeptAutoPhotoinvert(benchmark::State &state) {
    PIX *pix = ks::support::ToPix(Page(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    for (auto _ : state) {
        PIX *out = pixAutoPhotoinvert(pix, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    pixDestroy(&pix);
}
BENCHMARK(BM_LeptAutoPhotoinvert)->ArgNames({"page", "scale"})->Args({0, 1})->Args({1, 1})->Args({0, 2})
    ->Args({1, 2})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

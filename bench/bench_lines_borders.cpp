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
// contract: checks, the work and the commit into the page; the peer's
// results are freed outside the timed part. Run with
// --benchmark_repetitions=5 and read the medians. Also: the worst cases of
// line removal, --peak-memory=lines-h|lines-v|borders for the peak memory
// of one run at 600 dpi, and --worst=checker|noise [--vertical]
// [--variance=N] for time, progress and memory of one run on a 600-dpi A3
// worst page.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "lept_bridge.h"
#include "border_remove.h"
#include "line_remove.h"
#include "pages.h"
#include "scale_view.h"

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
        benchmark::DoNotOptimize(ks::LineRemove(ks::PageRecordOf(work), params, ks::EffectContext{}));
    }
}
BENCHMARK(BM_LineRemove)->ArgNames({"scale", "type"})->Args({1, 1})->Args({1, 2})->Args({2, 1})->Args({2, 2})
    ->Unit(benchmark::kMillisecond);

// Drawing the "After" view of horizontal line removal with the
// modification display on, at zoom to fit into about 300 x 390: the page
// without its lines and the removed pixels as one colour layer, long runs
// that fill whole bytes of the mask.
void BM_RenderLinesLayerFit(benchmark::State &state) {
    const int scale = static_cast<int>(state.range(0));
    BitImage page = Page(kLinesPage, scale);
    ks::Mask changed;
    ks::EffectContext ctx;
    ctx.changed = &changed;
    ks::LineRemove(ks::PageRecordOf(page), LineSettings(ks::kLineHorizontal, scale), ctx);
    const ks::ColorLayer layer{changed.View(), 0, 0, 230};
    const ks::LayeredPage layered{page.View(), &layer, 1};
    const double fit = std::min(300.0 / page.Width(), 390.0 / page.Height());
    const int w = static_cast<int>(page.Width() * fit), h = static_cast<int>(page.Height() * fit);
    std::vector<uint8_t> view(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (auto _ : state) {
        ks::RenderLayersToBgrx(layered, 0, 0, page.Width(), page.Height(), view.data(), w * 4, w, h);
        benchmark::DoNotOptimize(view.data());
    }
}
BENCHMARK(BM_RenderLinesLayerFit)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LeptOpenSubtract(benchmark::State &state) {
    const int scale = static_cast<int>(state.range(0));
    const bool vertical = state.range(1) == 2;
    PIX *pix = ToPix(Page(kLinesPage, scale));
    const int n = 150 * scale;
    for (auto _ : state) {
        PIX *lines = vertical ? pixOpenCompBrick(nullptr, pix, 1, n) : pixOpenCompBrick(nullptr, pix, n, 1);
        PIX *out = pixSubtract(nullptr, pix, lines);
        benchmark::DoNotOptimize(out);
        // The peer's results are freed outside the timed part, as ours
        // stay in the page.
        state.PauseTiming();
        pixDestroy(&lines);
        pixDestroy(&out);
        state.ResumeTiming();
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
        benchmark::DoNotOptimize(ks::BorderRemove(ks::PageRecordOf(work), params, ks::EffectContext{}));
    }
}
BENCHMARK(BM_BorderRemove)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LeptRemoveBorderConnComps(benchmark::State &state) {
    PIX *pix = ToPix(Page(kBorderPage, static_cast<int>(state.range(0))));
    for (auto _ : state) {
        PIX *out = pixRemoveBorderConnComps(pix, 8);
        benchmark::DoNotOptimize(out);
        state.PauseTiming();
        pixDestroy(&out);
        state.ResumeTiming();
    }
    pixDestroy(&pix);
}
BENCHMARK(BM_LeptRemoveBorderConnComps)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Worst cases of line removal: every run a line and every setting at its
// largest (wall height 32767, gap 32767, 100 %, least length 10), on a
// checkerboard of 1-px squares (every run one pixel) and on noise, with
// the variance the dialog allows. One run each: they take seconds.
BitImage WorstPage(int kind, int w, int h) {
    BitImage img(w, h);
    std::mt19937 rng(1);
    for (int y = 0; y < h; ++y)
        for (std::ptrdiff_t i = 0; i < img.Stride(); ++i)
            img.Row(y)[i] = kind == 0 ? static_cast<uint8_t>((y & 1) ? 0x55 : 0xAA) : static_cast<uint8_t>(rng());
    img.ClearPadBits();
    return img;
}

ks::LineRemoveParams WorstSettings(unsigned type, int variance) {
    ks::LineRemoveParams p;
    p.removeType = type;
    p.minLineLength = 10;
    p.maxLineWidth = 100;
    p.wallHeight = 32767;
    p.maxWallPercent = 100;
    p.flags = ks::kLineUseGap | ks::kLineUseVariance;
    p.gapLength = 32767;
    p.variance = variance;
    return p;
}

void BM_LineRemoveWorst(benchmark::State &state) {
    const int kind = static_cast<int>(state.range(0));
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    const BitImage page = WorstPage(kind, w, h);
    const ks::LineRemoveParams p =
        WorstSettings(static_cast<unsigned>(state.range(4)), static_cast<int>(state.range(3)));
    for (auto _ : state) {
        state.PauseTiming();
        BitImage work = page;
        state.ResumeTiming();
        benchmark::DoNotOptimize(ks::LineRemove(ks::PageRecordOf(work), p, ks::EffectContext{}));
    }
}
// A 4000 x 4000 checkerboard with variance 32767; a 600-dpi A3 page of
// noise (7016 x 9921) with variance 9900; both directions.
BENCHMARK(BM_LineRemoveWorst)->ArgNames({"noise", "w", "h", "variance", "type"})
    ->Args({0, 4000, 4000, 32767, 1})->Args({0, 4000, 4000, 32767, 2})
    ->Args({1, 7016, 9921, 9900, 1})->Args({1, 7016, 9921, 9900, 2})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

// Peak memory above the page of one run on the 600-dpi page, the changed-
// pixel mask included: the process's peak resident size is reset just
// before the run (Linux: 5 to /proc/self/clear_refs) and read after it.
long ResidentKb(const char *field) {
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = std::strtol(line + n, nullptr, 10);
    std::fclose(f);
    return kb;
}

int PeakMemory(const std::string &effect) {
    const bool lines = effect == "lines-h" || effect == "lines-v";
    const BitImage &page = Page(lines ? kLinesPage : kBorderPage, 2);
    BitImage work = page;
    ks::Mask changed;
    ks::EffectContext ctx;
    ctx.changed = &changed;
    malloc_trim(0);
    if (std::FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    const long before = ResidentKb("VmRSS:");
    int result = 0;
    if (lines) {
        result = ks::LineRemove(ks::PageRecordOf(work), LineSettings(effect == "lines-v" ? ks::kLineVertical : ks::kLineHorizontal, 2), ctx);
    } else {
        ks::BorderRemoveParams params;
        params.edges = 0xF;
        params.borderPercent = 15;
        params.whiteNoiseLength = 10;
        params.flags = ks::kBorderUseVariance;
        params.variance = 3;
        result = ks::BorderRemove(ks::PageRecordOf(work), params, ctx);
    }
    const long peak = ResidentKb("VmHWM:");
    const double pageKb = static_cast<double>(page.Stride()) * page.Height() / 1024.0;
    std::printf("%s at 600 dpi (%dx%d, page %.0f KB): result %d, peak above the page %.0f KB = %.2fx the page\n",
                effect.c_str(), page.Width(), page.Height(), pageKb, result, static_cast<double>(peak - before),
                static_cast<double>(peak - before) / pageKb);
    return 0;
}

// One run of line removal on a 600-dpi A3 worst page (WorstPage, every
// setting at its largest, the variance given): time, calls of the progress
// callback, the longest wait between two of them (how soon a Stop is
// honoured) and the peak resident size above what it was before.
using WorstClock = std::chrono::steady_clock;
WorstClock::time_point g_lastReport;
double g_longestWait = 0;
int g_reports = 0;

int OnWorstProgress(int, void *) {
    const WorstClock::time_point now = WorstClock::now();
    g_longestWait = std::max(g_longestWait, std::chrono::duration<double>(now - g_lastReport).count());
    g_lastReport = now;
    ++g_reports;
    return 1;
}

int WorstPageRun(const char *kindName, unsigned type, int variance) {
    constexpr int kA3Width = 7016, kA3Height = 9921;
    const int kind = std::strcmp(kindName, "noise") == 0 ? 1 : 0;
    BitImage work = WorstPage(kind, kA3Width, kA3Height);
    malloc_trim(0);
    if (std::FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    const long before = ResidentKb("VmRSS:");
    ks::EffectContext ctx;
    ctx.progress.fn = &OnWorstProgress;
    g_lastReport = WorstClock::now();
    const WorstClock::time_point start = g_lastReport;
    const int result = ks::LineRemove(ks::PageRecordOf(work), WorstSettings(type, variance), ctx);
    const double seconds = std::chrono::duration<double>(WorstClock::now() - start).count();
    const long peak = ResidentKb("VmHWM:");
    std::printf("%s, %s lines, variance %d: result %d, %.2f s, %d progress calls, longest wait %.3f s, "
                "peak above the page %.0f MB\n",
                kind ? "noise" : "checkerboard", type == ks::kLineVertical ? "vertical" : "horizontal", variance,
                result, seconds, g_reports, g_longestWait, static_cast<double>(peak - before) / 1000.0);
    return 0;
}

}  // namespace

// --peak-memory=lines-h|lines-v|borders prints the peak memory of one run
// instead of timing; --worst=checker|noise [--vertical] [--variance=N] one
// run of line removal on a 600-dpi A3 worst page.
int main(int argc, char **argv) {
    const char *worst = nullptr;
    unsigned type = ks::kLineHorizontal;
    int variance = 32767;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--peak-memory=", 14) == 0) return PeakMemory(argv[i] + 14);
        if (std::strncmp(argv[i], "--worst=", 8) == 0) worst = argv[i] + 8;
        if (std::strcmp(argv[i], "--vertical") == 0) type = ks::kLineVertical;
        if (std::strncmp(argv[i], "--variance=", 11) == 0) variance = std::atoi(argv[i] + 11);
    }
    if (worst != nullptr) return WorstPageRun(worst, type, variance);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

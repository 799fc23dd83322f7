// bench_smooth.cpp - speed of the smoothing effect and of one whole preview
// refresh, with Leptonica's 3x3 brick closing and opening on the same page
// in the same run as the floor of a local edge operation.
//
// Pages: the 300-dpi magazine scan of the smoothing set, and a 600-dpi page
// made from it by doubling every pixel. Run with --benchmark_repetitions=5
// and read the medians.
//
// Fair to both sides: the allocator keeps freed memory (mallopt below), so
// neither our buffers nor Leptonica's results are handed back to the system
// after each call and faulted in fresh on the next; each side still
// allocates and frees its result in the timed loop, as a caller would.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lept_bridge.h"
#include "pages.h"
#include "scale_view.h"
#include "smooth.h"

namespace {

using ks::BitImage;

const BitImage &Page(int scale) {
    static BitImage pages[3];
    BitImage &p = pages[scale];
    if (p.Empty() && !ks::support::LoadDataPage("smoothing/8087_054.3B.tif", p, scale)) {
        std::fprintf(stderr, "cannot load smoothing/8087_054.3B.tif\n");
        std::exit(1);
    }
    return p;
}


using ks::support::ToPix;

void BM_Smooth(benchmark::State &state) {
    const BitImage &page = Page(static_cast<int>(state.range(0)));
    ks::SmoothParams params;
    params.length = static_cast<int>(state.range(1));
    params.flags = ks::kSmoothFavor;
    for (auto _ : state) {
        state.PauseTiming();
        BitImage work = page;
        state.ResumeTiming();
        benchmark::DoNotOptimize(ks::Smooth(ks::PageRecordOf(work), params, ks::EffectContext{}));
    }
}
BENCHMARK(BM_Smooth)->ArgNames({"scale", "length"})->Args({1, 2})->Args({2, 2})->Args({1, 1})->Args({1, 4})->Args({1, 8})->Args({2, 8})->Unit(benchmark::kMillisecond);

void BM_SmoothKernel(benchmark::State &state) {
    const BitImage &page = Page(1);
    const auto kernel = static_cast<ks::smooth_detail::Kernel>(state.range(0));
    for (auto _ : state) {
        BitImage out;
        ks::smooth_detail::SmoothImage(page, nullptr, 2, true, kernel, {}, out);
        benchmark::DoNotOptimize(out.Row(0));
    }
}
// 0 reference, 1 32-bit words, 2 64-bit words, 3 and 4 the same with the
// start tests on 128-bit blocks (3: the DLL's), 5 64-bit words with 256-bit
// blocks where the processor has them.
BENCHMARK(BM_SmoothKernel)->ArgName("kernel")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_LeptCloseBrick3(benchmark::State &state) {
    PIX *pix = ToPix(Page(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        PIX *out = pixCloseBrick(nullptr, pix, 3, 3);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    pixDestroy(&pix);
}
BENCHMARK(BM_LeptCloseBrick3)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LeptOpenBrick3(benchmark::State &state) {
    PIX *pix = ToPix(Page(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        PIX *out = pixOpenBrick(nullptr, pix, 3, 3);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    pixDestroy(&pix);
}
BENCHMARK(BM_LeptOpenBrick3)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The preview's colour layers as the modification display leaves them: the
// changed pixels that are black now (filled, first colour) and those white
// now (removed, second colour).
void SplitChanged(const BitImage &page, const ks::Mask &changed, ks::Mask &filled, ks::Mask &removed) {
    filled = changed;
    removed = changed;
    for (int y = 0; y < page.Height(); ++y) {
        const uint8_t *p = page.Row(y);
        uint8_t *f = filled.Row(y), *r = removed.Row(y);
        for (std::ptrdiff_t i = 0; i < page.Stride(); ++i) {
            f[i] = static_cast<uint8_t>(f[i] & p[i]);
            r[i] = static_cast<uint8_t>(r[i] & ~p[i]);
        }
    }
}

// The preview's colour step: the page at 24 bits per pixel (B, G, R), the
// changed pixels that are black now in `filled`, the ones white now in
// `removed`. A table gives the 24 bytes of each byte of eight pixels.
void ColourPreview(const BitImage &page, const ks::Mask &changed, uint32_t filled, uint32_t removed,
                   std::vector<uint8_t> &bgr, std::ptrdiff_t stride) {
    static uint8_t table[256][24];
    static bool ready = false;
    if (!ready) {
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 8; ++k) std::memset(&table[v][3 * k], (v >> (7 - k)) & 1 ? 0 : 255, 3);
        ready = true;
    }
    const int w = page.Width(), full = w / 8;
    for (int y = 0; y < page.Height(); ++y) {
        const uint8_t *src = page.Row(y), *chg = changed.Row(y);
        uint8_t *dst = bgr.data() + y * stride;
        for (int i = 0; i < full; ++i) std::memcpy(dst + 24 * i, table[src[i]], 24);
        for (int x = full * 8; x < w; ++x) std::memset(dst + 3 * x, page.Get(x, y) ? 0 : 255, 3);
        for (int i = 0; i < (w + 7) / 8; ++i) {
            if (!chg[i]) continue;
            for (int k = 0; k < 8; ++k) {
                if (!((chg[i] >> (7 - k)) & 1)) continue;
                const int x = 8 * i + k;
                const uint32_t c = page.Get(x, y) ? filled : removed;  // COLORREF 0x00BBGGRR
                uint8_t *p = dst + 3 * x;
                p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
            }
        }
    }
}

struct Fit {
    int w, h;
};
Fit ZoomToFit(const BitImage &page, int boxW, int boxH) {
    const double s = std::min(static_cast<double>(boxW) / page.Width(), static_cast<double>(boxH) / page.Height());
    return {static_cast<int>(page.Width() * s), static_cast<int>(page.Height() * s)};
}

void BM_RenderBitsFit(benchmark::State &state) {
    const BitImage &page = Page(static_cast<int>(state.range(0)));
    const Fit f = ZoomToFit(page, 300, 390);
    std::vector<uint8_t> view(static_cast<std::size_t>(f.w * f.h * 4));
    for (auto _ : state) {
        ks::RenderBitsToBgrx(page.View(), 0, 0, page.Width(), page.Height(), view.data(), f.w * 4, f.w, f.h);
        benchmark::DoNotOptimize(view.data());
    }
}
BENCHMARK(BM_RenderBitsFit)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RenderColorFit(benchmark::State &state) {
    const BitImage &page = Page(1);
    const std::ptrdiff_t stride = (page.Width() * 3 + 3) & ~3;
    std::vector<uint8_t> bgr(static_cast<std::size_t>(stride * page.Height()));
    ks::Mask none(page.Width(), page.Height());
    ColourPreview(page, none, 0xFF0000, 0x0000FF, bgr, stride);
    const Fit f = ZoomToFit(page, 300, 390);
    std::vector<uint8_t> view(static_cast<std::size_t>(f.w * f.h * 4));
    for (auto _ : state) {
        ks::RenderColorToBgrx(bgr.data(), stride, 3, false, 0, 0, page.Width(), page.Height(), view.data(), f.w * 4, f.w, f.h);
        benchmark::DoNotOptimize(view.data());
    }
}
BENCHMARK(BM_RenderColorFit)->Unit(benchmark::kMillisecond);

void BM_RenderLayersFit(benchmark::State &state) {
    const BitImage &page = Page(static_cast<int>(state.range(0)));
    BitImage smoothed = page;
    ks::Mask changed, filled, removed;
    ks::EffectContext ctx;
    ctx.changed = &changed;
    ks::SmoothParams params;
    params.flags = ks::kSmoothFavor;
    ks::Smooth(ks::PageRecordOf(smoothed), params, ctx);
    SplitChanged(smoothed, changed, filled, removed);
    const ks::ColorLayer layers[2] = {{filled.View(), 255, 90, 0}, {removed.View(), 0, 0, 230}};
    const ks::LayeredPage layered{smoothed.View(), layers, 2};
    const Fit f = ZoomToFit(page, 300, 390);
    std::vector<uint8_t> view(static_cast<std::size_t>(f.w * f.h * 4));
    for (auto _ : state) {
        ks::RenderLayersToBgrx(layered, 0, 0, page.Width(), page.Height(), view.data(), f.w * 4, f.w, f.h);
        benchmark::DoNotOptimize(view.data());
    }
}
BENCHMARK(BM_RenderLayersFit)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One whole refresh of the "After" view with the modification display on, as
// the dialog does it: copy the page, smooth it reporting the changed pixels,
// take those that are black now and those white now as two colour layers,
// and draw the 1-bit page with its layers at zoom to fit into about
// 300 x 390 (the "Before" view is drawn once, not on every refresh). The
// DLL adds the changed-pixel region handle and its reading back, which
// need Windows (bench_preview_refresh times the whole of it).
void BM_PreviewRefresh(benchmark::State &state) {
    const BitImage &page = Page(static_cast<int>(state.range(0)));
    const Fit f = ZoomToFit(page, 300, 390);
    std::vector<uint8_t> after(static_cast<std::size_t>(f.w * f.h * 4));
    ks::SmoothParams params;
    params.length = 2;
    params.flags = ks::kSmoothFavor | ks::kMarkRegion | ks::kMarkColors;
    BitImage preview;
    ks::Mask changed, filled, removed;
    for (auto _ : state) {
        preview = page;
        ks::EffectContext ctx;
        ctx.changed = &changed;
        ks::Smooth(ks::PageRecordOf(preview), params, ctx);
        SplitChanged(preview, changed, filled, removed);
        const ks::ColorLayer layers[2] = {{filled.View(), 255, 90, 0}, {removed.View(), 0, 0, 230}};
        const ks::LayeredPage layered{preview.View(), layers, 2};
        ks::RenderLayersToBgrx(layered, 0, 0, page.Width(), page.Height(), after.data(), f.w * 4, f.w, f.h);
        benchmark::DoNotOptimize(after.data());
    }
}
BENCHMARK(BM_PreviewRefresh)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The shared commit step alone (page copy of the result, no region, with
// changed pixels), to show its part of BM_Smooth.
void BM_CommitResult(benchmark::State &state) {
    const BitImage &page = Page(1);
    BitImage result;
    ks::smooth_detail::SmoothImage(page, nullptr, 2, true, ks::smooth_detail::NativeKernel(), {}, result);
    ks::Mask changed;
    ks::EffectContext ctx;
    ctx.changed = &changed;
    for (auto _ : state) {
        state.PauseTiming();
        BitImage work = page;
        state.ResumeTiming();
        benchmark::DoNotOptimize(ks::CommitResult(work.View(), result, ctx));
    }
}
BENCHMARK(BM_CommitResult)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    // Freed memory stays with the allocator for both sides (see the top).
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Load (and convert) the pages, and run the effect a few times, before any timing.
    for (int scale : {1, 2})
        for (int i = 0; i < 5; ++i) {
            BitImage work = Page(scale);
            ks::Smooth(ks::PageRecordOf(work), ks::SmoothParams{}, ks::EffectContext{});
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// bench_core.cpp - speed of the processing core's components, dot removal and
// hole-punch removal against Leptonica on the same pages, in the same run.
//
// Pages: dots/feyn.tif (a 300-dpi letter scan) and the same page with every
// pixel doubled (600 dpi). Pairs measured:
//   Components/ours vs pixConnCompBB, 4- and 8-connectivity;
//   DotRemove 5x5 (8-conn, explicit sizes; with the roles of text marks, and
//   by size alone) vs pixSelectBySize + pixSubtract;
//   HolePunch (defaults) vs pixConnComp (boxes only: its floor);
//   Copy: one pass over the page (BitImage::CopyOf), the floor of any effect.
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// on one core (taskset -c N). Before timing, the results of our size recipe
// and Leptonica's are compared and a mismatch is reported on stderr.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lept_bridge.h"
#include "components.h"
#include "dot_remove.h"
#include "hole_punch.h"
#include "pages.h"
#include "word_bits.h"

namespace {

using namespace ks;

using support::FromPix;
using support::ToPix;


struct Page {
    BitImage img;
    PIX *pix = nullptr;
};

Page &GetPage(int scale) {
    static Page pages[3];
    Page &p = pages[scale];
    if (p.pix == nullptr) {
        if (!support::LoadDataPage("dots/feyn.tif", p.img, scale)) {
            std::fprintf(stderr, "cannot load dots/feyn.tif\n");
            std::exit(1);
        }
        p.pix = ToPix(p.img);
        if (!(FromPix(p.pix) == p.img)) {
            std::fprintf(stderr, "PIX round trip differs\n");
            std::exit(1);
        }
    }
    return p;
}


DotRemoveParams Dots5x5() {
    DotRemoveParams p;
    p.flags = kDotUseSize | kDotUseDiagonals;
    p.minWidth = p.minHeight = 1;
    p.maxWidth = p.maxHeight = 5;
    return p;
}

void CheckDotsAgree(int scale) {
    Page &page = GetPage(scale);
    BitImage ours = page.img;
    PageRecord rec = PageRecordOf(ours, 300 * scale);
    DotRemove(rec, Dots5x5(), EffectContext{}, DotJudge::kSizeOnly);
    PIX *sel = pixSelectBySize(page.pix, 5, 5, 8, L_SELECT_IF_BOTH, L_SELECT_IF_LTE, nullptr);
    PIX *out = pixSubtract(nullptr, page.pix, sel);
    if (!(FromPix(out) == ours)) std::fprintf(stderr, "dot removal differs from Leptonica at scale %d\n", scale);
    pixDestroy(&sel);
    pixDestroy(&out);
}

Connectivity ConnOf(int c) { return c == 4 ? Connectivity::kFour : Connectivity::kEight; }

void BM_Components_Ours(benchmark::State &state) {
    Page &page = GetPage(static_cast<int>(state.range(0)));
    const Connectivity conn = ConnOf(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ComponentSet cs = FindComponents(page.img.View(), conn);
        benchmark::DoNotOptimize(cs.components.data());
    }
}

void BM_Components_Lept(benchmark::State &state) {
    Page &page = GetPage(static_cast<int>(state.range(0)));
    const int conn = static_cast<int>(state.range(1));
    for (auto _ : state) {
        BOXA *boxa = pixConnCompBB(page.pix, conn);
        benchmark::DoNotOptimize(boxa);
        boxaDestroy(&boxa);
    }
}

void BM_DotRemove5x5_Ours(benchmark::State &state) {
    const int scale = static_cast<int>(state.range(0));
    Page &page = GetPage(scale);
    BitImage work = page.img;
    const DotRemoveParams params = Dots5x5();
    for (auto _ : state) {
        state.PauseTiming();
        work = page.img;
        state.ResumeTiming();
        PageRecord rec = PageRecordOf(work, 300 * scale);
        benchmark::DoNotOptimize(DotRemove(rec, params, EffectContext{}));
    }
}

// The plain size recipe of our own, for the record: what the roles cost.
void BM_DotRemove5x5_OursSizeOnly(benchmark::State &state) {
    const int scale = static_cast<int>(state.range(0));
    Page &page = GetPage(scale);
    BitImage work = page.img;
    const DotRemoveParams params = Dots5x5();
    for (auto _ : state) {
        state.PauseTiming();
        work = page.img;
        state.ResumeTiming();
        PageRecord rec = PageRecordOf(work, 300 * scale);
        benchmark::DoNotOptimize(DotRemove(rec, params, EffectContext{}, DotJudge::kSizeOnly));
    }
}

// The peer's results are freed outside the timed part, as our page copy is
// made outside it.
void BM_DotRemove5x5_Lept(benchmark::State &state) {
    Page &page = GetPage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PIX *sel = pixSelectBySize(page.pix, 5, 5, 8, L_SELECT_IF_BOTH, L_SELECT_IF_LTE, nullptr);
        PIX *out = pixSubtract(nullptr, page.pix, sel);
        benchmark::DoNotOptimize(out);
        state.PauseTiming();
        pixDestroy(&sel);
        pixDestroy(&out);
        state.ResumeTiming();
    }
}

void BM_DotRemoveDefault_Ours(benchmark::State &state) {
    const int scale = static_cast<int>(state.range(0));
    Page &page = GetPage(scale);
    BitImage work = page.img;
    for (auto _ : state) {
        state.PauseTiming();
        work = page.img;
        state.ResumeTiming();
        PageRecord rec = PageRecordOf(work, 300 * scale);
        benchmark::DoNotOptimize(DotRemove(rec, DotRemoveParams{}, EffectContext{}));
    }
}

void BM_HolePunch_Ours(benchmark::State &state) {
    const int scale = static_cast<int>(state.range(0));
    Page &page = GetPage(scale);
    BitImage work = page.img;
    for (auto _ : state) {
        state.PauseTiming();
        work = page.img;
        state.ResumeTiming();
        PageRecord rec = PageRecordOf(work, 300 * scale);
        benchmark::DoNotOptimize(HolePunchRemove(rec, HolePunchParams{}, EffectContext{}));
    }
}

void BM_HolePunchFloor_LeptConnComp(benchmark::State &state) {
    Page &page = GetPage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BOXA *boxa = pixConnComp(page.pix, nullptr, 8);
        benchmark::DoNotOptimize(boxa);
        boxaDestroy(&boxa);
    }
}

void BM_CopyFloor(benchmark::State &state) {
    Page &page = GetPage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BitImage copy = BitImage::CopyOf(page.img.View());
        benchmark::DoNotOptimize(copy.Row(0));
    }
}

// Scalar reference against the word path, for the record.
void BM_Components_OursScalar(benchmark::State &state) {
    Page &page = GetPage(static_cast<int>(state.range(0)));
    const Connectivity conn = ConnOf(static_cast<int>(state.range(1)));
    SetUseWordKernels(false);
    for (auto _ : state) {
        ComponentSet cs = FindComponents(page.img.View(), conn);
        benchmark::DoNotOptimize(cs.components.data());
    }
    SetUseWordKernels(true);
}

void PageAndConn(benchmark::internal::Benchmark *b) {
    for (int scale : {1, 2})
        for (int conn : {4, 8}) b->Args({scale, conn});
    b->ArgNames({"scale", "conn"})->Unit(benchmark::kMillisecond);
}
void PageOnly(benchmark::internal::Benchmark *b) {
    b->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Components_Ours)->Apply(PageAndConn);
BENCHMARK(BM_Components_Lept)->Apply(PageAndConn);
BENCHMARK(BM_Components_OursScalar)->Apply(PageAndConn);
BENCHMARK(BM_DotRemove5x5_Ours)->Apply(PageOnly);
BENCHMARK(BM_DotRemove5x5_OursSizeOnly)->Apply(PageOnly);
BENCHMARK(BM_DotRemove5x5_Lept)->Apply(PageOnly);
BENCHMARK(BM_DotRemoveDefault_Ours)->Apply(PageOnly);
BENCHMARK(BM_HolePunch_Ours)->Apply(PageOnly);
BENCHMARK(BM_HolePunchFloor_LeptConnComp)->Apply(PageOnly);
BENCHMARK(BM_CopyFloor)->Apply(PageOnly);

}  // namespace

int main(int argc, char **argv) {
    CheckDotsAgree(1);
    CheckDotsAgree(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

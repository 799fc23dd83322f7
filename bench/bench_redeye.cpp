// bench_redeye.cpp - red-eye removal on a 12-megapixel 24-bit photo against
// a memcpy of the same photo, in the same run.
//
// The photo: redeye/BoldRedEye.JPG resized to 4000 x 3000 (pupils of about
// 220 px). Measured:
//   Memcpy: one copy of the photo's bytes (36 MB), the floor of any pass;
//   Redeye/region: with a region of two boxes around the eyes;
//   Redeye/whole: without a region (the blob rule reads every pixel);
//   RedeyePreview: as the dialog's preview calls it while the threshold
//     trackbar is dragged: the changed pixels asked for, the threshold one
//     step further on each call (120 to 151, then again), so that the red
//     pixels it remembers of the photo serve every call after the first;
//   RedeyeFirst: a first call, with nothing kept from an earlier one (as a
//     dialog's first preview), the changed pixels asked (1) or not (0).
// The photo is restored outside the timing before each run, so every run
// finds the red pupils. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true on one core (taskset -c N).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "photos.h"
#include "redeye.h"

namespace {

using namespace ks;
using support::Photo24;

constexpr int kWidth = 4000, kHeight = 3000;

const Photo24 &Original() {
    static Photo24 photo;
    if (photo.bgr.empty() && !support::LoadDataPhoto("redeye/BoldRedEye.JPG", photo, kWidth, kHeight)) {
        std::fprintf(stderr, "cannot load redeye/BoldRedEye.JPG\n");
        std::exit(1);
    }
    return photo;
}

// Boxes around the pupils of the resized photo (hand-marked on the 300 x
// 226 original at (84, 100) and (225, 101), 2.5 radii around).
const Mask &EyeRegion() {
    static Mask region;
    if (region.Empty()) {
        region.Reset(kWidth, kHeight);
        const double sx = kWidth / 300.0, sy = kHeight / 226.0, reach = 2.5 * 9;
        for (const double cx : {84.0, 225.0})
            for (int y = static_cast<int>((100.5 - reach) * sy); y <= static_cast<int>((100.5 + reach) * sy); ++y)
                for (int x = static_cast<int>((cx - reach) * sx); x <= static_cast<int>((cx + reach) * sx); ++x)
                    region.Set(x, y, true);
    }
    return region;
}

RedeyeParams Params() {
    RedeyeParams p;
    p.threshold = 120;
    p.lightness = kLightnessKeeps;
    return p;
}

void BM_Memcpy(benchmark::State &state) {
    const Photo24 &photo = Original();
    std::vector<uint8_t> copy(photo.bgr.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), photo.bgr.data(), photo.bgr.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(photo.bgr.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_Redeye(benchmark::State &state) {
    const bool withRegion = state.range(0) != 0;
    Photo24 work = Original();
    EffectContext ctx;
    ctx.region = withRegion ? &EyeRegion() : nullptr;
    int changedRuns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.bgr.data(), Original().bgr.data(), work.bgr.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(RemoveRedeye(work.Page(), Params(), ctx));
        state.PauseTiming();
        changedRuns += work.bgr != Original().bgr ? 1 : 0;
        state.ResumeTiming();
    }
    if (changedRuns != static_cast<int>(state.iterations())) state.SkipWithError("a run found no red eye");
}
BENCHMARK(BM_Redeye)->ArgName("region")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RedeyePreview(benchmark::State &state) {
    Photo24 work = Original();
    Mask changed;
    EffectContext ctx;
    ctx.changed = &changed;
    RedeyeParams params = Params();
    constexpr unsigned kSteps = 32;
    unsigned step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.bgr.data(), Original().bgr.data(), work.bgr.size());
        params.threshold = Params().threshold + step++ % kSteps;
        state.ResumeTiming();
        benchmark::DoNotOptimize(RemoveRedeye(work.Page(), params, ctx));
    }
}
BENCHMARK(BM_RedeyePreview)->Unit(benchmark::kMillisecond);

void BM_RedeyeFirst(benchmark::State &state) {
    Photo24 work = Original();
    Mask changed;
    EffectContext ctx;
    ctx.changed = state.range(0) != 0 ? &changed : nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.bgr.data(), Original().bgr.data(), work.bgr.size());
        ReleaseRedeyeBuffers();
        state.ResumeTiming();
        benchmark::DoNotOptimize(RemoveRedeye(work.Page(), Params(), ctx));
    }
}
BENCHMARK(BM_RedeyeFirst)->ArgName("changed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    Original();  // load and convert before any timing
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

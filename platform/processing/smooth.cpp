// smooth.cpp - the public smoothing effect and the order of its passes.
//
// Eight passes, each on the result of the one before (see smooth.h): the
// favoured colour over rows up and down, then over columns left and right,
// then the other colour over columns and rows. The word kernel works in
// place on one copy of the page, rows and columns alike.
#include "smooth.h"

#include <new>
#include <utility>

#include "smooth_kernels.h"

namespace ks {
namespace smooth_detail {
namespace {

Mask CroppedRegion(const Mask &region, int w, int h) {
    Mask m(w, h);
    const std::size_t n = static_cast<std::size_t>((w + 7) / 8);
    for (int y = 0; y < h; ++y) std::memcpy(m.Row(y), region.Row(y), n);
    m.ClearPadBits();
    return m;
}

// Runs passes on a current image: in place for the word kernels,
// double-buffered for the reference.
class PassRunner {
public:
    PassRunner(BitImage image, Kernel kernel) : cur_(std::move(image)), kernel_(kernel) {}

    // One pass; false when `progress` said stop (the image is then part
    // smoothed and of no further use).
    bool Run(const PassSetup &setup, bool columns, const Mask *region, const PassProgress &progress) {
        switch (kernel_) {
            case Kernel::kReference:
                next_ = cur_;
                ReferencePass(cur_, columns, setup, region, next_);
                std::swap(cur_, next_);
                return true;
            case Kernel::kWord32:
                return RunWords<uint32_t>(setup, columns, region, LineScan::kWords, progress);
            case Kernel::kWord32Vector:
                return RunWords<uint32_t>(setup, columns, region, LineScan::kBlocks, progress);
            case Kernel::kWord64:
                return RunWords<uint64_t>(setup, columns, region, LineScan::kWords, progress);
            case Kernel::kWord64Vector:
                return RunWords<uint64_t>(setup, columns, region, LineScan::kBlocks, progress);
            case Kernel::kWord64Wide:
                return RunWords<uint64_t>(setup, columns, region, LineScan::kWideBlocks, progress);
        }
        return true;
    }
    BitImage &Image() { return cur_; }

private:
    template <typename Word>
    bool RunWords(const PassSetup &setup, bool columns, const Mask *region, LineScan scan,
                  const PassProgress &progress) {
        if (columns) return WordColumnPass<Word>(cur_, setup, region, boxes_, scan, progress);
        return WordRowPass<Word>(cur_, setup, region, boxes_, scan, progress);
    }

    BitImage cur_, next_;  // next_: second buffer of the reference
    std::vector<BoxLine> boxes_;
    Kernel kernel_;
};

}  // namespace

// The start tests on 128-bit blocks: measured 1.3 to 1.4 times as fast in
// the DLL's 32-bit code and 1.1 times in the 64-bit build
// (docs/performance/smooth.md). A build without SSE2 runs plain words.
// 256-bit blocks where this build and processor have them.
Kernel NativeKernel() {
    if (sizeof(void *) < 8) return Kernel::kWord32Vector;
    return WideBlocksAvailable() ? Kernel::kWord64Wide : Kernel::kWord64Vector;
}

bool SmoothImage(BitImage in, const Mask *region, int length, bool favorNicks, Kernel kernel,
                 const Progress &progress, BitImage &out) {
    const int w = in.Width(), h = in.Height();
    Mask cropped;
    const Mask *limit = region;
    if (region && (region->Width() != w || region->Height() != h)) {
        cropped = CroppedRegion(*region, w, h);
        limit = &cropped;
    }
    PassSetup setup;
    setup.length = length;
    setup.depth = length / 2 + 1;
    PassRunner runner(std::move(in), kernel);
    // Eight passes share the progress up to kPassesPercent; the commit
    // reports the rest.
    constexpr int kPasses = 8, kPassesPercent = 88;
    int done = 0;
    auto pass = [&](bool black, int outward, bool columns) {
        setup.black = black;
        setup.outward = outward;
        const int from = done * kPassesPercent / kPasses, to = (done + 1) * kPassesPercent / kPasses;
        ++done;
        const PassProgress inside(progress, from, to, h);  // both kinds of pass scan the rows
        return runner.Run(setup, columns, limit, inside) && progress.Report(to);
    };
    const bool first = !favorNicks;  // black first when bumps are favoured
    if (!pass(first, -1, false) || !pass(first, +1, false)) return false;
    if (!pass(first, -1, true) || !pass(first, +1, true)) return false;
    if (!pass(!first, -1, true) || !pass(!first, +1, true)) return false;
    if (!pass(!first, -1, false) || !pass(!first, +1, false)) return false;
    out = std::move(runner.Image());
    return true;
}

}  // namespace smooth_detail

int Smooth(const PageRecord &page, const SmoothParams &params, const EffectContext &ctx) {
    const int check = CheckEffectInput(page, ctx);
    if (check != kDone) return check;
    if (!kSmoothLimits.length.Contains(params.length)) return kBadParams;
    try {
        BitImage out;
        if (!smooth_detail::SmoothImage(BitImage::CopyOf(page.View()), ctx.region, params.length, (params.flags & kSmoothFavor) != 0,
                                        smooth_detail::NativeKernel(), ctx.progress, out))
            return kStopped;
        return CommitResultTakingBuffer(page.View(), std::move(out), ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
}

}  // namespace ks

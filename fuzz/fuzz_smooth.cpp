// fuzz_smooth.cpp - smoothing on hostile pages; the word kernels of both
// widths against the reference kernel.
#include "fuzz_case.h"
#include "smooth.h"

// Runs Smooth through CheckEffect with a reference of its own, which smooths the page with the
// reference kernel and commits that image. On the way the reference also compares the 32-bit word
// kernel with it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    using namespace ks;
    using namespace ks::fuzz;
    Reader in(data, size);
    Page page = Page::Decode(in);
    SmoothParams params;
    params.flags = in.U32();
    params.length = in.Param();
    auto reference = [&](const PageRecord &record, const EffectContext &ctx) {
        // Refuses a bad length before any kernel sees it. The cast gives both returns the type
        // int, which the lambda's deduced return type needs.
        if (!kSmoothLimits.length.Contains(params.length)) return static_cast<int>(kBadParams);
        const bool favor = (params.flags & kSmoothFavor) != 0;
        BitImage ref, word32;
        smooth_detail::SmoothImage(BitImage::CopyOf(record.View()), ctx.region, params.length, favor,
                                   smooth_detail::Kernel::kReference, Progress{}, ref);
        // Starts from a fresh copy of the page, which stays unmodified until CommitResult below.
        smooth_detail::SmoothImage(BitImage::CopyOf(record.View()), ctx.region, params.length, favor,
                                   smooth_detail::Kernel::kWord32, Progress{}, word32);
        KS_FUZZ_CHECK(ref == word32, "32-bit word kernel and reference differ");
        return CommitResult(record.View(), ref, ctx);
    };
    CheckEffect(
        in, page, Ink::kAny, [&](const PageRecord &r, const EffectContext &c) { return Smooth(r, params, c); },
        reference);
    return 0;
}

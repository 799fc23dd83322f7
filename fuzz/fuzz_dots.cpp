// fuzz_dots.cpp - dot removal on hostile pages and parameters (sizes,
// resolutions), fast paths against the scalar reference.
#include "dot_remove.h"
#include "fuzz_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    using namespace ks;
    using namespace ks::fuzz;
    Reader in(data, size);
    Page page = Page::Decode(in);
    DotRemoveParams params;
    params.flags = in.U32();
    params.minWidth = in.Param();
    params.minHeight = in.Param();
    params.maxWidth = in.Param();
    params.maxHeight = in.Param();
    CheckEffect(in, page, Ink::kRemovesOnly, [&](const PageRecord &r, const EffectContext &c) {
        // A valid page is also labelled without its runs and read again
        // (what large pages do): the same pixels must go.
        if (CheckEffectInput(r, c) != kDone) return DotRemove(r, params, c);
        BitImage twice = BitImage::CopyOf(r.View());
        EffectContext quiet;
        quiet.region = c.region;
        const int twiceResult = DotRemove(PageRecordOf(twice, r.xResolution), params, quiet, DotJudge::kTextAware, 0);
        const int result = DotRemove(r, params, c);
        if (result == kDone && (twiceResult != kDone || !(BitImage::CopyOf(r.View()) == twice))) __builtin_trap();
        return result;
    });
    return 0;
}

// fuzz_inverted.cpp - inverted text on hostile pages and parameters, fast
// paths against the scalar reference.
#include "fuzz_case.h"
#include "inverted_judge.h"
#include "inverted_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    using namespace ks;
    using namespace ks::fuzz;
    Reader in(data, size);
    Page page = Page::Decode(in);
    InvertedTextParams params;
    params.flags = in.U32();
    params.minWidth = in.Param();
    params.minHeight = in.Param();
    params.minBlackPercent = in.Param();
    params.maxBlackPercent = in.Byte() < 128 ? 100 : in.Param();
    // The reference judges the page afresh with the scalar kernels: the
    // effect would otherwise answer it from the areas it remembers of the
    // same page.
    CheckEffect(
        in, page, Ink::kAny, [&](const PageRecord &r, const EffectContext &c) { return InvertedText(r, params, c); },
        [&](const PageRecord &r, const EffectContext &c) {
            ForgetInvertedPage();
            SetUseWordKernels(false);
            const int result = InvertedText(r, params, c);
            SetUseWordKernels(true);
            return result;
        });
    return 0;
}

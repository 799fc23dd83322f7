// fuzz_inverted.cpp - inverted text on hostile pages and parameters, fast
// paths against the scalar reference.
#include "fuzz_case.h"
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
    CheckEffect(in, page, Ink::kAny,
                [&](const PageRecord &r, const EffectContext &c) { return InvertedText(r, params, c); });
    return 0;
}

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
    CheckEffect(in, page, Ink::kRemovesOnly,
                [&](const PageRecord &r, const EffectContext &c) { return DotRemove(r, params, c); });
    return 0;
}

// fuzz_borders.cpp - border removal on hostile pages and parameters, fast
// paths against the scalar reference.
#include "border_remove.h"
#include "fuzz_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    using namespace ks;
    using namespace ks::fuzz;
    Reader in(data, size);
    Page page = Page::Decode(in);
    BorderRemoveParams params;
    params.flags = in.U32();
    params.edges = in.Byte() < 200 ? in.Byte() % 16 : in.U32();
    params.borderPercent = in.Param();
    params.whiteNoiseLength = in.Param();
    params.variance = in.Param();
    CheckEffect(in, page, Ink::kRemovesOnly,
                [&](const PageRecord &r, const EffectContext &c) { return BorderRemove(r, params, c); });
    return 0;
}

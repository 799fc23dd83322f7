// fuzz_lines.cpp - line removal on hostile pages and parameters, fast
// paths against the scalar reference.
#include "fuzz_case.h"
#include "line_remove.h"

// Reads one set of line-removal parameters from the input in a fixed order, so the same bytes
// always replay the same case, and passes LineRemove to CheckEffect as an effect that may only
// take ink away.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    using namespace ks;
    using namespace ks::fuzz;
    Reader in(data, size);
    Page page = Page::Decode(in);
    LineRemoveParams params;
    params.flags = in.U32();
    params.minLineLength = in.Param();
    params.maxLineWidth = in.Param();
    params.wallHeight = in.Param();
    params.maxWallPercent = in.Param();
    params.gapLength = in.Param();
    params.variance = in.Param();
    // The remainder keeps removeType within 0..3; a byte of 7 gives 3.
    params.removeType = in.Byte() % 4;
    CheckEffect(in, page, Ink::kRemovesOnly,
                [&](const PageRecord &r, const EffectContext &c) { return LineRemove(r, params, c); });
    return 0;
}

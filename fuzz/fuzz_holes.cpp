// fuzz_holes.cpp - hole removal on hostile pages and parameters (sizes up
// to INT_MAX, any resolution), fast paths against the scalar reference;
// and the circle test's two counting kernels on any circle, huge or off the
// page.
#include <cmath>

#include "fuzz_case.h"
#include "hole_punch.h"

namespace {

double Coordinate(ks::fuzz::Reader &in, int size) {
    const uint8_t kind = in.Byte();
    if (kind < 200) return (static_cast<double>(in.U32() % (4u * static_cast<uint32_t>(size) + 1)) - size) / 2.0;
    static constexpr double kFar[] = {1e9, -1e9, 3e9, 1e15, -1e15, 2147483647.5, -2147483648.5};
    return kFar[kind % (sizeof kFar / sizeof kFar[0])];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    using namespace ks;
    using namespace ks::fuzz;
    Reader in(data, size);
    Page page = Page::Decode(in);

    // The ring counts: spans against pixel by pixel, to the last bit.
    const BitView view{page.Bits(), page.stride, page.width, page.height};
    const double cx = Coordinate(in, page.width), cy = Coordinate(in, page.height);
    const double r = std::fabs(Coordinate(in, std::max(page.width, page.height)));
    const double from = in.Byte() / 64.0, to = from + in.Byte() / 64.0;
    if (r < 4000) {  // the reference visits every pixel of the circle's box
        const double spans = hole_detail::RingBlackShare(view, cx, cy, r, from, to, true);
        const double pixels = hole_detail::RingBlackShare(view, cx, cy, r, from, to, false);
        KS_FUZZ_CHECK(spans == pixels, "ring share: spans and pixels differ");
    } else {
        const double spans = hole_detail::RingBlackShare(view, cx, cy, r, from, to, true);
        KS_FUZZ_CHECK(spans == -1.0 || (spans >= 0 && spans <= 1), "ring share out of range");
    }
    KS_FUZZ_CHECK(hole_detail::SectorOf(cx - page.width / 2.0, cy, true) ==
                      hole_detail::SectorOf(cx - page.width / 2.0, cy, false),
                  "sector: fast and atan2 differ");

    HolePunchParams params;
    params.flags = in.U32();
    params.minCount = in.Byte() < 200 ? in.Between(1, 11) : in.Param();
    params.maxCount = in.Byte() < 200 ? in.Between(1, 11) : in.Param();
    params.minWidth = in.Param();
    params.minHeight = in.Param();
    params.maxWidth = in.Param();
    params.maxHeight = in.Param();
    params.location = in.Byte() < 200 ? static_cast<unsigned>(in.Between(0, 5)) : in.U32();
    CheckEffect(in, page, Ink::kRemovesOnly,
                [&](const PageRecord &rec, const EffectContext &c) { return HolePunchRemove(rec, params, c); });
    return 0;
}

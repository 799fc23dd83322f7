// fuzz_page_checks.cpp - the checks and steps every effect shares, against
// plain models of them: CheckPage on any record (128-bit arithmetic decides
// what must be taken), the region rule, the commit of a result and of
// erased runs (pixel by pixel: only inside the region, changed mask exact,
// row tails kept), the stage percentages and the progress guard.
#include <climits>

#include "fuzz_case.h"
#include "runs.h"

namespace {

using namespace ks;
using namespace ks::fuzz;

// The order of the tests matters as much as the tests: a record with several faults must get the
// code of the first one, so a compressed page without bits is kCompressed, not kNoBitmap.
int ModelCheckPage(const PageRecord &p) {
    if ((p.flags & kBitmapAllocated) == 0) return kNoBitmap;
    if (p.flags & kBitmapCompressed) return kCompressed;
    if (p.bits == nullptr || p.width < 1 || p.height < 1) return kNoBitmap;
    if (p.width > kMaxPageSide || p.height > kMaxPageSide) return kNoBitmap;
    if (p.bitsPerPixel != 1) return kBadParams;
    // Rounds up to whole bytes: a width of 9 gives (9 + 7) / 8 = 2.
    const __int128 rowBytes = (static_cast<__int128>(p.width) + 7) / 8;
    if (static_cast<__int128>(p.stride) < rowBytes) return kNoBitmap;
    // The last row needs only its pixel bytes, not a full stride, hence height - 1 strides plus
    // one row.
    if (static_cast<__int128>(p.height - 1) * p.stride + rowBytes > static_cast<__int128>(PTRDIFF_MAX)) return kNoBitmap;
    return kDone;
}

void CheckRecords(Reader &in) {
    // Gives the record a non-null address and nothing more. The sizes claimed go far beyond one
    // byte, so this works only while CheckPage reads no pixels.
    static uint8_t byte;
    PageRecord p;
    p.bits = in.Byte() < 16 ? nullptr : &byte;
    p.width = in.Param();
    p.height = in.Param();
    const uint8_t kind = in.Byte();
    // The first choice stays within two bytes of the shortest stride that holds a row, where the
    // answer flips; the others reach far-off and very large values.
    p.stride = kind < 64 ? static_cast<std::ptrdiff_t>((static_cast<int64_t>(p.width) + 7) / 8) + in.Between(-2, 2)
               : kind < 128 ? static_cast<std::ptrdiff_t>(in.Param())
                            : static_cast<std::ptrdiff_t>(static_cast<int64_t>(in.U32()) << (in.Byte() % 33));
    p.bitsPerPixel = in.Byte() < 200 ? 1 : in.Param();
    p.flags = in.Byte() < 200 ? kBitmapAllocated : in.U32();
    KS_FUZZ_CHECK(CheckPage(p) == ModelCheckPage(p), "CheckPage disagrees with the model", CheckPage(p), ModelCheckPage(p));
}

// Commits either a random image or a list of random runs to a random page, then works out from a
// copy taken beforehand what each pixel, mask bit and spare byte must be.
void CheckCommit(Reader &in) {
    Page page = Page::Decode(in);
    Mask region;
    const bool hasRegion = DecodeRegion(in, page, region);
    const bool fits = !hasRegion || (region.Width() == page.width && region.Height() == page.height);
    BitImage result(page.width, page.height);
    uint64_t state = in.U32();
    for (int y = 0; y < page.height; ++y)
        for (std::size_t i = 0; i < page.RowBytes(); ++i) result.Row(y)[i] = static_cast<uint8_t>(SplitMix(state));
    // The random fill also set bits past the width in each row's last byte.
    result.ClearPadBits();
    std::vector<Run> runs;
    const int runCount = in.Byte() % 32;
    for (int k = 0; k < runCount; ++k) {
        const int y = in.Between(0, page.height - 1), x0 = in.Between(0, page.width - 1);
        // Both ends of a run are inclusive and x1 is drawn from x0 upwards, so a run has at least
        // one pixel. Runs come in no order and may overlap.
        runs.push_back(Run{y, x0, in.Between(x0, page.width - 1)});
    }
    // Must be copied before the commit, which writes into page.memory through the view.
    const std::vector<uint8_t> before = page.memory;
    const bool erase = in.Byte() & 1;
    Mask changed;
    EffectContext ctx;
    ctx.region = hasRegion ? &region : nullptr;
    ctx.changed = &changed;
    const BitView view{page.Bits(), page.stride, page.width, page.height};
    // A region of the wrong size ends the case here, since the model below reads the region at
    // page coordinates. Only CommitResult is asked to refuse it; CommitErasedRuns is not called.
    if (!fits) {
        KS_FUZZ_CHECK(!RegionFitsPage(ctx, page.width, page.height), "a region of another size fits");
        if (!erase) KS_FUZZ_CHECK(CommitResult(view, result, ctx) == kBadParams, "commit took a region of another size");
        return;
    }
    const int code = erase ? CommitErasedRuns(view, runs, ctx) : CommitResult(view, result, ctx);
    KS_FUZZ_CHECK(code == kDone, "commit failed", code);
    // The model: pixel by pixel.
    auto bit = [](const uint8_t *row, int x) { return (row[x / 8] >> (7 - x % 8)) & 1; };
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) + static_cast<std::size_t>(x); };
    std::vector<uint8_t> cleared;
    if (erase) {
        // at(0, height) equals width * height, one entry per pixel. Marking pixels in a map makes
        // overlapping runs count once.
        cleared.assign(at(0, page.height), 0);
        for (const Run &r : runs)
            for (int x = r.x0; x <= r.x1; ++x) cleared[at(x, r.y)] = 1;
    }
    for (int y = 0; y < page.height; ++y) {
        const uint8_t *was = page.RowIn(before, y);
        const uint8_t *now = page.Row(y);
        for (int x = 0; x < page.width; ++x) {
            const bool inside = !hasRegion || region.Get(x, y);
            const bool target = erase ? (cleared[at(x, y)] ? false : bit(was, x))
                                      : static_cast<bool>(bit(result.Row(y), x));
            const bool want = inside ? target : static_cast<bool>(bit(was, x));
            KS_FUZZ_CHECK(static_cast<bool>(bit(now, x)) == want, "committed pixel wrong", x, y);
            // Changed means a different value, not merely a touched pixel: erasing a pixel that
            // was already 0 must leave its mask bit clear.
            KS_FUZZ_CHECK(changed.Get(x, y) == (want != static_cast<bool>(bit(was, x))), "changed mask wrong", x, y);
        }
        for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(page.RowBytes()); i < page.stride; ++i)
            KS_FUZZ_CHECK(now[i] == was[i], "row tail written", y);
        // With a width of 10 the second byte holds two pixels and six pad bits; the page's own pad
        // bits must survive, whatever the result held there.
        if (page.width & 7)
            KS_FUZZ_CHECK(((now[page.RowBytes() - 1] ^ was[page.RowBytes() - 1]) & ~page.LastMask()) == 0, "pad bits written");
    }
}

void CheckProgress(Reader &in) {
    const int from = in.Param(), to = in.Param();
    // A 32-bit value shifted by at most 31 stays below 2^63, so total is never negative and total
    // + 1 cannot overflow.
    const int64_t total = static_cast<int64_t>(in.U32()) << (in.Byte() % 32);
    const int64_t a = total > 0 ? static_cast<int64_t>(in.U32()) % (total + 1) : 0;
    const int64_t b = total > 0 ? static_cast<int64_t>(in.U32()) % (total + 1) : 0;
    // Only stages lying within 0..100 are tested; the difference is taken in 64 bits because from
    // and to can be any int.
    if (static_cast<int64_t>(to) - from <= 100 && from <= to && from >= 0 && to <= 100) {
        // The smaller amount of work goes first, so pa <= pb states that progress does not fall as
        // work advances.
        const int pa = StagePercent(from, to, std::min(a, b), total), pb = StagePercent(from, to, std::max(a, b), total);
        KS_FUZZ_CHECK(pa >= from && pb <= to && pa <= pb, "stage percent outside its stage or going back", pa, pb);
    }
    Progress progress;
    int last = 0;
    // Without captures the lambda converts to a plain function pointer, so the last value seen
    // travels through user.
    progress.fn = [](int percent, void *user) {
        int &seen = *static_cast<int *>(user);
        KS_FUZZ_CHECK(percent >= 0 && percent <= 100 && percent >= seen, "progress guard let a value through", percent, seen);
        seen = percent;
        return 1;
    };
    progress.user = &last;
    const int calls = in.Byte() % 16;
    for (int i = 0; i < calls; ++i) progress.Report(in.Param());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Reader in(data, size);
    switch (in.Byte() % 3) {
        case 0: CheckRecords(in); break;
        case 1: CheckCommit(in); break;
        default: CheckProgress(in); break;
    }
    return 0;
}

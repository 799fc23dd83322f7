// memory_bound_test.cpp - the memory bounds of docs/reliability.md, held
// with counted allocations (tools/memory/counted_memory.h, included here
// and nowhere else in this program) on the worst pages, with the changed
// mask asked for as the preview asks for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/memory/counted_memory.h"
#include "tools/memory/worst_pages.h"
#include "working_buffers.h"

namespace ks::test {
namespace {

constexpr int kWidth = 2000, kHeight = 3000;

int64_t PageBytes(const BitImage &page) { return static_cast<int64_t>(page.Stride()) * page.Height(); }

int64_t RunsOf(const BitImage &page) {
    int64_t runs = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) runs += page.Get(x, y) && (x == 0 || !page.Get(x - 1, y)) ? 1 : 0;
    return runs;
}

// Peak memory of one call beyond the page, starting without kept buffers.
template <typename Call>
int64_t PeakOf(Call &&call) {
    ReleaseWorkingBuffers();
    return memory::PeakBeyondNow(call);
}

// Rows of teeth one pixel wide on a solid row under a white one: a box for
// every other pixel of every third row, the most boxes smoothing finds.
BitImage CombPage(int w, int h) {
    BitImage page(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) page.Set(x, y, (y % 3 == 1 && x % 2 == 0) || y % 3 == 2);
    return page;
}

// Smoothing: the working copy (which becomes the changed mask) and the box
// lines (12 bytes) of one band of lines: at most depth boxes for every
// other pixel of a line, over 256 + length + 8 lines.
TEST(MemoryBounds, SmoothingKeepsTheCopyAndOneBandOfBoxes) {
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes", "comb"}) {
        BitImage page = name == "comb" ? CombPage(kWidth, 2 * kHeight) : worst::MakePage(name, kWidth, kHeight);
        for (int length : {2, 8}) {
            const int depth = length / 2 + 1;
            const int64_t band = int64_t{12} * depth * (kWidth / 2 + 1) * (256 + length + 8);
            Mask changed;
            EffectContext ctx;
            ctx.changed = &changed;
            SmoothParams p;
            p.length = length;
            int result = 0;
            const int64_t peak = PeakOf([&] { result = Smooth(PageRecordOf(page), p, ctx); });
            EXPECT_EQ(result, kDone) << name;
            EXPECT_LE(peak, PageBytes(page) + band) << name << " length " << length;
        }
    }
}

// Border removal at its most costly settings (all edges, the whole page may
// be band, the longest noise and variance): the changed mask and a few tens
// of bytes for each line of each edge. On every worst page the band's runs
// fit inside that share (measured: at most 0.11 MB above the mask on a
// 2000 x 3000 page), so the bound holds no term that grows with content.
TEST(MemoryBounds, BorderRemovalKeepsTheMaskAndItsLines) {
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes"}) {
        BitImage page = worst::MakePage(name, kWidth, kHeight);
        constexpr int64_t kBytesPerEdgeLine = 64;
        const int64_t bound = PageBytes(page) + kBytesPerEdgeLine * 2 * (kWidth + kHeight);
        Mask changed;
        EffectContext ctx;
        ctx.changed = &changed;
        BorderRemoveParams b;
        b.flags = kBorderUseVariance;
        b.borderPercent = 100;
        b.whiteNoiseLength = 10;
        b.variance = 10;
        int result = 0;
        const int64_t peak = PeakOf([&] { result = BorderRemove(PageRecordOf(page), b, ctx); });
        EXPECT_EQ(result, kDone) << name;
        EXPECT_LE(peak, bound) << name;
    }
}

// Hole removal with the greatest size of the page (everything labelled and
// searched): the labelling and the search, at most 100 bytes per run, one
// byte per pixel of the largest cluster tested and its outline, at most 8
// points of 16 bytes per pixel of its box's sides (32 with the growth of
// the list).
TEST(MemoryBounds, HoleRemovalStaysWithinItsRunsAndOneCrop) {
    for (const std::string name : {"checker", "slits", "stripes", "noise20"}) {
        BitImage page = worst::MakePage(name, kWidth, kHeight);
        const int64_t outline = int64_t{32} * 8 * (kWidth + kHeight);
        const int64_t bound = PageBytes(page) + 100 * RunsOf(page) + int64_t{kWidth} * kHeight + outline;
        Mask changed;
        EffectContext ctx;
        ctx.changed = &changed;
        HolePunchParams h;
        h.flags = kHoleCustomSize;
        h.minWidth = h.minHeight = 1;
        h.maxWidth = h.maxHeight = kSizeLimitPixels;
        int result = 0;
        const int64_t peak = PeakOf([&] { result = HolePunchRemove(PageRecordOf(page), h, ctx); });
        EXPECT_EQ(result, kDone) << name;
        EXPECT_LE(peak, bound) << name;
    }
}

// Red-eye without a region and with one over the whole photo, threshold 0:
// four masks of a bit per pixel (red pixels, pupils, their soft edges, the
// changed mask) and the labelling of the red pixels, at most 100 bytes per
// run.
TEST(MemoryBounds, RedeyeKeepsFourMasksAndTheLabellingOfItsRedPixels) {
    for (const std::string name : {"checker", "noise20", "stripes"}) {
        const BitImage page = worst::MakePage(name, kWidth, kHeight);
        std::ptrdiff_t stride = 0;
        std::vector<uint8_t> photo = worst::PhotoOf(page, stride);
        const int64_t bound = 4 * PageBytes(page) + 100 * RunsOf(page);
        for (const worst::Setting &s : worst::Settings()) {
            if (!s.runPhoto) continue;
            Mask changed;
            EffectContext ctx;
            ctx.changed = &changed;
            int result = 0;
            const int64_t peak =
                PeakOf([&] { result = s.runPhoto(ColorPageOf(photo.data(), stride, kWidth, kHeight, 24), ctx); });
            EXPECT_EQ(result, kDone) << name << ", " << s.setting;
            // The whole-photo region of the setting is the caller's, made inside the call.
            EXPECT_LE(peak, bound + PageBytes(page)) << name << ", " << s.setting;
        }
    }
}

}  // namespace
}  // namespace ks::test

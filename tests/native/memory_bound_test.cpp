// memory_bound_test.cpp - the memory bounds of docs/reliability.md, held
// with counted allocations (tools/memory/counted_memory.h, included here
// and nowhere else in this program) on the worst pages, with the changed
// mask asked for as the preview asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tools/memory/counted_memory.h"
#include "tools/memory/worst_pages.h"
#include "hole_census.h"
#include "inverted_judge.h"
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

// Runs of black pixels down the columns.
int64_t ColumnRunsOf(const BitImage &page) {
    int64_t runs = 0;
    for (int x = 0; x < page.Width(); ++x)
        for (int y = 0; y < page.Height(); ++y) runs += page.Get(x, y) && (y == 0 || !page.Get(x, y - 1)) ? 1 : 0;
    return runs;
}

// Shown when a bound fails, and to see the margin a bound leaves.
std::string Measured(int64_t peak, int64_t bound) {
    return "peak " + std::to_string(peak) + " B, bound " + std::to_string(bound) + " B";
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

// Dot removal (docs/reliability.md, "Dot removal: memory bound"): the mask,
// the runs kept when they take at most 2 MB, 36 bytes per provisional
// label, 10 per component, 4 per candidate, 16 per candidate judged by its
// surroundings, 12 per run that goes, the window of rows (12 bytes for each
// run it holds: at most w / 2 + 1 runs a row over the tallest candidate and
// twice the guard's reach) and the two grids of 8 MB. Labels, components
// and candidates are at most the runs here, runs that go too; below 2^21
// runs the label arrays grow by halves (2.5 times while one is copied,
// run_labels.h). On the worst pages that is every pixel a component
// (4-connected checkerboard) down to one component (slits, 8-connected).
TEST(MemoryBounds, DotRemovalStaysWithinItsLabelsAndOneWindowOfRows) {
    constexpr int64_t kKeptRunsLimit = int64_t{2} << 20, kGrids = 2 * (int64_t{8} << 20);
    constexpr int64_t kLabelGrowthRunsAbove = int64_t{1} << 21;
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes"}) {
        BitImage page = worst::MakePage(name, kWidth, kHeight);
        const int64_t runs = RunsOf(page);
        for (unsigned flags : {0u, kDotUseSize | kDotUseDiagonals}) {
            DotRemoveParams d;
            d.flags = flags;
            if (flags & kDotUseSize) d.maxWidth = d.maxHeight = 5;
            const DotRule rule = ResolveDotRule(d, PageRecordOf(page).xResolution);
            const int64_t windowRows = std::max(rule.maxHeight, rule.maxWidth) + 2 * int64_t{rule.guard} + 1;
            const int64_t window = 12 * windowRows * (kWidth / 2 + 1);
            const int64_t labels = runs > kLabelGrowthRunsAbove ? 36 * runs : 36 * runs * 5 / 2;
            const int64_t perRun = 10 + 4 + 16 + 12;  // components, candidates, judged, runs that go
            const int64_t bound =
                PageBytes(page) + std::min(12 * runs, kKeptRunsLimit) + labels + perRun * runs + window + kGrids;
            Mask changed;
            EffectContext ctx;
            ctx.changed = &changed;
            int result = 0;
            const int64_t peak = PeakOf([&] { result = DotRemove(PageRecordOf(page), d, ctx); });
            EXPECT_EQ(result, kDone) << name;
            EXPECT_LE(peak, bound) << name << " flags " << flags << ": " << Measured(peak, bound);
        }
    }
}

// Line removal (docs/reliability.md, "Line and border removal: memory
// bound"): the copy that becomes the mask, 12 bytes per cross-section S
// (the column runs for horizontal lines, the row runs for vertical ones,
// and each one's owner), 16 per wall a chain crosses in a journal that
// grows by doubling (so 48 while it is copied), 9 per chain, and the
// grouped cross-sections of the lines (16 bytes for each of their sections
// and walls, at most 64 MB). A chain starts at a cross-section and goes on
// past a wall only onto the next one, so chains and walls crossed are each
// at most S.
TEST(MemoryBounds, LineRemovalStaysWithinItsCrossSections) {
    constexpr int64_t kGroupedLimit = int64_t{64} << 20;
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes"}) {
        BitImage page = worst::MakePage(name, kWidth, kHeight);
        const int64_t rowRuns = RunsOf(page), columnRuns = ColumnRunsOf(page);
        for (const worst::Setting &s : worst::Settings()) {
            if (s.effect != "lines") continue;
            const int64_t sections = s.setting == "horizontal" ? columnRuns : rowRuns;
            const int64_t walls = sections, chains = sections;
            const int64_t bound = PageBytes(page) + 12 * sections + 48 * walls + 9 * chains +
                                  std::min(16 * (sections + walls), kGroupedLimit);
            Mask changed;
            EffectContext ctx;
            ctx.changed = &changed;
            int result = 0;
            const int64_t peak = PeakOf([&] { result = s.run(PageRecordOf(page), ctx); });
            EXPECT_EQ(result, kDone) << name;
            EXPECT_LE(peak, bound) << name << ", " << s.setting << ": " << Measured(peak, bound);
        }
    }
}

// Inverted text (docs/reliability.md, "Memory bounds"): the flips (which
// become the mask), the labelling of the page (its runs kept, 12 bytes
// each, only while they take at most 32 MB; 36 per provisional label), 5
// bytes per component for the judge's marks, two rows of white spans for
// each component the census follows (at most 600 bytes per column), and
// for the components judged in full their runs (8 bytes each and 4 per
// row), what is remembered of their areas of text (12 bytes per span
// flipped, at most two per run and row, and their runs once more) and the
// arrays of the largest, as InvertedJudgeBytes bounds them from the white
// regions of its box, counted here by the census itself.
struct JudgedInFull {
    int64_t runsAndRows = 0;    // of all the components judged in full
    int64_t remembered = 0;     // the most their areas of text can keep
    int64_t largestArrays = 0;  // InvertedJudgeBytes of the largest
};

JudgedInFull JudgedInFullOn(const BitImage &page, const InvertedRule &rule) {
    const ComponentSet set = FindComponents(page.View(), Connectivity::kEight);
    auto letterSized = [&](int w, int h) {
        return h >= rule.minLetterHeight && h <= rule.maxLetterHeight && int64_t{w} <= int64_t{kMaxLetterAspect} * h;
    };
    HoleCensus census(letterSized);
    JudgedInFull judged;
    for (std::size_t i = 0; i < set.Size(); ++i) {
        const Component &c = set.components[i];
        if (c.Width() < 3 || c.Height() < rule.minLetterHeight + 2) continue;
        const uint32_t slot = census.Open(c.left, c.top, c.right, c.bottom);
        HoleCensus::Counts counts;
        auto keep = [&](uint32_t, const HoleCensus::Counts &so, bool) {
            counts = so;
            return false;
        };
        const Run *runs = set.RunsOf(i);
        for (uint32_t r = 0; r < c.runCount; ++r) {
            census.AddRun(slot, runs[r].y, runs[r].x0, runs[r].x1);
            if (r + 1 == c.runCount || runs[r + 1].y != runs[r].y) census.EndRow(runs[r].y, keep);
        }
        const uint64_t arrays = InvertedJudgeBytes(c, counts.regions, counts.letterRegions);
        if (counts.letterHoles < 2 || arrays > kMostJudgedBytes) continue;
        judged.runsAndRows += 8 * int64_t{c.runCount} + 4 * (c.Height() + 1);
        judged.remembered += 36 * int64_t{c.runCount} + 24 * (c.Height() + 1);
        judged.largestArrays = std::max(judged.largestArrays, static_cast<int64_t>(arrays));
    }
    return judged;
}

TEST(MemoryBounds, InvertedTextStaysWithinItsLabelsAndOneArea) {
    constexpr int64_t kLabelGrowthRunsAbove = int64_t{1} << 21, kKeptRunBytes = int64_t{32} << 20;
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes"}) {
        BitImage page = worst::MakePage(name, kWidth, kHeight);
        const int64_t runs = RunsOf(page);
        const int64_t kept = 12 * runs <= kKeptRunBytes ? 12 * runs : 0;
        const int64_t labels = runs > kLabelGrowthRunsAbove ? 36 * runs : 36 * runs * 5 / 2;
        const JudgedInFull judged = JudgedInFullOn(page, ResolveInvertedRule(InvertedTextParams{}, kFallbackDpi));
        const int64_t bound = PageBytes(page) + kept + labels + 5 * runs + 600 * (int64_t{kWidth} + 2) +
                              judged.runsAndRows + judged.remembered + judged.largestArrays;
        Mask changed;
        EffectContext ctx;
        ctx.changed = &changed;
        int result = 0;
        const int64_t peak = PeakOf([&] { result = InvertedText(PageRecordOf(page), InvertedTextParams{}, ctx); });
        EXPECT_EQ(result, kDone) << name;
        EXPECT_LE(peak, bound) << name << ": " << Measured(peak, bound);
    }
}

// The goal itself on the worst pages of a 600-dpi A3 page: at most 256 MB
// beyond the page, whatever the page holds.
TEST(MemoryBounds, InvertedTextKeepsA3WorstPagesWithin256MB) {
    constexpr int kA3Width = 7016, kA3Height = 9921, kDpi = 600;
    constexpr int64_t kGoal = int64_t{256} << 20;
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes"}) {
        BitImage page = worst::MakePage(name, kA3Width, kA3Height);
        Mask changed;
        EffectContext ctx;
        ctx.changed = &changed;
        int result = 0;
        const int64_t peak =
            PeakOf([&] { result = InvertedText(PageRecordOf(page, kDpi), InvertedTextParams{}, ctx); });
        EXPECT_EQ(result, kDone) << name;
        EXPECT_LE(peak, kGoal) << name << ": " << Measured(peak, kGoal);
    }
}

}  // namespace
}  // namespace ks::test

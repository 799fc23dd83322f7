// memory_bound_test.cpp - the memory bounds of docs/reliability.md, held
// with counted allocations (tools/memory/counted_memory.h, included here
// and nowhere else in this program) on the worst pages, with the changed
// mask asked for as the preview asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "closing_labels.h"
#include "components.h"
#include "mark_roles.h"
#include "pages.h"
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

int64_t PixelsOf(const BitImage &page) {
    int64_t pixels = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) pixels += page.Get(x, y) ? 1 : 0;
    return pixels;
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

// The labelling that hands components over as they close
// (closing_labels.h): 240 bytes per run a row may hold and 5 per row,
// whatever the page holds; with tags, 4 bytes per label more, in blocks of
// 256 KB (labels are at most the runs).
TEST(MemoryBounds, ClosingLabelsKeepTwoRowsAndFourBytesPerLabelForTags) {
    struct Count : ClosedComponentSink {
        int64_t closed = 0;
        void Closed(const ClosedComponent *, uint32_t count, int) override { closed += count; }
    };
    constexpr int64_t kBlock = int64_t{256} << 10;
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes"}) {
        const BitImage page = worst::MakePage(name, kWidth, kHeight);
        const int64_t live = 240 * (kWidth / 2 + 2) + 5 * (kHeight + 1);
        for (bool tags : {false, true}) {
            Count sink;
            bool done = false;
            const int64_t peak = memory::PeakBeyondNow([&] {
                ClosingLabels labels;
                done = labels.Label(page.View(), Connectivity::kFour, sink, tags);
            });
            EXPECT_TRUE(done);
            const int64_t bound = live + (tags ? 4 * RunsOf(page) + kBlock : 0);
            EXPECT_LE(peak, bound) << name << (tags ? " with tags: " : ": ") << Measured(peak, bound);
        }
    }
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

// Hole removal with the greatest size of the page (every component may be a
// piece of a hole, the bands are the page, and on these pages the whole
// page is one cluster tested): the changed mask, the labelling as
// components close (two rows of state), 120 bytes for each component kept
// as a piece (its record, the sort and the search; measured: at most 98 on
// A3 at 600 dpi; pieces are the components of at least 4 pixels here), and
// the circle test of the largest cluster: its crop (a byte per pixel of its
// box), its box labelled again with its frame (a bit per pixel, 4 bytes per
// label with tags, at most the runs, in blocks of 256 KB) and its outline (at
// most 8 points of 16 bytes per pixel of its box's sides, 32 with the
// growth of the list).
TEST(MemoryBounds, HoleRemovalKeepsItsPiecesAndOneCrop) {
    constexpr int64_t kTagBlock = int64_t{256} << 10, kBytesPerPiece = 120, kLeastPiecePixels = 4;
    for (const std::string name : {"checker", "slits", "stripes", "noise20", "noise50"}) {
        BitImage page = worst::MakePage(name, kWidth, kHeight);
        int64_t pieces = 0;
        for (const Component &c : FindComponents(page.View(), Connectivity::kEight).components)
            pieces += c.pixels >= kLeastPiecePixels;
        const int64_t live = 240 * (kWidth / 2 + 2) + 5 * (kHeight + 1);
        const int64_t crop = int64_t{kWidth + 2} * (kHeight + 2) + PageBytes(page) + 4 * RunsOf(page) + kTagBlock;
        const int64_t outline = int64_t{32} * 8 * (kWidth + kHeight);
        const int64_t bound = PageBytes(page) + live + kBytesPerPiece * pieces + crop + outline;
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
        EXPECT_LE(peak, bound) << name << ": " << Measured(peak, bound);
    }
}

// Red-eye without a region and with one over the whole photo, threshold 0:
// four masks of a bit per pixel (red pixels, pupils, their soft edges, the
// changed mask), the labelling of the red pixels as they close with a tag
// of 4 bytes per label (at most the runs, in blocks of 256 KB), about 110
// bytes for each blob of pupil size kept (its box, what the walks over its
// runs gather, the growth of the list), and the old bytes of the pixels
// written, kept until the write pass ends so that a stop can put them back
// (3 a pixel, whole rows where at least half changed: at most twice that,
// and never more than the photo). Nothing else grows with the red pixels.
TEST(MemoryBounds, RedeyeKeepsFourMasksTheBlobsOfPupilSizeAndWhatItWrote) {
    constexpr int64_t kTagBlock = int64_t{256} << 10, kBytesPerBlob = 110;
    const int largestSide =
        std::max(PupilRule::kMinLargestSide, std::min(kWidth, kHeight) / PupilRule::kLargestSideDivisor);
    const int closeUpSide = std::max(largestSide, std::min(kWidth, kHeight) / PupilRule::kCloseUpDivisor);
    for (const std::string name : {"checker", "noise20", "noise50", "slits", "stripes"}) {
        const BitImage page = worst::MakePage(name, kWidth, kHeight);
        int64_t pupilSized = 0;
        for (const Component &c : FindComponents(page.View(), Connectivity::kEight).components) {
            const int longer = std::max(c.Width(), c.Height()), shorter = std::min(c.Width(), c.Height());
            pupilSized += c.pixels >= PupilRule::kMinPixels && longer <= closeUpSide &&
                          PupilRule::kAspectShort * longer <= PupilRule::kAspectLong * shorter;
        }
        std::ptrdiff_t stride = 0;
        std::vector<uint8_t> photo = worst::PhotoOf(page, stride);
        const int64_t labelling = 240 * (kWidth / 2 + 2) + 5 * (kHeight + 1) + 4 * RunsOf(page) + kTagBlock;
        const int64_t bound = 4 * PageBytes(page) + labelling + kBytesPerBlob * pupilSized;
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
            const int64_t kept = std::min<int64_t>(2 * 3 * PixelsOf(changed), static_cast<int64_t>(photo.size()));
            const int64_t all = bound + PageBytes(page) + kept;
            EXPECT_LE(peak, all) << name << ", " << s.setting << ": " << Measured(peak, all);
        }
    }
}

// The components dot removal keeps (dot_components.h), at most: those
// outside the rule's range and the candidates of the range outside crowds
// (whose crowds are told by all candidates of the range, as the roles tell
// them), besides the 2 MB of components kept whatever they are.
int64_t DotKeptAtMost(const BitImage &page, Connectivity conn, const DotRule &rule) {
    const ComponentSet set = FindComponents(page.View(), conn);
    const int cols = MarkRoles::CrowdColumns(page.Width()), cell = MarkRoles::CrowdCellPixels();
    const int rows = (page.Height() + cell - 1) / cell;
    auto inRange = [&](const Component &c) {
        return c.Width() >= rule.minWidth && c.Width() <= rule.maxWidth && c.Height() >= rule.minHeight &&
               c.Height() <= rule.maxHeight;
    };
    // Counts saturate at the crowd's size, as the roles count.
    std::vector<uint8_t> perCell(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    for (const Component &c : set.components) {
        uint8_t &n = perCell[MarkRoles::CrowdCellOf(c, cols)];
        if (inRange(c) && n < MarkRoles::CrowdCount()) ++n;
    }
    int64_t kept = static_cast<int64_t>(kDotKeepEveryBudget / 40);
    for (const Component &c : set.components) {
        if (!inRange(c)) {
            ++kept;
            continue;
        }
        const std::size_t at = MarkRoles::CrowdCellOf(c, cols);
        const int r = static_cast<int>(at / static_cast<std::size_t>(cols));
        const int k = static_cast<int>(at % static_cast<std::size_t>(cols));
        int sum = 0;
        for (int y = std::max(0, r - 1); y <= std::min(rows - 1, r + 1); ++y)
            for (int x = std::max(0, k - 1); x <= std::min(cols - 1, k + 1); ++x)
                sum += perCell[static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(x)];
        if (sum < MarkRoles::CrowdCount()) ++kept;
    }
    return kept;
}

// Dot removal (docs/reliability.md, "Dot removal: memory bound"): the
// larger of the judging and the commit. The judging: 4 bytes per label
// (at most the runs), the labelling's two rows (240 bytes per run a row
// may hold, 5 per row), 112 per component kept (40 while labelled, 32 as
// numbered, 40 for the text model, the roles and the verdicts), the
// candidates waiting for their crowds (40 bytes each, at most every run
// of 2 cells of rows and half the tallest candidate), the window of rows
// (12 bytes for each run it holds: at most w / 2 + 1 runs a row over the
// tallest candidate and twice the guard's reach), the two grids of 8 MB,
// the runs kept on a page of few (at most 2 MB) and the runs that go
// (12 bytes each, or a copy of the page once they would take more). The
// commit: the mask and those runs, at most twice the page.
TEST(MemoryBounds, DotRemovalStaysWithinItsTagsAndTheComponentsItKeeps) {
    constexpr int64_t kGrids = 2 * (int64_t{8} << 20);
    const int64_t rowRuns = kWidth / 2 + 2;
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes"}) {
        BitImage page = worst::MakePage(name, kWidth, kHeight);
        const int64_t runs = RunsOf(page);
        for (unsigned flags : {0u, kDotUseSize | kDotUseDiagonals}) {
            DotRemoveParams d;
            d.flags = flags;
            if (flags & kDotUseSize) d.maxWidth = d.maxHeight = 5;
            const DotRule rule = ResolveDotRule(d, PageRecordOf(page).xResolution);
            const Connectivity conn = (flags & kDotUseDiagonals) ? Connectivity::kEight : Connectivity::kFour;
            const int64_t windowRows = std::max(rule.maxHeight, rule.maxWidth) + 2 * int64_t{rule.guard} + 1;
            const int64_t window = 12 * windowRows * (rowRuns - 1);
            const int64_t waiting = 40 * rowRuns * (2 * MarkRoles::CrowdCellPixels() + rule.maxHeight / 2 + 1);
            const int64_t judging = 4 * runs + 240 * rowRuns + 5 * (kHeight + 1) +
                                    112 * DotKeptAtMost(page, conn, rule) + waiting + window + kGrids +
                                    int64_t{kDotKeepEveryBudget} + PageBytes(page);
            const int64_t bound = std::max(judging, 2 * PageBytes(page));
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
// bound"): the copy that becomes the mask, the runs of one strip of
// columns (horizontal lines: 8 bytes a run, at most a sixteenth of the
// page's bytes or the h / 2 + 1 runs of each of a word's 64 columns) or of
// one row (vertical lines: w / 2 + 1 runs), and 12 bytes per cross-section
// S of the page (its column runs for horizontal lines, its row runs for
// vertical ones) for the open chains and the cross-sections they hold,
// packed, with the line whose pixels are chosen. Held at the
// worst-case settings and with every setting at its largest (every chain
// open to the page's end, with and without variance).
TEST(MemoryBounds, LineRemovalStaysWithinItsCrossSections) {
    constexpr int64_t kWordColumns = 64, kStripShareOfPage = 16, kRunBytes = 8, kBytesPerSection = 12;
    auto largest = [](unsigned type, int variance) {
        return [type, variance](const PageRecord &p, const EffectContext &c) {
            LineRemoveParams l;
            l.removeType = type;
            l.minLineLength = 10;
            l.maxLineWidth = kLineMaxWidthLimit;
            l.wallHeight = l.gapLength = 32767;
            l.maxWallPercent = 100;
            l.variance = variance;
            l.flags = kLineUseGap | kLineUseVariance;
            return LineRemove(p, l, c);
        };
    };
    std::vector<worst::Setting> settings;
    for (const worst::Setting &s : worst::Settings())
        if (s.effect == "lines") settings.push_back(s);
    for (unsigned type : {kLineHorizontal, kLineVertical})
        for (int variance : {0, 32767})
            settings.push_back({"lines", std::string(type == kLineHorizontal ? "horizontal" : "vertical") +
                                             ", largest, variance " + std::to_string(variance),
                                largest(type, variance), {}});
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes"}) {
        BitImage page = worst::MakePage(name, kWidth, kHeight);
        const int64_t rowRuns = RunsOf(page), columnRuns = ColumnRunsOf(page);
        for (const worst::Setting &s : settings) {
            const bool horizontal = s.setting.rfind("horizontal", 0) == 0;
            const int64_t sections = horizontal ? columnRuns : rowRuns;
            const int64_t runsRead =
                horizontal ? std::max(PageBytes(page) / kStripShareOfPage / kRunBytes, kWordColumns * (kHeight / 2 + 1))
                           : kWidth / 2 + 1;
            const int64_t bound = PageBytes(page) + kRunBytes * runsRead + kBytesPerSection * sections;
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

// The peak of one call of inverted text on `page` at `dpi` with the changed
// mask asked for, which must be done.
int64_t InvertedPeakWithMask(BitImage &page, int dpi, const std::string &name) {
    Mask changed;
    EffectContext ctx;
    ctx.changed = &changed;
    int result = 0;
    const int64_t peak = PeakOf([&] { result = InvertedText(PageRecordOf(page, dpi), InvertedTextParams{}, ctx); });
    EXPECT_EQ(result, kDone) << name;
    return peak;
}

// Inverted text (docs/reliability.md, "Memory bounds"), the changed mask
// asked for: the mask is made only after the judging, once its arrays are
// let go of, so the peak is the larger of the mask with what is remembered
// of the areas of text (12 bytes per span flipped, at most two per run and
// row of the components judged in full, and their runs once more) and the
// judging itself: the page labelled as its components close (two rows, 4
// bytes per label, and the components that may hold two letter-sized
// holes, kept as they close), two rows of white spans for each component
// the census follows (at most 600 bytes per column), the runs of the
// components judged in full (8 bytes each and 4 per row) and those the
// census gathers ahead for components not yet known (at most the page's
// bytes), what is remembered, and the arrays of the largest, as
// InvertedJudgeBytes bounds them from the white regions of its box,
// counted here by the census itself. The labelling keeps the page's runs
// instead while they take at most the page's bytes or 4 MB (a page of few
// runs): 12 bytes each, 36 per provisional label and 5 per component, let
// go of before the first component is judged.
struct JudgedInFull {
    int64_t followed = 0;       // components that may hold two letter-sized holes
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
        ++judged.followed;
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
    constexpr int64_t kLabelGrowthRunsAbove = int64_t{1} << 21, kFewKeptRunBytes = int64_t{4} << 20;
    constexpr int64_t kTagBlock = int64_t{256} << 10;
    // A component kept as it closes: its record (in blocks, and a little
    // for the blocks' index), its number in the sort and the sort's merge
    // buffer, the record once sorted, and the judge's marks.
    constexpr int64_t kBytesPerKept = int64_t{sizeof(ClosedComponent)} + 8 + 8 + int64_t{sizeof(Component)} + 5;
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes"}) {
        BitImage page = worst::MakePage(name, kWidth, kHeight);
        const int64_t runs = RunsOf(page);
        const JudgedInFull judged = JudgedInFullOn(page, ResolveInvertedRule(InvertedTextParams{}, kFallbackDpi));
        const int64_t labels =
            12 * runs <= std::max(kFewKeptRunBytes, PageBytes(page))
                ? 12 * runs + (runs > kLabelGrowthRunsAbove ? 36 * runs : 36 * runs * 5 / 2) + 5 * runs
                : 240 * (kWidth / 2 + 2) + 5 * (kHeight + 1) + 4 * runs + kTagBlock + kBytesPerKept * judged.followed;
        const int64_t judging = labels + 600 * (int64_t{kWidth} + 2) + judged.runsAndRows + PageBytes(page) +
                                judged.remembered + judged.largestArrays;
        const int64_t bound = std::max(PageBytes(page) + judged.remembered, judging);
        const int64_t peak = InvertedPeakWithMask(page, kFallbackDpi, name);
        EXPECT_LE(peak, bound) << name << ": " << Measured(peak, bound);
    }
}

// Ordinary pages at 600 dpi, the changed mask asked for as the preview asks
// for it: the mask is the one page-sized array, and the judging, done
// before it is made, stays within 1.5 times the page (pageseg2, whose
// column rules join most of the page into one component judged in full;
// the magazine page).
TEST(MemoryBounds, InvertedTextWithTheMaskStaysWithinOneAndAHalfPagesOnRealPages) {
    constexpr int kScale = 2, kDpi = 600;
    for (const char *name : {"inverted/pageseg2.tif", "smoothing/8087_054.3B.tif"}) {
        BitImage page;
        if (!support::LoadDataPage(name, page, kScale)) GTEST_SKIP() << "page not available";
        const int64_t peak = InvertedPeakWithMask(page, kDpi, name), bound = PageBytes(page) * 3 / 2;
        EXPECT_LE(peak, bound) << name << ": " << Measured(peak, bound);
    }
}

// The worst pages of a 600-dpi A3 page: at most 48 MB beyond the page
// (the goal is 256 MB), whatever the page holds.
TEST(MemoryBounds, InvertedTextKeepsA3WorstPagesWithin48MB) {
    constexpr int kA3Width = 7016, kA3Height = 9921, kDpi = 600;
    constexpr int64_t kGoal = int64_t{48} << 20;
    for (const std::string name : {"noise20", "noise50", "checker", "slits", "stripes"}) {
        BitImage page = worst::MakePage(name, kA3Width, kA3Height);
        const int64_t peak = InvertedPeakWithMask(page, kDpi, name);
        EXPECT_LE(peak, kGoal) << name << ": " << Measured(peak, kGoal);
    }
}

}  // namespace
}  // namespace ks::test

// Tests of hole-punch removal: holes on each edge (solid, ring, cut by the
// page edge), the location, size and count ranges, text that must survive,
// region limits, parameter checks, and the two real scans.
#include <gtest/gtest.h>

#include "core_fixtures.h"
#include "hole_punch.h"
#include "pages.h"

namespace ks {
namespace {

using test::FillRect;
using test::FillRing;
using test::PageOf;

constexpr int kW = 1275, kH = 1650;  // a letter page at 150 dpi
constexpr int kDpi = 150;
constexpr double kR = 20;            // 0.27 inch holes
constexpr double kDepth = 75;        // centres half an inch from the edge

// Centres of `n` holes spread along `edge`.
std::vector<std::pair<double, double>> HoleCentres(HoleLocation edge, int n) {
    std::vector<std::pair<double, double>> c;
    const bool vertical = edge == HoleLocation::kLeft || edge == HoleLocation::kRight;
    const double length = vertical ? kH : kW;
    for (int i = 0; i < n; ++i) {
        const double along = length * (i + 1) / (n + 1);
        switch (edge) {
            case HoleLocation::kLeft: c.push_back({kDepth, along}); break;
            case HoleLocation::kRight: c.push_back({kW - kDepth, along}); break;
            case HoleLocation::kTop: c.push_back({along, kDepth}); break;
            case HoleLocation::kBottom: c.push_back({along, kH - kDepth}); break;
        }
    }
    return c;
}

// Some lines of "text" (letter-sized blocks) across the page, clear of the
// edge bands except for a page number and bullets near the left edge.
BitImage TextPage() {
    BitImage img(kW, kH);
    for (int line = 0; line < 30; ++line)
        for (int x = 200; x < kW - 200; x += 14) FillRect(img, x, 250 + line * 40, 9, 14 + (x % 3));
    FillRing(img, 130, 300, 4);            // a bullet in the band
    FillRect(img, 470, kH - 60, 10, 16);   // a page number in the bottom band
    FillRect(img, 484, kH - 60, 10, 16);
    return img;
}

int Apply(BitImage &img, const HolePunchParams &p, const EffectContext &ctx = EffectContext{}) {
    PageRecord page = PageOf(img, kDpi);
    return HolePunchRemove(page, p, ctx);
}

TEST(HolePunch, RemovesSolidHolesOnEachEdgeAndLeavesText) {
    for (unsigned e = 1; e <= 4; ++e) {
        const HoleLocation edge = static_cast<HoleLocation>(e);
        const BitImage text = TextPage();
        BitImage img = text;
        for (auto [x, y] : HoleCentres(edge, 3)) FillRing(img, x, y, kR);
        // Default: every edge is searched.
        BitImage any = img;
        ASSERT_EQ(Apply(any, HolePunchParams{}), kDone);
        EXPECT_EQ(any, text) << "edge " << e;
        // Custom location: only that edge; another edge leaves the holes.
        HolePunchParams here;
        here.flags = kHoleCustomLocation;
        here.location = e;
        BitImage only = img;
        ASSERT_EQ(Apply(only, here), kDone);
        EXPECT_EQ(only, text) << "edge " << e;
        here.location = e % 4 + 1;
        BitImage other = img;
        ASSERT_EQ(Apply(other, here), kDone);
        EXPECT_EQ(other, img) << "edge " << e;
    }
}

TEST(HolePunch, RemovesRingsPartialRingsAndHolesCutByThePageEdge) {
    enum Style { kRing, kPartialRing, kCutByEdge };
    for (Style style : {kRing, kPartialRing, kCutByEdge}) {
        const BitImage text = TextPage();
        BitImage img = text;
        for (auto [x, y] : HoleCentres(HoleLocation::kLeft, 3)) {
            switch (style) {
                case kRing: FillRing(img, x, y, kR, kR - 3); break;
                case kCutByEdge: FillRing(img, 8, y, kR); break;  // centre 8 px from the edge
                case kPartialRing: {
                    // The right half of a rim shadow, as a scan of a hole often shows it.
                    BitImage rim(kW, kH);
                    FillRing(rim, x, y, kR, kR - 5);
                    for (int py = 0; py < kH; ++py)
                        for (int px = static_cast<int>(x) - 4; px < kW; ++px)
                            if (rim.Get(px, py)) img.Set(px, py, true);
                    break;
                }
            }
        }
        ASSERT_EQ(Apply(img, HolePunchParams{}), kDone);
        EXPECT_EQ(img, text) << "style " << style;
    }
}

TEST(HolePunch, CountOutsideTheRangeLeavesTheEdgeAlone) {
    struct Case { int holes; unsigned flags; int minCount, maxCount; bool removed; };
    const Case cases[] = {
        {1, 0, 2, 4, false},                  // default 2..4
        {2, 0, 2, 4, true},
        {5, 0, 2, 4, false},
        {3, kHoleCustomCount, 4, 6, false},
        {5, kHoleCustomCount, 4, 6, true},
    };
    for (const Case &c : cases) {
        const BitImage text = TextPage();
        BitImage img = text;
        for (auto [x, y] : HoleCentres(HoleLocation::kRight, c.holes)) FillRing(img, x, y, kR);
        const BitImage before = img;
        HolePunchParams p;
        p.flags = c.flags;
        p.minCount = c.minCount;
        p.maxCount = c.maxCount;
        ASSERT_EQ(Apply(img, p), kDone);
        EXPECT_EQ(img == text, c.removed) << c.holes << " holes";
        if (!c.removed) {
            EXPECT_EQ(img, before) << c.holes << " holes";
        }
    }
}

TEST(HolePunch, CustomSizeRangeInPixelsAndThousandths) {
    const BitImage text = TextPage();
    BitImage img = text;
    for (auto [x, y] : HoleCentres(HoleLocation::kTop, 3)) FillRing(img, x, y, kR);
    struct Case { unsigned flags; int minSize, maxSize; bool removed; };
    const Case cases[] = {
        {kHoleCustomSize, 36, 44, true},                       // diameter 40 px
        {kHoleCustomSize, 50, 80, false},
        {kHoleCustomSize, 10, 30, false},
        {kHoleCustomSize | kUnitThousandths, 240, 300, true},   // 36..45 px at 150 dpi
        {kHoleCustomSize | kUnitThousandths, 100, 200, false},  // 15..30 px
    };
    for (const Case &c : cases) {
        BitImage work = img;
        HolePunchParams p;
        p.flags = c.flags;
        p.minWidth = p.minHeight = c.minSize;
        p.maxWidth = p.maxHeight = c.maxSize;
        ASSERT_EQ(Apply(work, p), kDone);
        EXPECT_EQ(work == text, c.removed) << c.minSize << ".." << c.maxSize;
    }
}

TEST(HolePunch, ShapesThatAreNotHolesSurvive) {
    BitImage img = TextPage();
    const auto c = HoleCentres(HoleLocation::kLeft, 3);
    // Lined up, of hole size, but: a circled digit (stroke inside the ring),
    // a square, and a disc with text right beside it.
    FillRing(img, c[0].first, c[0].second, kR, kR - 3);
    FillRect(img, static_cast<int>(c[0].first) - 2, static_cast<int>(c[0].second) - 12, 5, 24);
    FillRect(img, static_cast<int>(c[1].first - kR), static_cast<int>(c[1].second - kR), 40, 40);
    FillRing(img, c[2].first, c[2].second, kR);
    for (int x = static_cast<int>(c[2].first + kR + 6); x < 200; x += 14)
        FillRect(img, x, static_cast<int>(c[2].second) - 7, 9, 14);
    const BitImage before = img;
    ASSERT_EQ(Apply(img, HolePunchParams{}), kDone);
    EXPECT_EQ(img, before);
}

TEST(HolePunch, RegionLimitsTheChangeAndChangedPixelsAreReported) {
    const BitImage text = TextPage();
    BitImage img = text;
    const auto centres = HoleCentres(HoleLocation::kBottom, 2);
    for (auto [x, y] : centres) FillRing(img, x, y, kR);
    Mask region(kW, kH);
    FillRect(region, 0, 0, static_cast<int>(centres[0].first), kH);  // left half of the first hole
    Mask changed;
    EffectContext ctx;
    ctx.region = &region;
    ctx.changed = &changed;
    const BitImage before = img;
    ASSERT_EQ(Apply(img, HolePunchParams{}, ctx), kDone);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = region.Get(x, y);
            ASSERT_EQ(img.Get(x, y), inside ? text.Get(x, y) : before.Get(x, y)) << x << "," << y;
            ASSERT_EQ(changed.Get(x, y), before.Get(x, y) != img.Get(x, y));
        }
    EXPECT_FALSE(img == before);
}

TEST(HolePunch, RefusesBadParameters) {
    struct Case { const char *what; void (*edit)(HolePunchParams &); };
    const Case cases[] = {
        {"min count 1", [](HolePunchParams &p) { p.minCount = 1; }},
        {"max count 11", [](HolePunchParams &p) { p.maxCount = 11; }},
        {"min count above max", [](HolePunchParams &p) { p.minCount = 5; p.maxCount = 4; }},
        {"location 0", [](HolePunchParams &p) { p.location = 0; }},
        {"location 5 without the custom bit", [](HolePunchParams &p) { p.location = 5; }},
        {"width 0", [](HolePunchParams &p) { p.minWidth = 0; }},
        {"min height above max", [](HolePunchParams &p) { p.minHeight = 3; p.maxHeight = 2; }},
    };
    for (const Case &c : cases) {
        BitImage img(50, 50);
        HolePunchParams p;
        c.edit(p);
        EXPECT_EQ(Apply(img, p), kBadParams) << c.what;
    }
}

TEST(HolePunch, StopLeavesPageUnchanged) {
    BitImage img = TextPage();
    for (auto [x, y] : HoleCentres(HoleLocation::kLeft, 3)) FillRing(img, x, y, kR);
    const BitImage before = img;
    EffectContext ctx;
    ctx.progress.fn = [](int percent, void *) { return percent < 90 ? 1 : 0; };
    EXPECT_EQ(Apply(img, HolePunchParams{}, ctx), kStopped);
    EXPECT_EQ(img, before);
}

TEST(HolePunch, FindsTheHolesOfTheRealScans) {
    struct Case { const char *file; HoleLocation edge; };
    const Case cases[] = {{"holes/notesB1_1bpp_derived.tif", HoleLocation::kLeft},
                          {"holes/notesB2_1bpp_derived.tif", HoleLocation::kRight}};
    for (const Case &c : cases) {
        BitImage img;
        if (!support::LoadDataPage(c.file, img)) GTEST_SKIP() << "data page not available";
        PageRecord page = PageOf(img, 300);
        std::vector<HoleFound> holes;
        ASSERT_EQ(FindHolePunches(page, HolePunchParams{}, holes), kDone);
        ASSERT_EQ(holes.size(), 3u) << c.file;
        for (const HoleFound &h : holes) {
            EXPECT_EQ(h.edge, c.edge) << c.file;
            EXPECT_GT(h.radius, 30) << c.file;  // quarter-inch holes: about 38 px
            EXPECT_LT(h.radius, 56) << c.file;
        }
    }
}

}  // namespace
}  // namespace ks

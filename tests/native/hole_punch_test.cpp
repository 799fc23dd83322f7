// Tests of hole-punch removal: holes on each edge (solid, ring, cut by the
// page edge), the location, size and count ranges, text that must survive,
// region limits, parameter checks, the two real scans, and the fast paths
// (edge bands, span fill, ring counts, sectors) against the reference.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "core_fixtures.h"
#include "hole_punch.h"
#include "pages.h"

namespace ks {
namespace {

using test::FillRect;
using test::FillRing;
using test::PageOf;
using test::RandomPage;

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

// With a greatest size as large as the page every edge's band is the whole
// page, the same clusters come up on every edge and their circle tests run
// once: the top edge, searched after the left and the right, finds what it
// finds searched alone. (Searched alone, the right and bottom edges would
// find the left and top pairs, which lie in their bands too; searched after
// the left and top, they find them taken.)
TEST(HolePunch, EdgesWhoseBandsAreThePageFindWhatEachFindsAlone) {
    constexpr int kSide = 420;
    BitImage img(kSide, kSide);
    for (const double along : {100.0, 300.0}) {
        FillRing(img, 40, along, 30);   // left edge
        FillRing(img, along + 50, 40, 30);  // top edge
    }
    HolePunchParams all;
    all.flags = kHoleCustomSize;
    all.minWidth = all.minHeight = 20;
    all.maxWidth = all.maxHeight = 220;  // band 440: every band is the page
    std::vector<HoleFound> together;
    ASSERT_EQ(FindHolePunches(PageOf(img, kDpi), all, together), kDone);
    std::vector<HoleFound> alone;
    for (const HoleLocation e : {HoleLocation::kLeft, HoleLocation::kTop}) {
        HolePunchParams one = all;
        one.flags |= kHoleCustomLocation;
        one.location = static_cast<unsigned>(e);
        std::vector<HoleFound> found;
        ASSERT_EQ(FindHolePunches(PageOf(img, kDpi), one, found), kDone);
        alone.insert(alone.end(), found.begin(), found.end());
    }
    ASSERT_EQ(together.size(), 4u);
    ASSERT_EQ(together.size(), alone.size());
    for (std::size_t i = 0; i < together.size(); ++i) {
        EXPECT_EQ(together[i].edge, alone[i].edge) << i;
        EXPECT_EQ(together[i].cx, alone[i].cx) << i;
        EXPECT_EQ(together[i].cy, alone[i].cy) << i;
        EXPECT_EQ(together[i].radius, alone[i].radius) << i;
        EXPECT_EQ(together[i].left, alone[i].left) << i;
        EXPECT_EQ(together[i].bottom, alone[i].bottom) << i;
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

// Elongated slot punches (a bar with round ends, its length along the
// edge) are found like round holes when they lie in the band and their
// width and height are in the size range; the default range (up to 0.45
// inch) leaves a 0.6-inch slot alone. Slots of 2.25 : 1 and 3 : 1.
TEST(HolePunch, SlotPunchesInTheSizeRangeAreRemoved) {
    for (double halfBar : {25.0, 40.0}) {
        BitImage img = TextPage();
        const BitImage clean = img;
        for (const auto &c : HoleCentres(HoleLocation::kLeft, 3)) {
            FillRect(img, static_cast<int>(c.first - kR), static_cast<int>(c.second - halfBar), 40,
                     static_cast<int>(2 * halfBar));
            FillRing(img, c.first, c.second - halfBar, kR);
            FillRing(img, c.first, c.second + halfBar, kR);
        }
        const BitImage slotted = img;
        ASSERT_EQ(Apply(img, HolePunchParams{}), kDone);
        EXPECT_EQ(img, slotted) << halfBar << ": above the default range";
        HolePunchParams p;
        p.flags = kHoleCustomSize;
        p.minWidth = p.minHeight = 30;
        p.maxWidth = p.maxHeight = 200;
        ASSERT_EQ(Apply(img, p), kDone);
        EXPECT_EQ(img, clean) << halfBar << ": in the range, every slot pixel goes and nothing else";
    }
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

// Runs FindHolePunches and HolePunchRemove on the fast paths and on the
// reference (scalar kernels, whole page, pixel-by-pixel counts, atan2) and
// demands the same holes, to the last bit of the fitted circles, and the
// same page afterwards. Returns the number of holes found.
std::size_t ExpectFastPathsMatchReference(const BitImage &img, const HolePunchParams &p, int dpi, const char *what) {
    std::vector<HoleFound> found[2];
    BitImage after[2] = {img, img};
    for (int word = 0; word < 2; ++word) {
        test::WordKernelScope scope(word == 1);
        BitImage copy = img;
        PageRecord page = PageOf(copy, dpi);
        EXPECT_EQ(FindHolePunches(page, p, found[word]), kDone) << what;
        PageRecord out = PageOf(after[word], dpi);
        EXPECT_EQ(HolePunchRemove(out, p, EffectContext{}), kDone) << what;
    }
    EXPECT_EQ(found[0].size(), found[1].size()) << what;
    if (found[0].size() != found[1].size()) return 0;
    for (std::size_t i = 0; i < found[0].size(); ++i) {
        const HoleFound &a = found[0][i], &b = found[1][i];
        EXPECT_EQ(a.edge, b.edge) << what;
        EXPECT_EQ(a.cx, b.cx) << what;
        EXPECT_EQ(a.cy, b.cy) << what;
        EXPECT_EQ(a.radius, b.radius) << what;
        EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom) << what;
    }
    EXPECT_EQ(after[0], after[1]) << what;
    return found[1].size();
}

TEST(HolePunch, FastPathsFindWhatTheReferenceFinds) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> jitter(-3, 3);
    for (unsigned e = 1; e <= 4; ++e) {
        const HoleLocation edge = static_cast<HoleLocation>(e);
        // Text reaching across the inner side of the bands, holes of three
        // styles with jittered centres, dust, a hole tied by a thin stroke
        // to the text, and a disc in the corner.
        BitImage img = TextPage();
        const auto centres = HoleCentres(edge, 4);
        for (std::size_t i = 0; i < centres.size(); ++i) {
            const double x = centres[i].first + jitter(rng), y = centres[i].second + jitter(rng);
            if (i == 1)
                FillRing(img, x, y, kR, kR - 4);
            else
                FillRing(img, x, y, kR + jitter(rng) / 2);
            if (i == 3) {  // a stroke from the centre to the middle of the page
                const int cx = static_cast<int>(x), cy = static_cast<int>(y);
                if (e <= 2)
                    FillRect(img, std::min(cx, kW / 2), cy, std::abs(kW / 2 - cx), 2);
                else
                    FillRect(img, cx, std::min(cy, kH / 2), 2, std::abs(kH / 2 - cy));
            }
        }
        FillRing(img, 30, 30, 22);
        const BitImage speckled = RandomPage(kW, kH, 0.0005, 100 + e);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (speckled.Get(x, y)) img.Set(x, y, true);
        EXPECT_GE(ExpectFastPathsMatchReference(img, HolePunchParams{}, kDpi, "all edges"), 2u) << "edge " << e;
        HolePunchParams here;
        here.flags = kHoleCustomLocation;
        here.location = e;
        EXPECT_GE(ExpectFastPathsMatchReference(img, here, kDpi, "one edge"), 2u) << "edge " << e;
    }
}

TEST(HolePunch, FastPathsFindHolesAsDeepAsTheBandReaches) {
    // Centres just inside the band's depth (1 inch): the holes reach past
    // it, and must still be labelled whole.
    BitImage img = TextPage();
    for (const auto &c : HoleCentres(HoleLocation::kLeft, 3)) FillRing(img, kDpi - 5, c.second, kR);
    EXPECT_EQ(ExpectFastPathsMatchReference(img, HolePunchParams{}, kDpi, "deep holes"), 3u);
}

TEST(HolePunch, FastPathsMatchTheReferenceOnTheRealScans) {
    for (const char *file : {"holes/notesB1_1bpp_derived.tif", "holes/notesB2_1bpp_derived.tif"}) {
        BitImage img;
        if (!support::LoadDataPage(file, img)) GTEST_SKIP() << "data page not available";
        EXPECT_EQ(ExpectFastPathsMatchReference(img, HolePunchParams{}, 300, file), 3u);
    }
}

TEST(HolePunch, RingSharesMatchThePixelByPixelCount) {
    // Random circles, centres on, near and off the page, radii from under a
    // pixel to past the page, centres on whole and half pixels (ties of
    // distance), for the middle and the surround rings.
    const BitImage page = RandomPage(173, 121, 0.3, 5);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> pos(-40, 210), radius(0.3, 90);
    for (int i = 0; i < 1000; ++i) {
        double cx = pos(rng), cy = pos(rng);
        if (i % 3 == 0) {
            cx = std::round(cx * 2) / 2;
            cy = std::round(cy * 2) / 2;
        }
        const double r = i % 5 == 0 ? std::round(radius(rng)) : radius(rng);
        for (auto [from, to] : {std::pair<double, double>{0, 0.5}, {1.25, 1.75}, {0, 1}}) {
            const double fast = hole_detail::RingBlackShare(page.View(), cx, cy, r, from, to, true);
            const double ref = hole_detail::RingBlackShare(page.View(), cx, cy, r, from, to, false);
            ASSERT_EQ(fast, ref) << cx << "," << cy << " r " << r << " " << from << ".." << to;
        }
    }
}

TEST(HolePunch, SectorsMatchAtan2EvenOnSectorEdges) {
    std::vector<std::pair<double, double>> dirs = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, -0.0}, {-0.0, -1},
                                                   {1e-300, 1}, {3, 3}, {-2.5, 2.5}};
    // Directions on each sector's edge, and a hair to either side.
    constexpr double kPi = 3.14159265358979323846;
    for (int k = 0; k <= hole_detail::kSectorCount; ++k) {
        const double ang = -kPi + k * 2 * kPi / hole_detail::kSectorCount;
        for (double scale : {0.5, 37.25, 1e4}) {
            const double dx = scale * std::cos(ang), dy = scale * std::sin(ang);
            dirs.push_back({dx, dy});
            dirs.push_back({std::nextafter(dx, 1e9), dy});
            dirs.push_back({dx, std::nextafter(dy, -1e9)});
        }
    }
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> coord(-300, 300);
    for (int i = 0; i < 100000; ++i) dirs.push_back({coord(rng), coord(rng)});
    // Outline points are pixel centres less a fitted centre.
    for (int y = -60; y <= 60; ++y)
        for (int x = -60; x <= 60; ++x) dirs.push_back({x + 0.5 - 0.3713, y + 0.5 - 0.0029});
    for (auto [dx, dy] : dirs) ASSERT_EQ(hole_detail::SectorOf(dx, dy, true), hole_detail::SectorOf(dx, dy, false)) << dx << "," << dy;
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

TEST(HolePunch, SizesNearIntMaxAndHugeResolutionsBehaveAsTheLargestOnThePage) {
    // A greatest size near INT_MAX made the band, the largest piece and the
    // labelled depth overflow (undefined behaviour, found by the sanitizers).
    BitImage img = TextPage();
    for (auto [x, y] : HoleCentres(HoleLocation::kLeft, 3)) FillRing(img, x, y, kR);
    // Every size derived from the greatest one is as large as the page once
    // it is 16 times the page's larger side.
    auto removeWith = [&](int greatest) {
        BitImage work = img;
        HolePunchParams p;
        p.flags = kHoleCustomSize | kHoleCustomLocation;
        p.location = static_cast<unsigned>(HoleLocation::kLeft);
        p.minWidth = p.minHeight = 30;
        p.maxWidth = p.maxHeight = greatest;
        EXPECT_EQ(Apply(work, p), kDone) << greatest;
        return work;
    };
    const BitImage asLargeAsThePage = removeWith(16 * kH);
    for (int greatest : {INT_MAX, INT_MAX - 1, INT_MAX / 8 * 7})
        EXPECT_EQ(removeWith(greatest), asLargeAsThePage) << "greatest size " << greatest;
    // Any resolution with any unit: defined, and done.
    for (int dpi : {INT_MAX, 1 << 20, 1, 0, -5}) {
        for (unsigned flags : {0u, kHoleCustomSize | kUnitThousandths}) {
            BitImage work = img;
            HolePunchParams p;
            p.flags = flags;
            p.minWidth = p.minHeight = 1;
            p.maxWidth = p.maxHeight = INT_MAX;
            PageRecord page = PageOf(work, dpi);
            EXPECT_EQ(HolePunchRemove(page, p, EffectContext{}), kDone) << dpi;
        }
    }
}

TEST(HolePunch, RingSharesStayDefinedForCirclesFarOffThePageOrHuge) {
    const BitImage page = RandomPage(64, 48, 0.4, 3);
    const double far[] = {1e15, -1e15, 3e9, -3e9, 2147483647.5, -2147483648.5};
    for (double c : far)
        for (double r : {1.0, 40.0, 3e9}) {
            const double across = hole_detail::RingBlackShare(page.View(), c, 20, r, 0, 1, true);
            const double down = hole_detail::RingBlackShare(page.View(), 20, c, r, 0, 1, true);
            EXPECT_EQ(across, hole_detail::RingBlackShare(page.View(), c, 20, r, 0, 1, false)) << c << " r " << r;
            EXPECT_EQ(down, hole_detail::RingBlackShare(page.View(), 20, c, r, 0, 1, false)) << c << " r " << r;
            if (r < 100) {
                EXPECT_EQ(across, -1.0) << c << " r " << r;
                EXPECT_EQ(down, -1.0) << c << " r " << r;
            }
        }
    // A circle holding the whole page counts all of it, on both paths.
    const double all = hole_detail::RingBlackShare(page.View(), 30, 20, 1e6, 0, 1, true);
    EXPECT_EQ(all, hole_detail::RingBlackShare(page.View(), 30, 20, 1e6, 0, 1, false));
    EXPECT_GT(all, 0.3);
    EXPECT_LT(all, 0.5);
}

}  // namespace
}  // namespace ks

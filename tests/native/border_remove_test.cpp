// Tests of border removal: each edge bit alone, the percent limit, white
// noise inside the band and specks longer than it, variance on a ragged
// inner edge, a band that grows deeper along the edge, content touching the
// band, content close to an edge, a scanner's band beside text and marks
// beyond a white gap, region, stop and parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "border_remove.h"
#include "core_fixtures.h"
#include "word_bits.h"

namespace ks {
namespace {

using test::FillRect;
using test::PageOf;

BorderRemoveParams Border(unsigned edges, int percent = 30, int noise = 0, int variance = 0) {
    BorderRemoveParams p;
    p.edges = edges;
    p.borderPercent = percent;
    p.whiteNoiseLength = noise;
    p.flags = variance > 0 ? kBorderUseVariance : 0;
    p.variance = variance;
    return p;
}

int Apply(BitImage &img, const BorderRemoveParams &p, const EffectContext &ctx = EffectContext{}) {
    PageRecord page = PageOf(img);
    return BorderRemove(page, p, ctx);
}

// A 100 x 80 page with a 10-px band along every edge and a block of text
// in the middle.
BitImage FramedPage() {
    BitImage img(100, 80);
    FillRect(img, 0, 0, 10, 80);
    FillRect(img, 90, 0, 10, 80);
    FillRect(img, 0, 0, 100, 10);
    FillRect(img, 0, 70, 100, 10);
    FillRect(img, 30, 30, 40, 20);
    return img;
}

TEST(BorderRemove, EachEdgeBitRemovesItsOwnBand) {
    struct Case { unsigned edge; int x, y, w, h; };
    const Case cases[] = {{kEdgeLeft, 0, 0, 10, 80}, {kEdgeRight, 90, 0, 10, 80},
                          {kEdgeTop, 0, 0, 100, 10}, {kEdgeBottom, 0, 70, 100, 10}};
    for (const Case &c : cases) {
        BitImage img = FramedPage();
        ASSERT_EQ(Apply(img, Border(c.edge | 0x30)), kDone);  // bits above the four are ignored
        BitImage expected = FramedPage();
        FillRect(expected, c.x, c.y, c.w, c.h, false);
        EXPECT_EQ(img, expected) << c.edge;
    }
    BitImage none = FramedPage();
    ASSERT_EQ(Apply(none, Border(0x30)), kDone);
    EXPECT_EQ(none, FramedPage());
    BitImage all = FramedPage();
    ASSERT_EQ(Apply(all, Border(0xF)), kDone);
    BitImage text(100, 80);
    FillRect(text, 30, 30, 40, 20);
    EXPECT_EQ(all, text);
}

TEST(BorderRemove, PercentLimitsHowFarInTheBandGoes) {
    // Left band 30 px deep on a 100-px wide page: 20 % reaches 20 px.
    BitImage img(100, 200);
    FillRect(img, 0, 0, 30, 200);
    ASSERT_EQ(Apply(img, Border(kEdgeLeft, 20)), kDone);
    BitImage expected(100, 200);
    FillRect(expected, 20, 0, 10, 200);
    EXPECT_EQ(img, expected);
}

TEST(BorderRemove, WhiteNoiseUpToTheLengthDoesNotEndTheBand) {
    // A 3-px white streak inside the band, 5 px from the edge, and a white
    // strip of 3 px at the very edge of the right band.
    BitImage img(100, 200);
    FillRect(img, 0, 0, 20, 200);
    FillRect(img, 5, 0, 3, 200, false);
    FillRect(img, 80, 0, 17, 200);
    struct Case { int noise; int leftKept; int rightKept; };
    const Case cases[] = {{2, 12, 17}, {3, 0, 0}};
    for (const Case &c : cases) {
        BitImage work = img;
        ASSERT_EQ(Apply(work, Border(kEdgeLeft | kEdgeRight, 30, c.noise)), kDone);
        int left = 0, right = 0;
        for (int x = 0; x < 50; ++x) left += work.Get(x, 100);
        for (int x = 50; x < 100; ++x) right += work.Get(x, 100);
        EXPECT_EQ(left, c.leftKept) << c.noise;
        EXPECT_EQ(right, c.rightKept) << c.noise;
    }
}

// A left band whose inner edge wanders 2 px up and down from row to row.
BitImage RaggedBand() {
    BitImage img(200, 300);
    for (int y = 0; y < 300; ++y) FillRect(img, 0, y, 20 + ((y / 3) % 2) * 2, 1);
    return img;
}

TEST(BorderRemove, VarianceFollowsARaggedInnerEdge) {
    BitImage straight = RaggedBand();
    ASSERT_EQ(Apply(straight, Border(kEdgeLeft)), kDone);
    int left = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x) left += straight.Get(x, y);
    EXPECT_GT(left, 0);  // without variance the band is straight: the bumps stay
    for (int y = 0; y < 300; ++y) EXPECT_FALSE(straight.Get(19, y));

    BitImage ragged = RaggedBand();
    ASSERT_EQ(Apply(ragged, Border(kEdgeLeft, 30, 0, 2)), kDone);
    EXPECT_EQ(ragged, BitImage(200, 300));
}

TEST(BorderRemove, ContentTouchingTheBandStays) {
    // A photo and a heading touching a ragged 20-px left band.
    BitImage img = RaggedBand();
    FillRect(img, 20, 40, 40, 60);   // photo, flush with the band
    FillRect(img, 22, 150, 30, 12);  // heading touching it
    BitImage expected(200, 300);
    FillRect(expected, 22, 40, 38, 60);
    FillRect(expected, 22, 150, 30, 12);
    ASSERT_EQ(Apply(img, Border(kEdgeLeft, 40, 0, 2)), kDone);
    // The band ends where the rows next to the content end it (20 or 22):
    // nothing right of column 22 goes.
    for (int y = 0; y < 300; ++y)
        for (int x = 22; x < 200; ++x) ASSERT_EQ(img.Get(x, y), expected.Get(x, y)) << x << "," << y;
}

TEST(BorderRemove, ContentCloseToAnEdgeIsNotABorder) {
    // A letter and a rule reaching the left edge, with no band: pieces too
    // short along the edge for their depth.
    BitImage img(200, 300);
    FillRect(img, 0, 50, 25, 30);  // a letter 30 tall, 25 deep
    FillRect(img, 0, 150, 80, 3);  // a rule ending at the edge
    const BitImage before = img;
    ASSERT_EQ(Apply(img, Border(kEdgeLeft, 50, 0, 3)), kDone);
    EXPECT_EQ(img, before);
}

BitImage Transposed(const BitImage &img) {
    BitImage t(img.Height(), img.Width());
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) t.Set(y, x, img.Get(x, y));
    return t;
}

TEST(BorderRemove, ColumnEdgesMatchRowEdgesOnTheTransposedPage) {
    // The top and bottom edges are read 64 columns at a time, the left and
    // right ones line by line: on a transposed page they must agree, with
    // ragged, speckled bands and noise, at every white-noise length.
    BitImage img = test::RandomPage(150, 221, 0.03, 5);
    for (int x = 0; x < 150; ++x) {
        FillRect(img, x, 0, 1, 12 + (x * 7) % 9);
        FillRect(img, x, 221 - 15 - (x * 5) % 7, 1, 15 + (x * 5) % 7);
    }
    BitImage speckles = test::RandomPage(150, 221, 0.15, 6);
    for (int y = 0; y < 221; ++y)
        for (int x = 0; x < 150; ++x)
            if (speckles.Get(x, y)) img.Set(x, y, false);
    const BitImage t = Transposed(img);
    for (int noise : {0, 1, 3, 10}) {
        const BorderRemoveParams p = Border(0xF, 40, noise, 2);
        EXPECT_EQ(BorderDepths(img.View(), p, kEdgeTop), BorderDepths(t.View(), p, kEdgeLeft)) << noise;
        EXPECT_EQ(BorderDepths(img.View(), p, kEdgeBottom), BorderDepths(t.View(), p, kEdgeRight)) << noise;
    }
}

TEST(BorderRemove, RowsReadAWordAtATimeMatchThePixelReference) {
    // Left and right bands, ragged and speckled, on pages whose widths end
    // inside a byte and inside a word, with noise across the page, at limits
    // short of and up to the whole width.
    for (int width : {61, 64, 130, 203}) {
        BitImage img = test::RandomPage(width, 90, 0.2, static_cast<uint32_t>(width));
        for (int y = 0; y < 90; ++y) {
            FillRect(img, 0, y, 9 + (y * 7) % 11, 1);
            const int right = 6 + (y * 5) % 13;
            FillRect(img, width - right, y, right, 1);
        }
        for (int percent : {20, 60, 100})
            for (int noise : {0, 2, 10}) {
                const BorderRemoveParams p = Border(kEdgeLeft | kEdgeRight, percent, noise, 2);
                SetUseWordKernels(false);
                const std::vector<int> left = BorderDepths(img.View(), p, kEdgeLeft);
                const std::vector<int> right = BorderDepths(img.View(), p, kEdgeRight);
                SetUseWordKernels(true);
                EXPECT_EQ(BorderDepths(img.View(), p, kEdgeLeft), left) << width << " " << percent << " " << noise;
                EXPECT_EQ(BorderDepths(img.View(), p, kEdgeRight), right) << width << " " << percent << " " << noise;
            }
    }
}

TEST(BorderRemove, OnlyPixelsInsideTheRegionChange) {
    BitImage img = FramedPage();
    Mask region(100, 80), changed;
    FillRect(region, 0, 0, 100, 40);
    EffectContext ctx;
    ctx.region = &region;
    ctx.changed = &changed;
    ASSERT_EQ(Apply(img, Border(kEdgeLeft), ctx), kDone);
    BitImage expected = FramedPage();
    FillRect(expected, 0, 0, 10, 40, false);
    EXPECT_EQ(img, expected);
    Mask removed(100, 80);
    FillRect(removed, 0, 0, 10, 40);
    EXPECT_EQ(changed, removed);
}

TEST(BorderRemove, StopLeavesThePageAsItWas) {
    BitImage img = FramedPage();
    for (int stopAt : {1, 3, 5, 6}) {
        struct Counter { int calls, stopAt; } counter{0, stopAt};
        EffectContext ctx;
        ctx.progress.fn = [](int, void *user) {
            auto *c = static_cast<Counter *>(user);
            return ++c->calls >= c->stopAt ? 0 : 1;
        };
        ctx.progress.user = &counter;
        EXPECT_EQ(Apply(img, Border(0xF), ctx), kStopped) << stopAt;
        EXPECT_EQ(img, FramedPage());
    }
}

TEST(BorderRemove, LongEdgesReportProgressWhileTheyAreReadAndStop) {
    // A page of noise at 100 %: every line reads far in, so progress comes
    // many times within each edge (not once an edge), and a stop at any of
    // those calls leaves the page as it was.
    const BitImage page = test::RandomPage(3000, 3000, 0.5, 21);
    const BorderRemoveParams p = Border(0xF, 100, 10, 10);
    struct Counter { int calls, stopAt; };
    auto run = [&](Counter &counter, BitImage &img) {
        EffectContext ctx;
        ctx.progress.fn = [](int, void *user) {
            auto *c = static_cast<Counter *>(user);
            return ++c->calls == c->stopAt ? 0 : 1;
        };
        ctx.progress.user = &counter;
        return Apply(img, p, ctx);
    };
    Counter all{0, -1};
    BitImage done = page;
    ASSERT_EQ(run(all, done), kDone);
    // Six reports end the stages (four edges, the runs, the commit): at
    // least one more comes within each edge.
    EXPECT_GE(all.calls, 6 + 4);
    for (int stopAt : {2, all.calls / 2, all.calls - 1}) {
        Counter counter{0, stopAt};
        BitImage img = page;
        EXPECT_EQ(run(counter, img), kStopped) << stopAt;
        EXPECT_EQ(img, page) << stopAt;
    }
}

TEST(BorderRemove, RejectsParametersOutOfRange) {
    BitImage img = FramedPage();
    const BorderRemoveParams bad[] = {Border(0xF, 0), Border(0xF, 101), Border(0xF, 10, -1), Border(0xF, 10, 11)};
    for (const BorderRemoveParams &p : bad) EXPECT_EQ(Apply(img, p), kBadParams);
    BorderRemoveParams v = Border(0xF);
    v.variance = 11;  // checked with the flag clear too
    EXPECT_EQ(Apply(img, v), kBadParams);
    v.variance = -1;
    EXPECT_EQ(Apply(img, v), kBadParams);
    EXPECT_EQ(img, FramedPage());
    Mask small(50, 80);
    EffectContext ctx;
    ctx.region = &small;
    EXPECT_EQ(Apply(img, Border(0xF), ctx), kBadParams);
    EXPECT_EQ(Apply(img, Border(0xF, 1, 0, 0)), kDone);
    EXPECT_EQ(Apply(img, Border(0xF, 100, 10, 10)), kDone);
}

TEST(BorderRemove, BandBehindASpeckLongerThanTheNoiseGoes) {
    // A 30-px band along the left edge; in a few lines a 7-px white speck
    // (longer than the white-noise length 5) near its inner edge. The band's
    // pixels behind the speck go too; the text beyond stays.
    BitImage img(200, 300);
    FillRect(img, 0, 0, 30, 300);
    for (int y = 40; y < 300; y += 50) FillRect(img, 20, y, 7, 2, false);
    FillRect(img, 60, 100, 80, 30);  // text, clear of the band
    ASSERT_EQ(Apply(img, Border(kEdgeLeft, 20, 5, 3)), kDone);
    BitImage text(200, 300);
    FillRect(text, 60, 100, 80, 30);
    EXPECT_EQ(img, text);
}

TEST(BorderRemove, BandGrowingDeeperAlongTheEdgeGoesWhole) {
    // A skewed scan: the top band is 20 px deep at the left and 60 px at
    // the right, one pixel deeper every 25 columns, with a photo touching it
    // near the deep end. Each pass starts from the depth at its own end, so
    // the band goes around the photo too, and the photo stays.
    BitImage img(1000, 400);
    for (int x = 0; x < 1000; ++x) FillRect(img, x, 0, 1, 20 + x / 25);
    FillRect(img, 850, 40, 60, 90);
    ASSERT_EQ(Apply(img, Border(kEdgeTop, 40, 0, 2)), kDone);
    for (int x : {0, 100, 500, 800, 840, 920, 999}) EXPECT_FALSE(img.Get(x, 19 + x / 25)) << x;
    for (int x = 850; x < 910; x += 10) EXPECT_TRUE(img.Get(x, 80)) << x;
}

TEST(BorderRemove, CornerWhereTwoRaggedBandsMeetGoesWhole) {
    // Ragged bands on all four edges; each edge's lines near a corner run
    // through the band across, to the limit where it is solid. A letter
    // near a corner, clear of both bands, stays.
    BitImage img(240, 200);
    for (int y = 0; y < 200; ++y) {
        FillRect(img, 0, y, 18 + (y * 7) % 5, 1);
        const int right = 15 + (y * 3) % 4;
        FillRect(img, 240 - right, y, right, 1);
    }
    for (int x = 0; x < 240; ++x) {
        FillRect(img, x, 0, 1, 16 + (x * 5) % 4);
        const int bottom = 20 + (x * 11) % 5;
        FillRect(img, x, 200 - bottom, 1, bottom);
    }
    BitImage letter(240, 200);
    FillRect(letter, 30, 28, 10, 14);
    FillRect(letter, 195, 155, 12, 10);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 240; ++x)
            if (letter.Get(x, y)) img.Set(x, y, true);
    ASSERT_EQ(Apply(img, Border(0xF, 30, 0, 2)), kDone);
    EXPECT_EQ(img, letter);
}

TEST(BorderRemove, InnerEdgeSteppingByMoreThanTheVarianceIsFollowed) {
    // A left band 20 px deep that steps to 30 px for 150 rows in the middle
    // (a step of 10 at once, variance 2), with a photo touching the deep
    // stretch: the whole band goes, the photo stays. A step as short along
    // the edge as it is high is content and stays.
    BitImage img(200, 400);
    FillRect(img, 0, 0, 20, 400);
    FillRect(img, 20, 100, 10, 150);
    FillRect(img, 30, 150, 40, 30);  // photo, flush with the deep stretch
    FillRect(img, 20, 330, 12, 12);  // a bump 12 high and 12 long: content
    BitImage expected(200, 400);
    FillRect(expected, 30, 150, 40, 30);
    FillRect(expected, 20, 330, 12, 12);
    ASSERT_EQ(Apply(img, Border(kEdgeLeft, 40, 0, 2)), kDone);
    EXPECT_EQ(img, expected);
}

// A scanner's band along one edge as scans have it: black with about 5 %
// white pinholes, its inner edge wandering by up to 3 px from one line to
// the next around `depth`. Returns the depth of each line.
std::vector<int> DrawScannerBand(BitImage &img, unsigned edge, int depth, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> step(-3, 3), perCent(0, 99);
    const bool rows = edge == kEdgeLeft || edge == kEdgeRight;
    const int w = img.Width(), h = img.Height();
    std::vector<int> depths(static_cast<std::size_t>(rows ? h : w));
    int wander = 0;
    for (std::size_t i = 0; i < depths.size(); ++i) {
        wander = std::clamp(wander + step(rng), -8, 8);
        depths[i] = depth + wander;
        for (int d = 0; d < depths[i]; ++d) {
            const int line = static_cast<int>(i);
            const int x = edge == kEdgeLeft ? d : edge == kEdgeRight ? w - 1 - d : line;
            const int y = edge == kEdgeTop ? d : edge == kEdgeBottom ? h - 1 - d : line;
            img.Set(x, y, perCent(rng) >= 5);
        }
    }
    return depths;
}

// Letters of a text line: blocks 9 px wide and 14 tall, 3 px apart.
void DrawTextLine(BitImage &img, int x0, int y0, int letters) {
    for (int i = 0; i < letters; ++i) FillRect(img, x0 + 12 * i, y0, 9, 14);
}

TEST(BorderRemove, TextBesideScannerBandsStaysWhole) {
    // Text lines starting 10 to 30 px beyond the deepest point of a left
    // band, and a footer line above a bottom band; bands along all four
    // edges, removed at the settings of a user's page (white noise 5,
    // variance 3) with a limit that reaches far past the text's first
    // letters. Near a corner an edge's lines run into the band across and
    // end wherever its ragged inner edge breaks them, deep inside the page:
    // no pass along the edge may take such a line's depth for the band's.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        BitImage text(400, 600);
        for (int line = 0; line < 18; ++line) DrawTextLine(text, 58 + (line * 7) % 21, 60 + 26 * line, 12);
        DrawTextLine(text, 100, 530, 8);
        BitImage img = text;
        DrawScannerBand(img, kEdgeLeft, 40, seed);
        DrawScannerBand(img, kEdgeTop, 40, seed + 100);
        DrawScannerBand(img, kEdgeRight, 40, seed + 200);
        DrawScannerBand(img, kEdgeBottom, 40, seed + 300);
        ASSERT_EQ(Apply(img, Border(0xF, 50, 5, 3)), kDone);
        EXPECT_EQ(img, text) << "seed " << seed;
    }
}

TEST(BorderRemove, NothingBeyondAWhiteGapLongerThanTheNoiseGoes) {
    // A band with pinholes and, beyond it by a gap one pixel longer than
    // the white-noise length, marks shaped as the band's own steps and
    // notches would be: a stretch as long along the edge as a step (it
    // would be followed if it were joined), a letter and a rule. At every
    // noise length and variance they stay.
    for (int noise : {0, 2, 5, 10})
        for (int variance : {0, 3, 10}) {
            BitImage img(300, 400);
            const std::vector<int> rows = DrawScannerBand(img, kEdgeLeft, 30, static_cast<uint32_t>(noise * 16 + variance));
            BitImage marks(300, 400);
            for (int y = 100; y < 260; ++y) {
                const int start = rows[static_cast<std::size_t>(y)] + noise + 1;
                FillRect(marks, start, y, 10, 1);  // a step's stretch, a gap beyond the band
            }
            FillRect(marks, 30 + 8 + noise + 1, 300, 12, 14);  // a letter
            FillRect(marks, 30 + 8 + noise + 1, 340, 150, 2);  // a rule
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 300; ++x)
                    if (marks.Get(x, y)) img.Set(x, y, true);
            ASSERT_EQ(Apply(img, Border(kEdgeLeft, 60, noise, variance)), kDone);
            int marksLost = 0, bandLeft = 0;
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 300; ++x) {
                    marksLost += marks.Get(x, y) && !img.Get(x, y);
                    bandLeft += img.Get(x, y) && !marks.Get(x, y);
                }
            EXPECT_EQ(marksLost, 0) << "noise " << noise << ", variance " << variance;
            // At the settings a user picks for such a band it goes whole.
            if (noise == 5 && variance == 3) {
                EXPECT_EQ(bandLeft, 0) << "noise " << noise << ", variance " << variance;
            }
        }
}

TEST(BorderRemove, RuleAlongTheBandStaysWhereAWhiteGapRunsBetweenThem) {
    // A form's frame line 4 px thick runs along a scanner's band whose inner
    // edge wanders from 32 to 48 px; where the band comes within the noise
    // length of the line it touches it (and may take it there), elsewhere
    // a white gap longer than the noise runs between them for many rows.
    // There the line's pixels are no band behind a speck: they stay.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        BitImage img(300, 600);
        const std::vector<int> edge = DrawScannerBand(img, kEdgeLeft, 40, seed);
        FillRect(img, 50, 0, 4, 600);
        ASSERT_EQ(Apply(img, Border(kEdgeLeft, 40, 5, 3)), kDone);
        int lost = 0;
        for (int y = 0; y < 600; ++y)
            if (50 - edge[static_cast<std::size_t>(y)] > 5 + 2)  // clear of the band by more than the noise
                for (int x = 50; x < 54; ++x) lost += !img.Get(x, y);
        EXPECT_EQ(lost, 0) << "seed " << seed;
    }
}

TEST(BorderRemove, StepJoinedToAPinholedBandIsFollowed) {
    // The band steps from 20 to 32 px for 160 rows (more than the variance
    // at once), pinholes all through it: the whole band and its step go.
    BitImage img(200, 400);
    FillRect(img, 0, 0, 20, 400);
    FillRect(img, 20, 120, 12, 160);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> perCent(0, 99);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 32; ++x)
            if (perCent(rng) < 5) img.Set(x, y, false);
    FillRect(img, 60, 150, 80, 14);  // text beyond the step
    BitImage expected(200, 400);
    FillRect(expected, 60, 150, 80, 14);
    ASSERT_EQ(Apply(img, Border(kEdgeLeft, 40, 2, 2)), kDone);
    EXPECT_EQ(img, expected);
}

TEST(BorderRemove, TextTouchedByABandKeepsWhatLiesBeyondTheBandsOwnEdge) {
    // A footer line whose letters the bottom band's ragged inner edge comes
    // within the white-noise length of, on a page with bands along all four
    // edges. Near a corner an edge's lines read into the band across, so a
    // pass along the edge that starts there follows an edge far inside the
    // page, and every line shallower than that edge looked like a notch with
    // the band behind it: the letters the band touches went. Away from the
    // corners only what lies within the variance of the band's own depth in
    // a column may go.
    constexpr int kWidth = 800, kHeight = 600, kVariance = 3;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        BitImage text(kWidth, kHeight);
        DrawTextLine(text, 250, kHeight - 50 - 14, 25);
        BitImage img = text;
        DrawScannerBand(img, kEdgeLeft, 40, seed);
        DrawScannerBand(img, kEdgeTop, 40, seed + 100);
        DrawScannerBand(img, kEdgeRight, 40, seed + 200);
        const std::vector<int> bottom = DrawScannerBand(img, kEdgeBottom, 40, seed + 300);
        ASSERT_EQ(Apply(img, Border(0xF, 20, 5, kVariance)), kDone);
        int lost = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (text.Get(x, y) && !img.Get(x, y) &&
                    kHeight - 1 - y >= bottom[static_cast<std::size_t>(x)] + kVariance)
                    ++lost;
        EXPECT_EQ(lost, 0) << "seed " << seed;
    }
}

}  // namespace
}  // namespace ks

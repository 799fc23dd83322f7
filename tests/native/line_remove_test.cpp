// Tests of line removal: direction, the length and width bounds, gap
// bridging, variance, walls, touching strokes and strokes joining at a
// shallow angle, a rough rule alone, the wall percentage,
// remove-entire, units, region, stop, parameters, and agreement of the
// horizontal path (which reads the page's column runs) with the vertical one.
#include <gtest/gtest.h>

#include "core_fixtures.h"
#include "line_remove.h"

namespace ks {
namespace {

using test::FillRect;
using test::PageOf;

LineRemoveParams Rule(unsigned type = kLineHorizontal, int length = 50, int width = 5, int wall = 3,
                      int percent = 40, unsigned flags = 0, int gap = 0, int variance = 0) {
    LineRemoveParams p;
    p.removeType = type;
    p.minLineLength = length;
    p.maxLineWidth = width;
    p.wallHeight = wall;
    p.maxWallPercent = percent;
    p.flags = flags;
    p.gapLength = gap;
    p.variance = variance;
    return p;
}

int Apply(BitImage &img, const LineRemoveParams &p, const EffectContext &ctx = EffectContext{}, int dpi = 300) {
    PageRecord page = PageOf(img, dpi);
    return LineRemove(page, p, ctx);
}

BitImage Transposed(const BitImage &img) {
    BitImage t(img.Height(), img.Width());
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) t.Set(y, x, img.Get(x, y));
    return t;
}

TEST(LineRemove, DirectionChoosesWhichLinesGo) {
    BitImage img(120, 120);
    FillRect(img, 10, 30, 100, 3);  // horizontal
    FillRect(img, 60, 50, 3, 60);   // vertical, apart from it
    BitImage onlyVertical(120, 120), onlyHorizontal(120, 120);
    FillRect(onlyVertical, 60, 50, 3, 60);
    FillRect(onlyHorizontal, 10, 30, 100, 3);

    BitImage h = img;
    ASSERT_EQ(Apply(h, Rule(kLineHorizontal)), kDone);
    EXPECT_EQ(h, onlyVertical);
    BitImage v = img;
    ASSERT_EQ(Apply(v, Rule(kLineVertical)), kDone);
    EXPECT_EQ(v, onlyHorizontal);
    // Other codes load as 1, as the dialog does.
    BitImage other = img;
    ASSERT_EQ(Apply(other, Rule(7)), kDone);
    EXPECT_EQ(other, onlyVertical);
}

TEST(LineRemove, LengthAndWidthBoundsAreInclusive) {
    struct Case { int length, thickness; bool removed; };
    // Least length 50, greatest width 5.
    const Case cases[] = {{49, 3, false}, {50, 3, true}, {80, 5, true}, {80, 6, false}, {80, 1, true}};
    for (const Case &c : cases) {
        BitImage img(120, 40);
        FillRect(img, 10, 10, c.length, c.thickness);
        ASSERT_EQ(Apply(img, Rule()), kDone);
        EXPECT_EQ(img == BitImage(120, 40), c.removed) << c.length << "x" << c.thickness;
    }
}

TEST(LineRemove, GapsAreBridgedOnlyWithTheFlagAndUpToTheLength) {
    // Two pieces of 40 with a 4-px break: each too short alone.
    BitImage img(120, 30);
    FillRect(img, 10, 10, 40, 3);
    FillRect(img, 54, 10, 40, 3);
    const BitImage before = img;
    struct Case { unsigned flags; int gap; bool removed; };
    const Case cases[] = {{0, 10, false}, {kLineUseGap, 3, false}, {kLineUseGap, 4, true}};
    for (const Case &c : cases) {
        BitImage work = before;
        ASSERT_EQ(Apply(work, Rule(kLineHorizontal, 60, 5, 3, 40, c.flags, c.gap)), kDone);
        EXPECT_EQ(work == BitImage(120, 30), c.removed) << c.flags << " gap " << c.gap;
    }
}

TEST(LineRemove, GapBetweenTwoStrokesEndsTheLine) {
    // Two letters' feet on one baseline: a stroke, a gap, a stroke. The
    // white between them is not a break of a rule.
    BitImage img(140, 60);
    FillRect(img, 10, 40, 30, 2);   // foot of the first letter...
    FillRect(img, 36, 10, 4, 32);   // ...ending in its stem (a wall)
    FillRect(img, 44, 10, 4, 32);   // next letter's stem right after a 4-px gap
    FillRect(img, 44, 40, 40, 2);   // and its foot
    const BitImage before = img;
    ASSERT_EQ(Apply(img, Rule(kLineHorizontal, 60, 5, 3, 50, kLineUseGap, 6)), kDone);
    EXPECT_EQ(img, before);
}

TEST(LineRemove, VarianceFollowsAOnePixelStep) {
    // A 1-px rule that steps down by one pixel half way: two pieces of 40.
    BitImage img(120, 30);
    FillRect(img, 10, 10, 40, 1);
    FillRect(img, 50, 11, 40, 1);
    const BitImage before = img;
    BitImage strict = before;
    ASSERT_EQ(Apply(strict, Rule(kLineHorizontal, 60)), kDone);
    EXPECT_EQ(strict, before);
    BitImage flagOnly = before;  // the flag with variance 0 follows nothing more
    ASSERT_EQ(Apply(flagOnly, Rule(kLineHorizontal, 60, 5, 3, 40, kLineUseVariance, 0, 0)), kDone);
    EXPECT_EQ(flagOnly, before);
    BitImage followed = before;
    ASSERT_EQ(Apply(followed, Rule(kLineHorizontal, 60, 5, 3, 40, kLineUseVariance, 0, 1)), kDone);
    EXPECT_EQ(followed, BitImage(120, 30));
}

TEST(LineRemove, SkewedRuleGoesWithVariance) {
    // 1 px down every 20 px over 200 px, 2 px thick.
    BitImage img(240, 40);
    for (int x = 20; x < 220; ++x) FillRect(img, x, 10 + (x - 20) / 20, 1, 2);
    ASSERT_EQ(Apply(img, Rule(kLineHorizontal, 150, 4, 3, 40, kLineUseVariance, 0, 1)), kDone);
    EXPECT_EQ(img, BitImage(240, 40));
}

// A 3-px rule at rows 20..22 from x 10 to 109, crossed by a stroke 4 px wide
// at x 50..53, rows 5..39.
BitImage CrossedRule() {
    BitImage img(120, 50);
    FillRect(img, 10, 20, 100, 3);
    FillRect(img, 50, 5, 4, 35);
    return img;
}

TEST(LineRemove, WallKeepsTheStrokeWholeAndEntireCutsIt) {
    BitImage img = CrossedRule();
    ASSERT_EQ(Apply(img, Rule()), kDone);
    BitImage stroke(120, 50);
    FillRect(stroke, 50, 5, 4, 35);
    EXPECT_EQ(img, stroke);

    BitImage entire = CrossedRule();
    ASSERT_EQ(Apply(entire, Rule(kLineHorizontal, 50, 5, 3, 40, kLineRemoveEntire)), kDone);
    FillRect(stroke, 50, 20, 4, 3, false);
    EXPECT_EQ(entire, stroke);
}

TEST(LineRemove, ProtrusionBelowWallHeightIsNotAWall) {
    // A 3-px bump on the rule: at wall height 3 a stroke ending on the rule
    // (it keeps the rule's row it ends on), at 4 not a wall (the band goes;
    // what sticks out beyond the band's 1-px roughness stays).
    BitImage img(120, 40);
    FillRect(img, 10, 20, 100, 3);
    FillRect(img, 50, 17, 5, 3);
    BitImage wall = img;
    ASSERT_EQ(Apply(wall, Rule(kLineHorizontal, 50, 5, 3)), kDone);
    BitImage kept(120, 40);
    FillRect(kept, 50, 17, 5, 4);
    EXPECT_EQ(wall, kept);
    BitImage bump = img;
    ASSERT_EQ(Apply(bump, Rule(kLineHorizontal, 50, 5, 4)), kDone);
    BitImage left(120, 40);
    FillRect(left, 50, 17, 5, 2);
    EXPECT_EQ(bump, left);
}

TEST(LineRemove, StrokeEndingOnTheRuleKeepsTheRowItEndsOn) {
    BitImage img(120, 50);
    FillRect(img, 10, 20, 100, 3);
    FillRect(img, 50, 5, 4, 16);  // a stem from above, ending in the rule's top row
    ASSERT_EQ(Apply(img, Rule()), kDone);
    BitImage expected(120, 50);
    FillRect(expected, 50, 5, 4, 16);
    EXPECT_EQ(img, expected);
}

TEST(LineRemove, StrokeJoiningTheRuleAtAShallowAngleKeepsTheRuleUnderIt) {
    // A stem from below ends on the rule (rows 20..22); its shoulder runs
    // off to the right two rows under the rule, too low to be a wall by
    // itself. The shoulder's columns keep the rule's pixels (the letter is
    // not cut off its stem); the stem keeps the row it ends on.
    BitImage img(120, 50);
    FillRect(img, 10, 20, 100, 3);
    FillRect(img, 50, 23, 4, 17);  // stem
    FillRect(img, 54, 23, 7, 2);   // shoulder
    ASSERT_EQ(Apply(img, Rule()), kDone);
    BitImage expected(120, 50);
    FillRect(expected, 50, 22, 4, 18);
    FillRect(expected, 54, 20, 7, 5);
    EXPECT_EQ(img, expected);
    // With remove-entire the band's rows go there too; the shoulder stays.
    BitImage entire(120, 50);
    FillRect(entire, 10, 20, 100, 3);
    FillRect(entire, 50, 23, 4, 17);
    FillRect(entire, 54, 23, 7, 2);
    ASSERT_EQ(Apply(entire, Rule(kLineHorizontal, 50, 5, 3, 40, kLineRemoveEntire)), kDone);
    EXPECT_FALSE(entire.Get(56, 21));
    EXPECT_TRUE(entire.Get(56, 23));
    EXPECT_TRUE(entire.Get(56, 24));
}

TEST(LineRemove, RoughRuleWithNoInkAroundGoesWhole) {
    // 1-px roughness on both edges and a 2-px bump that belongs to no
    // stroke: nothing is attached, so the whole rule goes, roughness
    // included; only the bump's row beyond the roughness stays.
    BitImage img(140, 40);
    FillRect(img, 10, 20, 120, 3);
    for (int x = 12; x < 128; x += 7) FillRect(img, x, 19, 2, 1);
    for (int x = 15; x < 128; x += 5) FillRect(img, x, 23, 1, 1);
    FillRect(img, 70, 23, 6, 2);
    ASSERT_EQ(Apply(img, Rule(kLineHorizontal, 50, 5, 4)), kDone);
    BitImage left(140, 40);
    FillRect(left, 70, 24, 6, 1);  // the bump beyond the band's roughness stays
    EXPECT_EQ(img, left);
}

TEST(LineRemove, WallPercentageLetsACandidateStayWhole) {
    // 100 px of rule, 40 of them under five 8-px strokes: 40 %.
    BitImage img(130, 50);
    FillRect(img, 10, 20, 100, 3);
    for (int i = 0; i < 5; ++i) FillRect(img, 15 + 20 * i, 5, 8, 35);
    const BitImage before = img;
    BitImage stays = before;
    ASSERT_EQ(Apply(stays, Rule(kLineHorizontal, 50, 5, 3, 39)), kDone);
    EXPECT_EQ(stays, before);
    BitImage goes = before;
    ASSERT_EQ(Apply(goes, Rule(kLineHorizontal, 50, 5, 3, 40)), kDone);
    EXPECT_FALSE(goes == before);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(goes.Get(15 + 20 * i, 21)) << "stroke " << i;
    EXPECT_FALSE(goes.Get(12, 21));
}

TEST(LineRemove, SizesInThousandthsUseTheHorizontalResolution) {
    // 0.2 inch is 60 px at 300 dpi and 20 px at 100 dpi; a 40-px rule.
    LineRemoveParams p = Rule(kLineHorizontal, 200);
    p.flags = kUnitThousandths;
    for (int dpi : {300, 100}) {
        BitImage img(80, 20);
        FillRect(img, 10, 10, 40, 2);
        ASSERT_EQ(Apply(img, p, EffectContext{}, dpi), kDone);
        EXPECT_EQ(img == BitImage(80, 20), dpi == 100) << dpi;
    }
    const LineRule r = ResolveLineRule(Rule(kLineHorizontal, 200, 5, 10, 40, kUnitThousandths | kLineUseGap, 0, 7), 300);
    EXPECT_EQ(r.minLength, 60);
    EXPECT_EQ(r.maxWidth, 5);   // never a unit
    EXPECT_EQ(r.wallHeight, 3);
    EXPECT_EQ(r.gap, 0);        // 0 stays 0
    EXPECT_EQ(r.variance, 0);   // flag clear
}

TEST(LineRemove, OnlyPixelsInsideTheRegionChange) {
    BitImage img(120, 30);
    FillRect(img, 10, 10, 100, 3);
    Mask region(120, 30), changed;
    FillRect(region, 0, 0, 60, 30);
    EffectContext ctx;
    ctx.region = &region;
    ctx.changed = &changed;
    ASSERT_EQ(Apply(img, Rule(kLineHorizontal, 80), ctx), kDone);  // judged by its full length
    BitImage expected(120, 30);
    FillRect(expected, 60, 10, 50, 3);
    EXPECT_EQ(img, expected);
    BitImage removed(120, 30);
    FillRect(removed, 10, 10, 50, 3);
    EXPECT_EQ(changed, removed);

    Mask small(60, 30);
    ctx.region = &small;
    EXPECT_EQ(Apply(img, Rule(), ctx), kBadParams);
}

TEST(LineRemove, StopLeavesThePageAsItWas) {
    BitImage img = CrossedRule();
    const BitImage before = img;
    for (int stopAt : {1, 2, 3, 100}) {
        struct Counter { int calls, stopAt; } counter{0, stopAt};
        EffectContext ctx;
        ctx.progress.fn = [](int, void *user) {
            auto *c = static_cast<Counter *>(user);
            return ++c->calls >= c->stopAt ? 0 : 1;
        };
        ctx.progress.user = &counter;
        const int result = Apply(img, Rule(), ctx);
        if (result == kDone) continue;  // fewer reports than stopAt
        EXPECT_EQ(result, kStopped);
        EXPECT_EQ(img, before);
    }
}

TEST(LineRemove, RejectsParametersOutOfRangeAndOtherDepths) {
    BitImage img(40, 40);
    const LineRemoveParams bad[] = {Rule(kLineHorizontal, 0),         Rule(kLineHorizontal, 50, 0),
                                    Rule(kLineHorizontal, 50, 101),   Rule(kLineHorizontal, 50, 5, 0),
                                    Rule(kLineHorizontal, 50, 5, 3, -1), Rule(kLineHorizontal, 50, 5, 3, 101),
                                    Rule(kLineHorizontal, 50, 5, 3, 40, 0, -1),
                                    Rule(kLineHorizontal, 50, 5, 3, 40, 0, 0, -1)};
    for (const LineRemoveParams &p : bad) EXPECT_EQ(Apply(img, p), kBadParams);
    EXPECT_EQ(Apply(img, Rule(kLineHorizontal, 50, 100, 1, 0, 0, 0, 0)), kDone);
    PageRecord page = PageOf(img);
    page.bitsPerPixel = 8;
    EXPECT_EQ(LineRemove(page, Rule(), EffectContext{}), kBadParams);
    page = PageOf(img);
    page.flags = 0;
    EXPECT_EQ(LineRemove(page, Rule(), EffectContext{}), kNoBitmap);
}

TEST(LineRemove, HorizontalPathMatchesVerticalOnTheTransposedPage) {
    // Random rules, strokes and noise on an odd-sized page: the horizontal
    // path (transposing the page) must equal the vertical one on the
    // transposed page, transposed back, bit for bit.
    BitImage img = test::RandomPage(203, 157, 0.02, 99);
    for (int y = 12; y < 150; y += 23) FillRect(img, 5, y, 190, 1 + y % 3);
    for (int x = 17; x < 200; x += 31) FillRect(img, x, 3, 2 + x % 3, 140);
    const LineRemoveParams flags[] = {Rule(kLineHorizontal, 40), Rule(kLineHorizontal, 40, 4, 2, 60, kLineUseGap, 3),
                                      Rule(kLineHorizontal, 40, 4, 3, 60, kLineUseVariance | kLineRemoveEntire, 0, 1)};
    for (LineRemoveParams p : flags) {
        BitImage h = img;
        ASSERT_EQ(Apply(h, p), kDone);
        BitImage v = Transposed(img);
        p.removeType = kLineVertical;
        ASSERT_EQ(Apply(v, p), kDone);
        EXPECT_EQ(h, Transposed(v)) << p.flags;
        EXPECT_FALSE(h == img);
    }
}

}  // namespace
}  // namespace ks

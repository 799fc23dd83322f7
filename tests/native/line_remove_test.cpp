// Tests of line removal: direction, the length and width bounds, gap
// bridging, variance, walls, touching and slanted crossing strokes, a rough
// rule and a clean one, letters on a rule at every wall height, a long rule
// judged on its stretches, the wall percentage, remove-entire, units, huge
// sizes, region, stop, parameters, many rules followed past bars that
// cross them all, and agreement of the horizontal path
// (which reads the page's column runs) with the vertical one.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "components.h"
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

// 8-connected pieces of black.
std::size_t CountPieces(const BitImage &img) { return FindComponents(img.View(), Connectivity::kEight).Size(); }

// Pixels black in a and white in b.
BitImage AndNot(const BitImage &a, const BitImage &b) {
    BitImage r(a.Width(), a.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) r.Set(x, y, a.Get(x, y) && !b.Get(x, y));
    return r;
}

struct Rect {
    int x, y, w, h;
};
BitImage Drawn(int width, int height, const std::vector<Rect> &rects) {
    BitImage img(width, height);
    for (const Rect &r : rects) FillRect(img, r.x, r.y, r.w, r.h);
    return img;
}
int BlackPixels(const BitImage &img) {
    int n = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) n += img.Get(x, y);
    return n;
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

TEST(LineRemove, ProtrusionKeepsWhatLiesOutsideTheBand) {
    // A 3-px bump on a clean rule. At wall height 3 a stroke entering the
    // rule: it keeps its width through the band. At 4 not a wall (and the
    // line has no stroke to measure strokes by): the band goes, and what
    // lies outside it stays.
    BitImage img(120, 40);
    FillRect(img, 10, 20, 100, 3);
    FillRect(img, 50, 17, 5, 3);
    BitImage wall = img;
    ASSERT_EQ(Apply(wall, Rule(kLineHorizontal, 50, 5, 3)), kDone);
    BitImage kept(120, 40);
    FillRect(kept, 50, 17, 5, 6);
    EXPECT_EQ(wall, kept);
    BitImage bump = img;
    ASSERT_EQ(Apply(bump, Rule(kLineHorizontal, 50, 5, 4)), kDone);
    BitImage left(120, 40);
    FillRect(left, 50, 17, 5, 3);
    EXPECT_EQ(bump, left);
}

TEST(LineRemove, StrokeEnteringTheRuleKeepsItsWidthThroughTheBand) {
    // A stem from above ending in the rule's top row: where it ends inside
    // the band cannot be told, so it keeps its width for the rule's whole
    // thickness; the rule goes beside it. With remove-entire the band goes
    // under it too.
    BitImage img(120, 50);
    FillRect(img, 10, 20, 100, 3);
    FillRect(img, 50, 5, 4, 16);
    BitImage entire = img;
    ASSERT_EQ(Apply(img, Rule()), kDone);
    BitImage expected(120, 50);
    FillRect(expected, 50, 5, 4, 18);
    EXPECT_EQ(img, expected);
    ASSERT_EQ(Apply(entire, Rule(kLineHorizontal, 50, 5, 3, 40, kLineRemoveEntire)), kDone);
    BitImage stem(120, 50);
    FillRect(stem, 50, 5, 4, 15);
    EXPECT_EQ(entire, stem);
}

TEST(LineRemove, LettersStandingOnABaselineRuleKeepTheirFeet) {
    // Letters standing on a 3-px rule (rows 30..32):
    //  * an "n" whose feet the rule covers but for their top row: the stems
    //    enter the band and keep it under them (a row of rule stays under
    //    each, below the letter); the feet lie along the rule and come back
    //    at a stroke's width (the stems' 3 px);
    //  * an "n" whose serifs end a row below the rule: the stems cross the
    //    band (a row of them shows below), and the serifs' wings stick out
    //    under it by that one row only, too little to be strokes of their
    //    own; they lie next to the crossing stems, so they are the letter's
    //    feet and keep the band's rows up to a stroke's width;
    //  * an "L" whose bar sinks a row below the rule beside its stem, which
    //    ends in the band: the bar lies next to the stem standing on the
    //    rule, so it is the letter's too.
    // Every pixel of the letter stays and the rule goes elsewhere, at every
    // wall height.
    struct Case {
        const char *name;
        std::vector<Rect> letter;
        int ruleLeft;  // rule pixels that may stay
    };
    const Case cases[] = {
        {"feet in the band", {{50, 10, 3, 22}, {62, 14, 3, 18}, {50, 10, 15, 3}, {47, 29, 9, 3}, {59, 29, 9, 3}}, 6},
        {"serifs below the band", {{50, 10, 3, 24}, {62, 14, 3, 20}, {50, 10, 15, 3}, {46, 31, 11, 3}, {58, 31, 11, 3}}, 6},
        {"a bar below the band beside its stem", {{50, 10, 3, 22}, {53, 31, 12, 3}}, 3},
    };
    for (const Case &c : cases) {
        const BitImage letter = Drawn(160, 45, c.letter);
        for (int wall : {3, 5, 10}) {
            BitImage work = letter;
            FillRect(work, 5, 30, 150, 3);
            ASSERT_EQ(Apply(work, Rule(kLineHorizontal, 50, 5, wall, 40)), kDone);
            EXPECT_EQ(AndNot(letter, work), BitImage(160, 45)) << c.name << ", wall " << wall;
            EXPECT_LE(BlackPixels(AndNot(work, letter)), c.ruleLeft) << c.name << ", wall " << wall;
        }
    }
}

TEST(LineRemove, StemAlongAVerticalRuleStays) {
    // A "b" whose 3-px stem lies on a vertical 3-px rule, two of its
    // columns inside the rule. The bowl's bars enter the band from the
    // side and keep it under them; the stem lies along the rule and comes
    // back at a stroke's width (the bars' 3 rows), so the letter stays
    // whole and only a column of rule beside the bars is left.
    auto letter = [](BitImage &img) {
        FillRect(img, 31, 50, 3, 31);  // stem, columns 31..33, rows 50..80
        FillRect(img, 33, 60, 13, 3);  // bowl: top bar
        FillRect(img, 33, 78, 13, 3);  // bottom bar
        FillRect(img, 43, 60, 3, 21);  // right side
    };
    BitImage img(70, 240);
    FillRect(img, 30, 10, 3, 220);  // columns 30..32
    letter(img);
    BitImage only(70, 240);
    letter(only);
    ASSERT_EQ(Apply(img, Rule(kLineVertical, 100, 5, 5, 40)), kDone);
    EXPECT_EQ(AndNot(only, img), BitImage(70, 240));
    BitImage stubs(70, 240);
    FillRect(stubs, 30, 60, 1, 3);
    FillRect(stubs, 30, 78, 1, 3);
    EXPECT_EQ(AndNot(AndNot(img, only), stubs), BitImage(70, 240));
}

// A 4-px stroke slanting down to the right by one pixel per row, crossing a
// 3-px rule at rows 20..22.
BitImage SlantedStrokeOnRule() {
    BitImage img(140, 50);
    FillRect(img, 10, 20, 120, 3);
    for (int y = 6; y < 36; ++y) FillRect(img, 40 + (y - 6) / 2, y, 4, 1);
    return img;
}

TEST(LineRemove, SlantedStrokeCrossingTheRuleStaysWhole) {
    // No column of the stroke reaches both above and below the band, yet
    // the band under it stays (taken from where it meets the band above and
    // below), so the stroke is not cut; the rule goes everywhere else.
    BitImage img = SlantedStrokeOnRule();
    ASSERT_EQ(Apply(img, Rule(kLineHorizontal, 50, 5, 3)), kDone);
    BitImage stroke(140, 50);
    for (int y = 6; y < 36; ++y) FillRect(stroke, 40 + (y - 6) / 2, y, 4, 1);
    EXPECT_EQ(CountPieces(img), 1);
    BitImage outsideBand = stroke;
    FillRect(outsideBand, 0, 20, 140, 3, false);
    EXPECT_EQ(AndNot(outsideBand, img), BitImage(140, 50));  // nothing of it outside the band lost
    BitImage ruleLeft = AndNot(img, stroke);
    int left = 0;
    for (int x = 0; x < 140; ++x)
        for (int y = 20; y < 23; ++y) left += ruleLeft.Get(x, y);
    EXPECT_LE(left, 6);  // a pixel or so of rule beside each end, where it enters the band
    // With remove-entire the band goes under it too: two pieces.
    BitImage entire = SlantedStrokeOnRule();
    ASSERT_EQ(Apply(entire, Rule(kLineHorizontal, 50, 5, 3, 40, kLineRemoveEntire)), kDone);
    EXPECT_EQ(CountPieces(entire), 2);
}

TEST(LineRemove, RoughRuleGoesWithItsRoughness) {
    // 1-px roughness on both edges and a 2-px bump: the rule goes with its
    // roughness; the bump reaches beyond the roughness, so what lies outside
    // the band stays.
    BitImage img(140, 40);
    FillRect(img, 10, 20, 120, 3);
    for (int x = 12; x < 128; x += 7) FillRect(img, x, 19, 2, 1);
    for (int x = 15; x < 128; x += 5) FillRect(img, x, 23, 1, 1);
    FillRect(img, 70, 23, 6, 2);
    ASSERT_EQ(Apply(img, Rule(kLineHorizontal, 50, 5, 4)), kDone);
    BitImage left(140, 40);
    FillRect(left, 70, 23, 6, 2);
    EXPECT_EQ(img, left);
}

TEST(LineRemove, LettersAndMarksOnARoughRuleKeepWhatIsTheirs) {
    // A 3-px rule (rows 20..22) rough on both edges (a pixel out every 5
    // columns above and below, never in the same column), so a pixel
    // beyond either edge is the rule's roughness, and with it:
    //  * a stem standing on the rule with a 1-px serif bar lying along its
    //    top edge, within the roughness: the bar runs on from the stem's
    //    ink outside the band, so it is the letter's edge and stays;
    //  * a period (5 x 5) lying across the rule, out by the roughness on
    //    both sides for five columns in a row, which the rule's wobble
    //    never is: a mark on the rule, kept whole.
    // Each used to lose its pixels within the roughness (the period all of
    // them). The rule goes elsewhere, but for the band under the stem.
    struct Case {
        const char *name;
        std::vector<Rect> mark;
        int ruleLeft;  // rule pixels that may stay
    };
    const Case cases[] = {
        {"a serif bar on the roughness", {{100, 5, 3, 15}, {95, 19, 13, 1}}, 9},
        {"a period across the rule", {{60, 18, 5, 1}, {59, 19, 7, 5}, {60, 24, 5, 1}}, 15},
    };
    for (const Case &c : cases) {
        const BitImage mark = Drawn(200, 40, c.mark);
        BitImage work(200, 40);
        FillRect(work, 10, 20, 180, 3);
        for (int x = 12; x < 188; x += 5) work.Set(x, 19, true);
        for (int x = 14; x < 188; x += 5) work.Set(x, 23, true);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (mark.Get(x, y)) work.Set(x, y, true);
        ASSERT_EQ(Apply(work, Rule(kLineHorizontal, 50, 5, 4)), kDone);
        EXPECT_EQ(AndNot(mark, work), BitImage(200, 40)) << c.name;
        EXPECT_LE(BlackPixels(AndNot(work, mark)), c.ruleLeft) << c.name;
    }
}

TEST(LineRemove, ChainRunningOnPastTheRulesEndLeavesTheLettersThere) {
    // A 3-px rule (rows 30..32) ends where a word starts: three letters
    // whose 2-row feet lie on the rule's rows (31..32), stems rising from
    // them, 3 px of white between the letters. The gap length bridges that
    // white, so the chain runs on along the feet; but past the rule's end
    // its band is no longer solid on the page (the feet cover two of its
    // three rows, white lies between them): the letters keep their feet,
    // and the whole rule goes.
    BitImage letters(200, 45);
    for (int x = 121; x < 160; x += 13) {
        FillRect(letters, x, 31, 10, 2);      // a foot
        FillRect(letters, x + 3, 8, 3, 23);  // its stem
    }
    BitImage work = letters;
    FillRect(work, 10, 30, 111, 3);
    ASSERT_EQ(Apply(work, Rule(kLineHorizontal, 50, 5, 10, 40, kLineUseGap, 4)), kDone);
    EXPECT_EQ(work, letters);
}

TEST(LineRemove, CleanRuleLeavesTheEdgeOfALetterAlongIt) {
    // A letter's 1-px edge lying along a clean rule, one pixel beyond it:
    // the rule has no roughness of its own, so that row is the letter's.
    // The edge lies along the rule and comes back at a stroke's width (the
    // stem's 3 px): two rows of the band; the stem it belongs to enters the
    // band and, the letter ending where its edge does, keeps as many.
    BitImage img(140, 40);
    FillRect(img, 10, 20, 120, 3);
    FillRect(img, 60, 23, 12, 1);
    FillRect(img, 60, 24, 3, 10);
    ASSERT_EQ(Apply(img, Rule(kLineHorizontal, 50, 5, 4)), kDone);
    BitImage letter(140, 40);
    FillRect(letter, 60, 23, 12, 1);
    FillRect(letter, 60, 24, 3, 10);
    FillRect(letter, 60, 21, 12, 2);
    EXPECT_EQ(img, letter);
}

TEST(LineRemove, SpecksOnARuleLeaveNoStubs) {
    // Specks of 2 x 2 px on both edges of a clean rule beside a letter:
    // too short to be strokes, they keep what lies outside the band and
    // the band goes under them.
    BitImage img(200, 40);
    FillRect(img, 10, 20, 180, 3);
    FillRect(img, 100, 5, 3, 15);  // a stem entering the rule: the line has a stroke
    BitImage specks(200, 40);
    for (int x = 20; x < 90; x += 9) {
        FillRect(specks, x, 18, 2, 2);
        FillRect(specks, x + 4, 23, 2, 2);
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (specks.Get(x, y)) img.Set(x, y, true);
    ASSERT_EQ(Apply(img, Rule(kLineHorizontal, 50, 5, 10)), kDone);
    BitImage expected = specks;
    FillRect(expected, 100, 5, 3, 18);
    EXPECT_EQ(img, expected);
}

TEST(LineRemove, LetterOnARuleStaysWholeAtEveryWallHeight) {
    // A ring 22 px tall (an "o") and a stem with a shoulder (an "n") sitting
    // across a 3-px rule through their middle, at wall heights up to far
    // beyond the letters, with variance: the letters stay whole, the rule
    // between and inside them goes.
    auto letters = [](BitImage &img) {
        FillRect(img, 40, 10, 20, 3);
        FillRect(img, 40, 29, 20, 3);
        FillRect(img, 40, 10, 3, 22);
        FillRect(img, 57, 10, 3, 22);
        FillRect(img, 80, 10, 3, 22);
        FillRect(img, 80, 10, 14, 3);
        FillRect(img, 92, 10, 3, 22);
    };
    BitImage only(160, 45);
    letters(only);
    for (int wall : {3, 10, 15, 30, 32767}) {
        BitImage img(160, 45);
        letters(img);
        FillRect(img, 5, 19, 150, 3);
        ASSERT_EQ(Apply(img, Rule(kLineHorizontal, 50, 5, wall, 50, kLineUseVariance | kLineUseGap, 8, 3)), kDone);
        EXPECT_EQ(img, only) << "wall " << wall;
    }
}

TEST(LineRemove, LongRuleThroughTextIsJudgedOnItsStretches) {
    // A column rule 600 px long; over rows 150..449 letter strokes 4 px
    // tall cross it every 6 rows (two thirds of that stretch are walls, a
    // third of the whole rule). At 30 % the rule as a whole has too many
    // walls, but it goes where it runs free and stays where the text is
    // dense; the strokes stay whole everywhere.
    BitImage img(60, 640);
    FillRect(img, 30, 20, 3, 600);
    BitImage strokes(60, 640);
    for (int y = 150; y < 450; y += 6) {
        FillRect(img, 20, y, 23, 4);
        FillRect(strokes, 20, y, 23, 4);
    }
    BitImage whole = img;
    ASSERT_EQ(Apply(img, Rule(kLineVertical, 100, 5, 3, 30)), kDone);
    for (int y : {30, 100, 500, 600}) EXPECT_FALSE(img.Get(31, y)) << y;
    for (int y : {252, 300, 348}) EXPECT_TRUE(img.Get(31, y + 4)) << y;  // between strokes, inside the text
    EXPECT_EQ(AndNot(strokes, img), BitImage(60, 640));
    // Judged as a whole (least length 600) it stays.
    ASSERT_EQ(Apply(whole, Rule(kLineVertical, 600, 5, 3, 30)), kDone);
    EXPECT_TRUE(whole.Get(31, 30));
}

TEST(LineRemove, WallPercentageLetsACandidateStayWhole) {
    // 100 px of rule, 40 of them under five 8-px strokes: 40 %. The least
    // length is the rule's, so it is judged as a whole.
    BitImage img(130, 50);
    FillRect(img, 10, 20, 100, 3);
    for (int i = 0; i < 5; ++i) FillRect(img, 15 + 20 * i, 5, 8, 35);
    const BitImage before = img;
    BitImage stays = before;
    ASSERT_EQ(Apply(stays, Rule(kLineHorizontal, 100, 5, 3, 39)), kDone);
    EXPECT_EQ(stays, before);
    BitImage goes = before;
    ASSERT_EQ(Apply(goes, Rule(kLineHorizontal, 100, 5, 3, 40)), kDone);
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

TEST(LineRemove, HugeSizesMeanNoMoreThanThePage) {
    // Wall height, gap and variance near INT_MAX, in pixels and in
    // thousandths at a huge resolution, give what sizes of the page give.
    BitImage page = test::RandomPage(120, 90, 0.03, 5);
    FillRect(page, 5, 30, 110, 2);
    FillRect(page, 40, 10, 3, 60);
    const unsigned flags = kLineUseGap | kLineUseVariance;
    BitImage reference = page;
    ASSERT_EQ(Apply(reference, Rule(kLineHorizontal, 50, 5, 121, 40, flags, 90, 120)), kDone);
    for (const bool thousandths : {false, true}) {
        LineRemoveParams p = Rule(kLineHorizontal, 50, 5, INT_MAX, 40, flags, INT_MAX - 1, INT_MAX);
        if (thousandths) p.flags |= kUnitThousandths;
        // In thousandths at INT_MAX dpi even 1 is far longer than the page:
        // no line.
        p.minLineLength = thousandths ? 1 : 50;
        BitImage img = page;
        ASSERT_EQ(Apply(img, p, EffectContext{}, thousandths ? INT_MAX : 300), kDone);
        EXPECT_EQ(img, thousandths ? page : reference);
    }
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

TEST(LineRemove, ProgressGoesForwardThroughEveryStepOfAWorstCase) {
    // Noise with every setting at its largest (every run a line): progress
    // comes often in every step, stays within 0..100 and never goes back,
    // and a stop in the middle of choosing the lines' pixels leaves the
    // page as it was.
    const BitImage noise = test::RandomPage(1200, 1100, 0.5, 3);
    for (unsigned type : {kLineHorizontal, kLineVertical}) {
        const LineRemoveParams p = Rule(type, 10, 100, 32767, 100, kLineUseGap | kLineUseVariance, 32767, 32767);
        struct Log {
            std::vector<int> percents;
            int stopAbove = 101;
        } log;
        EffectContext ctx;
        ctx.progress.fn = [](int percent, void *user) {
            auto *l = static_cast<Log *>(user);
            l->percents.push_back(percent);
            return percent > l->stopAbove ? 0 : 1;
        };
        ctx.progress.user = &log;
        BitImage img = noise;
        ASSERT_EQ(Apply(img, p, ctx), kDone);
        EXPECT_GE(log.percents.size(), 20u);
        for (std::size_t i = 0; i < log.percents.size(); ++i) {
            EXPECT_GE(log.percents[i], 0);
            EXPECT_LE(log.percents[i], 100);
            if (i > 0) {
                EXPECT_GE(log.percents[i], log.percents[i - 1]);
            }
        }
        log.percents.clear();
        log.stopAbove = 86;  // while the pixels of the lines are chosen
        BitImage stopped = noise;
        EXPECT_EQ(Apply(stopped, p, ctx), kStopped);
        EXPECT_EQ(stopped, noise);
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

TEST(LineRemove, RulesCrossedByABarAreFollowedPastIt) {
    // Forty-eight rules crossed by full-width bars: in a bar's rows every
    // rule's chain takes the one run there as a wall, and in the next row
    // each must find its own rule again among all the row's runs, however
    // far from the row's start it lies. Every rule goes; the bars stay.
    constexpr int kWidth = 194, kHeight = 120, kPitch = 4;
    BitImage bars(kWidth, kHeight);
    for (int y : {30, 60, 90}) FillRect(bars, 0, y, kWidth, 2);
    BitImage img = bars;
    for (int x = 2; x < kWidth; x += kPitch) FillRect(img, x, 0, 1, kHeight);
    for (unsigned type : {kLineVertical, kLineHorizontal}) {
        BitImage page = type == kLineVertical ? img : Transposed(img);
        ASSERT_EQ(Apply(page, Rule(type, 50, 3, 3, 40)), kDone);
        EXPECT_EQ(page, type == kLineVertical ? bars : Transposed(bars)) << type;
    }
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

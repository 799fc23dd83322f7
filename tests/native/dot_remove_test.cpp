// Tests of dot removal: inclusive size bounds, 4- against 8-connectivity,
// the default range and its guard near glyphs, units, region limits,
// changed pixels, stop and out-of-range parameters, and random pages against
// painting out the components of the grouped set.
#include <gtest/gtest.h>

#include <vector>

#include "components.h"
#include "core_fixtures.h"
#include "dot_remove.h"
#include "pages.h"

namespace ks {
namespace {

using test::FillRect;
using test::PageOf;

DotRemoveParams Sizes(int minW, int minH, int maxW, int maxH, unsigned extra = 0) {
    DotRemoveParams p;
    p.flags = kDotUseSize | extra;
    p.minWidth = minW;
    p.minHeight = minH;
    p.maxWidth = maxW;
    p.maxHeight = maxH;
    return p;
}

int Apply(BitImage &img, const DotRemoveParams &p, const EffectContext &ctx = EffectContext{}, int dpi = 300) {
    PageRecord page = PageOf(img, dpi);
    return DotRemove(page, p, ctx);
}

int ApplyBySize(BitImage &img, const DotRemoveParams &p, const EffectContext &ctx = EffectContext{}) {
    PageRecord page = PageOf(img);
    return DotRemove(page, p, ctx, DotJudge::kSizeOnly);
}

TEST(DotRemove, SizeBoundsAreInclusiveOnBothEnds) {
    struct Case { int w, h; bool removed; };
    // Range 2..4 wide, 3..5 high.
    const Case cases[] = {{1, 3, false}, {2, 3, true}, {4, 5, true}, {5, 5, false},
                          {4, 6, false}, {3, 2, false}, {3, 4, true}};
    for (const Case &c : cases) {
        BitImage img(20, 20);
        FillRect(img, 5, 5, c.w, c.h);
        ASSERT_EQ(Apply(img, Sizes(2, 3, 4, 5)), kDone);
        EXPECT_EQ(img == BitImage(20, 20), c.removed) << c.w << "x" << c.h;
    }
}

TEST(DotRemove, DiagonalsJoinCornerNeighbours) {
    // Two 2x2 squares meeting at a corner: two dots in 4-connectivity, one
    // 4x4 component (too big for a 3x3 range) in 8-connectivity.
    BitImage img(12, 12);
    FillRect(img, 2, 2, 2, 2);
    FillRect(img, 4, 4, 2, 2);
    const BitImage before = img;
    ASSERT_EQ(Apply(img, Sizes(1, 1, 3, 3, kDotUseDiagonals)), kDone);
    EXPECT_EQ(img, before);
    ASSERT_EQ(Apply(img, Sizes(1, 1, 3, 3)), kDone);
    EXPECT_EQ(img, BitImage(12, 12));
}

TEST(DotRemove, SpeckTouchingAGlyphIsPartOfIt) {
    BitImage img(40, 40);
    FillRect(img, 10, 10, 3, 20);  // a stem
    FillRect(img, 13, 15, 2, 2);   // a speck touching it
    const BitImage before = img;
    ASSERT_EQ(Apply(img, Sizes(1, 1, 3, 3, kDotUseDiagonals)), kDone);
    EXPECT_EQ(img, before);
}

TEST(DotRemove, DefaultRangeFollowsResolutionAndGuardsDotsNearGlyphs) {
    const DotRemoveParams defaults;  // kDotUseSize clear: sizes only validated
    EXPECT_EQ(ResolveDotRule(defaults, 300).maxWidth, 3);
    EXPECT_EQ(ResolveDotRule(defaults, 600).maxHeight, 6);
    EXPECT_EQ(ResolveDotRule(defaults, 0).maxWidth, 3);  // unknown resolution: 300 dpi
    EXPECT_EQ(ResolveDotRule(defaults, 300).guard, 6);
    // A resolution nothing bounds does not make the search unbounded.
    EXPECT_EQ(ResolveDotRule(defaults, 20000).maxWidth, ResolveDotRule(defaults, kMaxDefaultsDpi).maxWidth);
    EXPECT_EQ(ResolveDotRule(defaults, 20000).guard, 48);

    BitImage img(80, 40);
    FillRect(img, 20, 15, 3, 15);  // an i's stem
    FillRect(img, 20, 10, 3, 3);   // its dot, 2 px above
    FillRect(img, 60, 5, 3, 3);    // an isolated speck
    FillRect(img, 40, 30, 4, 4);   // a 4x4 period-sized blob: above the default range
    BitImage expected = img;
    FillRect(expected, 60, 5, 3, 3, false);
    ASSERT_EQ(Apply(img, defaults), kDone);
    EXPECT_EQ(img, expected);
    // With explicit sizes, on a page without text lines, the size rule alone
    // decides: the i loses its dot.
    FillRect(expected, 20, 10, 3, 3, false);
    ASSERT_EQ(Apply(img, Sizes(1, 1, 3, 3)), kDone);
    EXPECT_EQ(img, expected);
}

// A line of text at 300 dpi: x-height 20 px, strokes 3 px, letters 2 px
// apart, words 24 px apart. 'n' is two stems under a bar; 'i' one stem.
struct TextLineFixture {
    static constexpr int kTop = 40, kX = 20, kBase = kTop + kX - 1;
    BitImage page{520, 100};
    int pen = 10;

    void N() {
        FillRect(page, pen, kTop, 11, 3);
        FillRect(page, pen, kTop, 3, kX);
        FillRect(page, pen + 8, kTop, 3, kX);
        pen += 11 + 2;
    }
    // An i; returns the left column of its stem.
    int I() {
        FillRect(page, pen, kTop, 3, kX);
        pen += 3 + 2;
        return pen - 5;
    }
    void Word(const char *letters) {
        for (const char *c = letters; *c; ++c) *c == 'i' ? static_cast<void>(I()) : N();
        pen += 24 - 2;
    }
    // `count` words "nin"; returns the left columns of their i's stems.
    std::vector<int> NinWords(int count) {
        std::vector<int> stems;
        for (int w = 0; w < count; ++w) {
            N();
            stems.push_back(I());
            N();
            pen += 24 - 2;
        }
        return stems;
    }
};

TEST(DotRemove, TextMarksStayAndSpecksGoInBothModes) {
    // One page holds every case: each mark is 5 x 5 px (the size of body
    // text dots at 300 dpi) unless said otherwise.
    TextLineFixture f;
    f.Word("nnn");
    f.pen -= 24 - 2;
    const int stem = f.I();  // "nnni": an i at the end of a word
    f.pen += 24 - 2;
    FillRect(f.page, stem - 1, TextLineFixture::kTop - 4 - 5, 5, 5);  // its dot, 4 px above the stem
    f.Word("nnin");
    const int iWord = f.pen - 24 - 4 * 13 + 2;
    (void)iWord;
    f.Word("nnn");
    const int periodX = f.pen - 24 + 2;  // "nnn." : the period right after the word
    FillRect(f.page, periodX, TextLineFixture::kBase - 4, 5, 5);
    f.pen += 6;
    f.Word("nnnn");
    const int ellipsisX = f.pen - 24 + 2;  // "nnnn..."
    for (int k = 0; k < 3; ++k) FillRect(f.page, ellipsisX + 8 * k, TextLineFixture::kBase - 3, 4, 4);
    f.pen += 24;
    f.Word("nnn");
    f.Word("nnn");
    const BitImage text = f.page;

    // Specks: the i's dot moved beside its stem (8 px to the right, at the
    // same height), and a 3 x 3 speck in the middle of the space between the
    // last two words, on the baseline.
    BitImage noisy = text;
    FillRect(noisy, stem + 8, TextLineFixture::kTop - 4 - 5, 5, 5);
    const int spaceMiddle = f.pen - 24 - 3 * 13 - 24 + 1 + 24 / 2 - 2;
    FillRect(noisy, spaceMiddle, TextLineFixture::kBase - 2, 3, 3);
    // The i's own dot alone must stay too (no speck beside it to compare).
    for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 5, 5), Sizes(1, 1, 5, 5, kDotUseDiagonals)}) {
        BitImage img = noisy;
        ASSERT_EQ(Apply(img, p), kDone);
        EXPECT_EQ(img, text) << "flags " << p.flags;
    }
    // Without its stem the same dot is a speck.
    BitImage noStem = text;
    FillRect(noStem, stem, TextLineFixture::kTop, 3, TextLineFixture::kX, false);
    const BitImage expected = [&] {
        BitImage e = noStem;
        FillRect(e, stem - 1, TextLineFixture::kTop - 9, 5, 5, false);
        return e;
    }();
    ASSERT_EQ(Apply(noStem, Sizes(1, 1, 5, 5)), kDone);
    EXPECT_EQ(noStem, expected);
}

TEST(DotRemove, BrokenOffLetterPartsStayAndSpecksBesideLettersGo) {
    // "nnr nnn nnn": the r's ball terminal, 4 x 4 px, broke off its arm and
    // touches it only at a corner (a separate component in 4-connectivity),
    // or stands one white pixel off; a 4 x 4 speck 3 px from the last n of
    // a word, in the x-height band, is dirt however near it lies.
    TextLineFixture f;
    f.N();
    f.N();
    const int stem = f.pen;
    FillRect(f.page, stem, TextLineFixture::kTop, 3, TextLineFixture::kX);  // r: its stem
    FillRect(f.page, stem, TextLineFixture::kTop, 6, 3);                    // and arm
    f.pen += 6 + 2 + 24;
    f.Word("nnn");
    const int wordEnd = f.pen - 24;  // the first column after the word
    f.Word("nnn");
    for (const int gap : {0, 1}) {
        BitImage text = f.page;
        FillRect(text, stem + 6 + gap, TextLineFixture::kTop + 3 + gap, 4, 4);  // the ball, below the arm's end
        BitImage noisy = text;
        FillRect(noisy, wordEnd + 2 + 1, TextLineFixture::kTop + 8, 4, 4);
        for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 5, 5), Sizes(1, 1, 5, 5, kDotUseDiagonals)}) {
            BitImage img = noisy;
            ASSERT_EQ(Apply(img, p), kDone);
            EXPECT_EQ(img, text) << "flags " << p.flags << ", gap " << gap;
        }
    }
}

TEST(DotRemove, TheGuardKeepsAShortWordsDotButNotASpeckDiagonallyAboveIt) {
    // Under a line of text, "in" alone (two glyphs make no line): the
    // defaults' guard keeps its i's dot, 4 px over the stem; a speck as
    // near, but diagonally above the i (left of its columns, above its
    // top), is no mark of the word and goes.
    TextLineFixture f;
    for (int w = 0; w < 5; ++w) f.Word("nnn");
    BitImage text(f.page.Width(), f.page.Height() + 50);
    for (int y = 0; y < f.page.Height(); ++y)
        for (int x = 0; x < f.page.Width(); ++x)
            if (f.page.Get(x, y)) text.Set(x, y, true);
    constexpr int kWordTop = 110, kStem = 300;
    FillRect(text, kStem, kWordTop, 3, TextLineFixture::kX);                // i
    FillRect(text, kStem - 1, kWordTop - 4 - 5, 5, 5);                      // its dot
    FillRect(text, kStem + 5, kWordTop, 11, 3);                             // n
    FillRect(text, kStem + 5, kWordTop, 3, TextLineFixture::kX);
    FillRect(text, kStem + 13, kWordTop, 3, TextLineFixture::kX);
    BitImage noisy = text;
    FillRect(noisy, kStem - 5 - 4, kWordTop - 4 - 4, 4, 4);  // 5 px left of the stem, 4 above its top
    BitImage img = noisy;
    ASSERT_EQ(Apply(img, DotRemoveParams{}), kDone);
    EXPECT_EQ(img, text);
}

TEST(DotRemove, TheDefaultsKeepASliverOfAStrokeAndTakeABlobAsLarge) {
    // 4 px after a word, the defaults take marks up to 7 x 7 px (35 % of
    // the x-height): a 6 x 6 blob there goes; a diagonal sliver in the same
    // box, two pixels thick (a piece of a faded stroke, a third of its box),
    // stays. Explicit sizes 1..6 take both: the range decides there.
    TextLineFixture f;
    for (int w = 0; w < 3; ++w) f.Word("nnn");
    const int space = f.pen - 24 + 4;
    for (int w = 0; w < 3; ++w) f.Word("nnn");
    BitImage sliver = f.page, blob = f.page;
    for (int k = 0; k < 6; ++k) FillRect(sliver, space + std::max(0, 4 - k), TextLineFixture::kTop + 6 + k, 2, 1);
    FillRect(blob, space, TextLineFixture::kTop + 6, 6, 6);
    BitImage img = sliver;
    ASSERT_EQ(Apply(img, DotRemoveParams{}), kDone);
    EXPECT_EQ(img, sliver);
    img = blob;
    ASSERT_EQ(Apply(img, DotRemoveParams{}), kDone);
    EXPECT_EQ(img, f.page);
    img = sliver;
    ASSERT_EQ(Apply(img, Sizes(1, 1, 6, 6)), kDone);
    EXPECT_EQ(img, f.page);
}

TEST(DotRemove, SpecksOfEveryLineGoWhenLinesAreFarApart) {
    // Three lines with white rows between them and a speck beside the last
    // word of each, 6 px off, and two specks one above the other in the top
    // margin, four white rows apart: each speck goes, whichever rows the
    // effect reads the page again for.
    TextLineFixture f;
    for (int w = 0; w < 5; ++w) f.Word("nnn");
    const int lineEnd = f.pen - 24;
    BitImage text(f.page.Width(), 3 * f.page.Height());
    for (int line = 0; line < 3; ++line)
        for (int y = 0; y < f.page.Height(); ++y)
            for (int x = 0; x < f.page.Width(); ++x)
                if (f.page.Get(x, y)) text.Set(x, line * f.page.Height() + y, true);
    BitImage noisy = text;
    for (int line = 0; line < 3; ++line)
        FillRect(noisy, lineEnd + 6, line * f.page.Height() + TextLineFixture::kTop + 6 + 3 * line, 3, 3);
    FillRect(noisy, 100, 5, 3, 3);
    FillRect(noisy, 100, 12, 3, 3);
    for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 5, 5), Sizes(1, 1, 5, 5, kDotUseDiagonals)}) {
        BitImage img = noisy;
        ASSERT_EQ(Apply(img, p), kDone);
        EXPECT_EQ(img, text) << "flags " << p.flags;
    }
}

TEST(DotRemove, TheDotOfAnIStaysWhereTheLineRunsOffItsBaseline) {
    // On a curved or skewed line the baseline near a letter is estimated a
    // few pixels off; an i standing 5 px below its neighbours keeps its dot,
    // taken at the top of the i itself.
    TextLineFixture f;
    f.Word("nnnn");
    const int stem = f.pen;  // "nnnn i nnn nnnn": the i alone, a word space either side
    f.pen += 3 + 24;
    f.Word("nnn");
    f.Word("nnnn");
    constexpr int kDrop = 5;
    FillRect(f.page, stem, TextLineFixture::kTop + kDrop, 3, TextLineFixture::kX);
    FillRect(f.page, stem - 1, TextLineFixture::kTop + kDrop - 4 - 5, 5, 5);
    for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 5, 5), Sizes(1, 1, 5, 5, kDotUseDiagonals)}) {
        BitImage img = f.page;
        ASSERT_EQ(Apply(img, p), kDone);
        EXPECT_EQ(img, f.page) << "flags " << p.flags;
    }
}

TEST(DotRemove, APeriodSitsOnTheBaselineOfTheLetterItFollows) {
    // The line bends down at its end, as a photographed page does: the
    // last word stands 6 px below the baseline its neighbours give, and
    // its period, on that word's own baseline, stays.
    TextLineFixture f;
    for (int w = 0; w < 4; ++w) f.Word("nnn");
    constexpr int kDrop = 6;
    for (int k = 0; k < 2; ++k) {
        FillRect(f.page, f.pen, TextLineFixture::kTop + kDrop, 11, 3);
        FillRect(f.page, f.pen, TextLineFixture::kTop + kDrop, 3, TextLineFixture::kX);
        FillRect(f.page, f.pen + 8, TextLineFixture::kTop + kDrop, 3, TextLineFixture::kX);
        f.pen += 13;
    }
    FillRect(f.page, f.pen, TextLineFixture::kBase + kDrop - 4, 5, 5);
    for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 5, 5), Sizes(1, 1, 5, 5, kDotUseDiagonals)}) {
        BitImage img = f.page;
        ASSERT_EQ(Apply(img, p), kDone);
        EXPECT_EQ(img, f.page) << "flags " << p.flags;
    }
}

TEST(DotRemove, DirtOnTheBaselinesDoesNotTeachThePeriodsSize) {
    // Seven words, each but the last followed by a 1-px speck of dirt on the
    // baseline, the last by a 5 x 5 period: the dirt goes, the period stays
    // (the dirt is no period, so it says nothing of the page's periods).
    TextLineFixture f;
    std::vector<int> ends;
    for (int w = 0; w < 7; ++w) {
        f.Word("nnn");
        ends.push_back(f.pen - 24);
    }
    BitImage text = f.page;
    FillRect(text, ends.back() + 2, TextLineFixture::kBase - 4, 5, 5);
    BitImage noisy = text;
    for (std::size_t w = 0; w + 1 < ends.size(); ++w) FillRect(noisy, ends[w] + 3, TextLineFixture::kBase, 1, 1);
    for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 5, 5)}) {
        BitImage img = noisy;
        ASSERT_EQ(Apply(img, p), kDone);
        EXPECT_EQ(img, text) << "flags " << p.flags;
    }
}

TEST(DotRemove, AMarkStaysOnlyWhereItsRoleSetsIt) {
    // Each case is a line "nnn nnn <letters> nnn nnn" with one small mark
    // near the middle word: kept where a mark of that kind stands, removed
    // where a speck of the same size and shape merely lies near letters.
    constexpr int kTop = TextLineFixture::kTop, kBase = TextLineFixture::kBase;
    enum Letter { kN, kI, kO, kT, kV, kD };
    struct Case {
        const char *what;
        Letter letter;                  // the letter the mark belongs to or hovers over
        int dx, y, w, h;                // the mark, from the letter's left column
        const char *rows;               // its pixels ('#'), row by row; null: a full box
        int commaDx, commaH;            // a comma from the baseline down, from the mark's left (commaH 0: none)
        bool kept;
    };
    const Case cases[] = {
        // An i-dot is centred on the stem of an i: over the o's top, or 3 px
        // off the stem, a dot-sized speck is none.
        {"dot over an i", kI, -1, kTop - 9, 5, 5, nullptr, 0, 0, true},
        {"dot over an o", kO, 3, kTop - 9, 5, 5, nullptr, 0, 0, false},
        {"dot 3 px off the stem", kI, 2, kTop - 9, 5, 5, nullptr, 0, 0, false},
        // A t's stem rises above the x-line, as an i's does where the line
        // runs off its estimate, but its bar crosses below its top.
        {"dot over a t", kT, 2, kTop - 15, 5, 5, nullptr, 0, 0, false},
        // The left arm of a roman v stands straight under its serif and
        // leans back only lower down; the stem of a D rises above the
        // x-line as straight as an i's.
        {"dot over the arm of a v", kV, -1, kTop - 9, 5, 5, nullptr, 0, 0, false},
        {"dot over the stem of a D", kD, -1, kTop - 6 - 9, 5, 5, nullptr, 0, 0, false},
        // An accent is a slanted pen stroke over its letter; a solid blot
        // of its size is a speck.
        {"acute accent", kN, 3, kTop - 6, 5, 3, "...##.###.##...", 0, 0, true},
        {"blot in an accent's place", kN, 3, kTop - 6, 5, 3, nullptr, 0, 0, false},
        // A quote stands beside its letters at the height of capitals,
        // never over one.
        {"apostrophe after the word", kN, 13, kTop - 6, 3, 5, nullptr, 0, 0, true},
        {"the same over an n", kN, 4, kTop - 6, 3, 5, nullptr, 0, 0, false},
        // A semicolon's dot stands over its comma, which is larger than any
        // speck the ranges take.
        {"semicolon", kN, 13, kTop, 5, 5, nullptr, 0, 10, true},
        // A period follows a letter, never a comma.
        {"period after a comma", kN, 20, kBase - 4, 5, 5, nullptr, -7, 10, false},
    };
    for (const Case &c : cases) {
        TextLineFixture f;
        f.Word("nnn");
        f.Word("nnn");
        const int at = f.pen;
        if (c.letter == kI) f.I();
        if (c.letter == kN || c.letter == kO) f.N();
        if (c.letter == kO) FillRect(f.page, at + 3, kTop + 3, 5, TextLineFixture::kX - 6, false);
        if (c.letter == kT) {
            FillRect(f.page, at + 3, kTop - 6, 3, TextLineFixture::kX + 6);
            FillRect(f.page, at, kTop, 11, 3);
            f.pen += 11 + 2;
        }
        if (c.letter == kV) {
            // Arms 3 px thick: the left one straight for ten rows (its
            // serif), then three columns to the right every four rows; the
            // right one meets it at the foot.
            for (int r = 0; r < TextLineFixture::kX; ++r) {
                const int left = at + std::max(0, r - 9) * 3 / 4;
                FillRect(f.page, left, kTop + r, 3, 1);
                FillRect(f.page, at + 12 - (r * 6) / TextLineFixture::kX, kTop + r, 3, 1);
            }
            f.pen += 15 + 2;
        }
        if (c.letter == kD) {
            const int capital = TextLineFixture::kX + 6;
            FillRect(f.page, at, kTop - 6, 3, capital);
            FillRect(f.page, at, kTop - 6, 11, 3);
            FillRect(f.page, at, kBase - 2, 11, 3);
            FillRect(f.page, at + 11, kTop - 4, 3, capital - 4);
            f.pen += 14 + 2;
        }
        f.pen += 24 - 2;
        f.Word("nnn");
        f.Word("nnn");
        if (c.commaH > 0) FillRect(f.page, at + c.dx + c.commaDx, kBase - 6, 5, c.commaH);
        BitImage text = f.page;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (!c.rows || c.rows[y * c.w + x] == '#') text.Set(at + c.dx + x, c.y + y, true);
        BitImage expected = c.kept ? text : f.page;
        for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 5, 5), Sizes(1, 1, 5, 5, kDotUseDiagonals)}) {
            BitImage img = text;
            ASSERT_EQ(Apply(img, p), kDone);
            EXPECT_EQ(img, expected) << c.what << ", flags " << p.flags;
        }
    }
}

TEST(DotRemove, TheDotsSizeIsLearntFromDotsOutsideTheRange) {
    // Six i's with dots of 7 x 7 px (or 6 x 6, shorter than a glyph),
    // larger than the range 1..5 takes, and one bare stem with a 3 x 3
    // speck in a dot's place: the page's dots still say what a dot is
    // here, and the speck is too small for one; so too when the page is
    // labelled keeping only the components the judging needs.
    for (const int dot : {7, 6}) {
        TextLineFixture f;
        const std::vector<int> stems = f.NinWords(7);
        for (std::size_t k = 0; k + 1 < stems.size(); ++k)
            FillRect(f.page, stems[k] + 1 - dot / 2, TextLineFixture::kTop - 4 - dot, dot, dot);
        BitImage noisy = f.page;
        FillRect(noisy, stems.back(), TextLineFixture::kTop - 7, 3, 3);
        for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 5, 5)})
            for (const std::size_t keepEvery : {kDotKeepEveryBudget, std::size_t{0}}) {
                BitImage img = noisy;
                PageRecord page = PageOf(img, 300);
                ASSERT_EQ(DotRemove(page, p, EffectContext{}, DotJudge::kTextAware, keepEvery), kDone);
                EXPECT_EQ(img, f.page) << "dots " << dot << ", flags " << p.flags << ", keeping every " << keepEvery;
            }
    }
}

TEST(DotRemove, SpecksThinnerThanAStrokeTeachNoDot) {
    // Six i's with dots of 5 x 5 px and eight bare stems with a speck of
    // one pixel where a dot would be: more specks than dots stand over
    // stems, but a dot is at least two thirds of a stroke thick, so the
    // page still learns its dots from the i's; the dots stay and the
    // specks go.
    TextLineFixture f;
    f.page = BitImage(760, 100);
    const std::vector<int> stems = f.NinWords(14);
    for (std::size_t k = 0; k < 6; ++k) FillRect(f.page, stems[k] - 1, TextLineFixture::kTop - 9, 5, 5);
    BitImage noisy = f.page;
    for (std::size_t k = 6; k < stems.size(); ++k) noisy.Set(stems[k] + 1, TextLineFixture::kTop - 5, true);
    for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 5, 5)}) {
        BitImage img = noisy;
        ASSERT_EQ(Apply(img, p), kDone);
        EXPECT_EQ(img, f.page) << "flags " << p.flags;
    }
}

TEST(DotRemove, HalftonesAndRowsOfDotsStayWhereNoTextIs) {
    // A patch of halftone (2 x 2 dots every 4 px), a dotted leader (2 x 2
    // dots every 6 px on one row) and a lone 2 x 2 speck: only the speck is
    // a speck, in the defaults and with explicit sizes.
    BitImage page(200, 100);
    for (int y = 10; y < 50; y += 4)
        for (int x = 10; x < 60; x += 4) FillRect(page, x, y, 2, 2);
    for (int x = 80; x < 180; x += 6) FillRect(page, x, 70, 2, 2);
    const BitImage expected = page;
    FillRect(page, 120, 20, 2, 2);
    for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 3, 3), Sizes(1, 1, 3, 3, kDotUseDiagonals)}) {
        BitImage img = page;
        ASSERT_EQ(Apply(img, p), kDone);
        EXPECT_EQ(img, expected) << "flags " << p.flags;
    }
}

TEST(DotRemove, ThousandthsUseHorizontalResolution) {
    // 10 thousandths = 3 px at 300 dpi, 6 px at 600; a 5x5 speck is kept at
    // 300 and removed at 600; a resolution of 0 counts as 300 dpi.
    const DotRemoveParams p = Sizes(1, 1, 10, 10, kUnitThousandths);
    for (int dpi : {300, 600, 0}) {
        BitImage img(30, 30);
        FillRect(img, 10, 10, 5, 5);
        ASSERT_EQ(Apply(img, p, EffectContext{}, dpi), kDone);
        EXPECT_EQ(img == BitImage(30, 30), dpi == 600) << dpi;
    }
}

TEST(DotRemove, RegionLimitsChangesAndComponentsAreJudgedWhole) {
    BitImage img(40, 20);
    FillRect(img, 8, 5, 4, 2);     // a dot straddling the region's right edge (x = 10)
    FillRect(img, 5, 12, 20, 3);   // a rule reaching into the region: not a dot
    Mask region(40, 20);
    FillRect(region, 0, 0, 10, 20);
    BitImage expected = img;
    FillRect(expected, 8, 5, 2, 2, false);
    Mask changed;
    EffectContext ctx;
    ctx.region = &region;
    ctx.changed = &changed;
    ASSERT_EQ(Apply(img, Sizes(1, 1, 5, 5), ctx), kDone);
    EXPECT_EQ(img, expected);
    Mask expectedChanged(40, 20);
    FillRect(expectedChanged, 8, 5, 2, 2);
    EXPECT_EQ(changed, expectedChanged);
}

TEST(DotRemove, StopLeavesPageUnchanged) {
    BitImage img(30, 30);
    FillRect(img, 3, 3, 2, 2);
    const BitImage before = img;
    int calls = 0;
    EffectContext ctx;
    ctx.progress.user = &calls;
    ctx.progress.fn = [](int, void *user) { return ++*static_cast<int *>(user) < 3 ? 1 : 0; };
    EXPECT_EQ(Apply(img, Sizes(1, 1, 3, 3), ctx), kStopped);
    EXPECT_EQ(img, before);
    EXPECT_EQ(calls, 3);
}

TEST(DotRemove, AStopAtAnyProgressCallLeavesThePageInBothWays) {
    // A line with a speck that goes and one that asks the rows around it:
    // stopped at each call in turn, labelled with its runs kept or read
    // twice, the page is as it was; let run, the specks go.
    TextLineFixture f;
    for (int w = 0; w < 4; ++w) f.Word("nnn");
    BitImage page = f.page;
    FillRect(page, 5, 5, 3, 3);
    FillRect(page, f.pen - 24 + 6, TextLineFixture::kTop + 8, 3, 3);
    struct Counter {
        int calls = 0, stopAt = 0;
    };
    for (const std::size_t budget : {kDotKeepEveryBudget, std::size_t{0}}) {
        for (int stopAt = 1;; ++stopAt) {
            BitImage img = page;
            Counter counter;
            counter.stopAt = stopAt;
            EffectContext ctx;
            ctx.progress.user = &counter;
            ctx.progress.fn = [](int, void *user) {
                Counter &c = *static_cast<Counter *>(user);
                return ++c.calls < c.stopAt ? 1 : 0;
            };
            const int result = DotRemove(PageOf(img), Sizes(1, 1, 5, 5), ctx, DotJudge::kTextAware, budget);
            if (result == kDone) {
                EXPECT_EQ(img, f.page) << "budget " << budget;
                EXPECT_GT(stopAt, 5);
                break;
            }
            ASSERT_EQ(result, kStopped);
            EXPECT_EQ(img, page) << "stopped at call " << stopAt << ", budget " << budget;
        }
    }
}

TEST(DotRemove, RefusesBadParametersAndPages) {
    struct Case { const char *what; DotRemoveParams p; };
    const Case cases[] = {
        {"zero min width", Sizes(0, 1, 2, 2)},
        {"negative max height", Sizes(1, 1, 2, -1)},
        {"min width above max", Sizes(3, 1, 2, 2)},
        {"min height above max", Sizes(1, 3, 2, 2)},
        {"crossed also without kDotUseSize", [] { DotRemoveParams d = Sizes(3, 1, 2, 2); d.flags = 0; return d; }()},
    };
    for (const Case &c : cases) {
        BitImage img(8, 8);
        img.Set(1, 1, true);
        EXPECT_EQ(Apply(img, c.p), kBadParams) << c.what;
        EXPECT_TRUE(img.Get(1, 1)) << c.what;
    }
    BitImage img(8, 8);
    PageRecord page = PageOf(img);
    page.bitsPerPixel = 8;
    EXPECT_EQ(DotRemove(page, DotRemoveParams{}, EffectContext{}), kBadParams);
    page = PageOf(img);
    page.flags |= kBitmapCompressed;
    EXPECT_EQ(DotRemove(page, DotRemoveParams{}, EffectContext{}), kCompressed);
}

TEST(DotRemove, ScalarAndWordPathsAgreeOnARealPage) {
    BitImage page;
    if (!support::LoadDataPage("dots/feyn.tif", page)) GTEST_SKIP() << "data page not available";
    for (const DotRemoveParams &p : {DotRemoveParams{}, Sizes(1, 1, 5, 5, kDotUseDiagonals)}) {
        BitImage a = page, b = page;
        {
            test::WordKernelScope scope(false);
            ASSERT_EQ(Apply(a, p), kDone);
        }
        {
            test::WordKernelScope scope(true);
            ASSERT_EQ(Apply(b, p), kDone);
        }
        EXPECT_EQ(a, b);
        EXPECT_FALSE(a == page);  // the page has specks of its own
    }
}

TEST(DotRemove, KeepingOnlyTheComponentsItNeedsGivesThePixelsOfKeepingEvery) {
    // A real page with specks added near letters and in the margins, a
    // patch of noise and a halftone (fields, whose candidates are not kept
    // when only the needed components are), every setting, one with
    // candidates taller than the cells of the crowds: keeping every
    // component and only those the judging needs give the same page and
    // changed pixels.
    BitImage page;
    if (!support::LoadDataPage("dots/feyn.tif", page)) GTEST_SKIP() << "data page not available";
    for (int k = 0; k < 400; ++k)
        FillRect(page, 40 + (k * 977) % (page.Width() - 80), 40 + (k * 613) % (page.Height() - 80), 1 + k % 5,
                 1 + k % 4);
    const BitImage noise = test::RandomPage(300, 200, 0.3, 12);
    for (int y = 0; y < noise.Height(); ++y)
        for (int x = 0; x < noise.Width(); ++x)
            if (noise.Get(x, y)) page.Set(100 + x, 60 + y, true);
    for (int y = 0; y < 160; y += 5)
        for (int x = 0; x < 200; x += 5) FillRect(page, page.Width() - 260 + x + (y / 5) % 2, 300 + y, 2, 2);
    BitImage region(page.Width(), page.Height());
    FillRect(region, 0, 0, page.Width() / 2, page.Height());
    DotRemoveParams diagonals;
    diagonals.flags = kDotUseDiagonals;
    for (const DotRemoveParams &p : {DotRemoveParams{}, diagonals, Sizes(1, 1, 5, 5),
                                     Sizes(1, 1, 5, 5, kDotUseDiagonals), Sizes(2, 1, 9, 9), Sizes(1, 1, 80, 80)})
        for (const bool inRegion : {false, true}) {
            BitImage once = page, twice = page;
            Mask changedOnce, changedTwice;
            EffectContext a, b;
            a.changed = &changedOnce;
            b.changed = &changedTwice;
            if (inRegion) a.region = b.region = &region;
            ASSERT_EQ(DotRemove(PageOf(once), p, a, DotJudge::kTextAware, std::size_t{1} << 30), kDone);
            ASSERT_EQ(DotRemove(PageOf(twice), p, b, DotJudge::kTextAware, 0), kDone);
            EXPECT_TRUE(once == twice) << "flags " << p.flags;
            EXPECT_TRUE(changedOnce == changedTwice) << "flags " << p.flags;
            EXPECT_FALSE(once == page) << "flags " << p.flags;
        }
}

TEST(DotRemove, BySizeRemovesExactlyTheComponentsInRangeOfARandomPage) {
    // The size recipe finds dots by run labels; the grouped component set is
    // an independent route to the same answer: paint out its components in
    // range, inside the region, and compare pages and changed pixels.
    const BitImage region = test::RandomPage(211, 143, 0.8, 31);
    for (Connectivity conn : {Connectivity::kFour, Connectivity::kEight})
        for (double density : {0.05, 0.3, 0.55}) {
            const BitImage page = test::RandomPage(211, 143, density, 32);
            const ComponentSet cs = FindComponents(page.View(), conn);
            BitImage expected = page;
            for (std::size_t i = 0; i < cs.Size(); ++i) {
                const Component &c = cs.components[i];
                if (c.Width() < 2 || c.Width() > 4 || c.Height() < 1 || c.Height() > 3) continue;
                for (uint32_t r = 0; r < c.runCount; ++r)
                    for (int x = cs.RunsOf(i)[r].x0; x <= cs.RunsOf(i)[r].x1; ++x)
                        if (region.Get(x, cs.RunsOf(i)[r].y)) expected.Set(x, cs.RunsOf(i)[r].y, false);
            }
            BitImage img = page;
            Mask changed;
            EffectContext ctx;
            ctx.region = &region;
            ctx.changed = &changed;
            const unsigned diagonals = conn == Connectivity::kEight ? kDotUseDiagonals : 0u;
            ASSERT_EQ(ApplyBySize(img, Sizes(2, 1, 4, 3, diagonals), ctx), kDone);
            EXPECT_EQ(img, expected) << density;
            for (int y = 0; y < page.Height(); ++y)
                for (int x = 0; x < page.Width(); ++x)
                    ASSERT_EQ(changed.Get(x, y), page.Get(x, y) != img.Get(x, y));
            EXPECT_FALSE(img == page) << density;
        }
}

}  // namespace
}  // namespace ks

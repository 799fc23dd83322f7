// Tests of the inverted-text effect: blocks of white letters are inverted
// exactly, black text and dark shapes that are not text are left alone,
// size and share bounds are inclusive, units, letters and blocks touching
// edges, the region, the changed pixels, stop and parameter checks, random
// pages of blocks and text, and a real page.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core_fixtures.h"
#include "inverted_judge.h"
#include "inverted_text.h"
#include "pages.h"

namespace ks {
namespace {

using test::FillRect;
using test::PageOf;

InvertedTextParams Params(int minW, int minH, int minPct = 0, int maxPct = 100, unsigned flags = 0) {
    InvertedTextParams p;
    p.flags = flags;
    p.minWidth = minW;
    p.minHeight = minH;
    p.minBlackPercent = minPct;
    p.maxBlackPercent = maxPct;
    return p;
}

int Apply(BitImage &img, const InvertedTextParams &p, const EffectContext &ctx = EffectContext{}, int dpi = 300) {
    PageRecord page = PageOf(img, dpi);
    return InvertedText(page, p, ctx);
}

// Letter-sized shapes at 300 dpi (letters are at least 5 px high): an "o"
// (a ring round a counter), an "l" (a bar) and an "n" (an arch).
constexpr int kLetterH = 14, kLetterW = 9, kPitch = 12, kLinePitch = 22, kMargin = 8;

void DrawLetter(BitImage &img, int x, int y, int kind, bool ink) {
    switch (kind % 3) {
        case 0:  // o
            FillRect(img, x, y, kLetterW, kLetterH, ink);
            FillRect(img, x + 3, y + 4, kLetterW - 6, kLetterH - 8, !ink);
            break;
        case 1:  // l
            FillRect(img, x + 3, y, 3, kLetterH, ink);
            break;
        default:  // n
            FillRect(img, x, y, kLetterW, 3, ink);
            FillRect(img, x, y, 3, kLetterH, ink);
            FillRect(img, x + kLetterW - 3, y, 3, kLetterH, ink);
            break;
    }
}

// Lines of letters as they read (black on white) inside the box at (x, y).
struct TextBlock {
    int x, y, lines, letters;
    int Width() const { return 2 * kMargin + letters * kPitch - (kPitch - kLetterW); }
    int Height() const { return 2 * kMargin + lines * kLinePitch - (kLinePitch - kLetterH); }
};

void DrawText(BitImage &img, const TextBlock &b) {
    for (int l = 0; l < b.lines; ++l)
        for (int k = 0; k < b.letters; ++k)
            DrawLetter(img, b.x + kMargin + k * kPitch, b.y + kMargin + l * kLinePitch, k + l, true);
}

// The same block white on black.
void DrawInverted(BitImage &img, const TextBlock &b) {
    FillRect(img, b.x, b.y, b.Width(), b.Height(), true);
    for (int l = 0; l < b.lines; ++l)
        for (int k = 0; k < b.letters; ++k)
            DrawLetter(img, b.x + kMargin + k * kPitch, b.y + kMargin + l * kLinePitch, k + l, false);
}

TEST(InvertedText, BlockOfWhiteLettersReadsBlackOnWhite) {
    const TextBlock block{30, 20, 3, 10};
    BitImage page(200, 140), expected(200, 140);
    DrawInverted(page, block);
    DrawText(expected, block);
    // Normal text beside the block stays as it is.
    const TextBlock beside{30, 20 + block.Height() + 4, 1, 10};
    DrawText(page, beside);
    DrawText(expected, beside);
    ASSERT_EQ(Apply(page, Params(50, 30)), kDone);
    EXPECT_EQ(page, expected);
}

TEST(InvertedText, BlackTextAndDarkShapesThatAreNotTextStay) {
    struct Case {
        const char *name;
        void (*draw)(BitImage &);
    };
    const Case cases[] = {
        {"black text whose letters touch (counters in a line, empty)",
         [](BitImage &img) {
             const TextBlock b{10, 10, 2, 12};
             DrawText(img, b);
             for (int l = 0; l < 2; ++l) FillRect(img, 10 + kMargin, 10 + kMargin + l * kLinePitch, b.Width() - 16, 2);
         }},
        {"solid black rectangle", [](BitImage &img) { FillRect(img, 20, 20, 150, 80); }},
        {"thick frame round normal text",
         [](BitImage &img) {
             FillRect(img, 10, 10, 180, 110);
             FillRect(img, 22, 22, 156, 86, false);
             DrawText(img, TextBlock{24, 30, 2, 12});
         }},
        {"halftone: small white dots in a grid",
         [](BitImage &img) {
             FillRect(img, 10, 10, 180, 110);
             for (int y = 12; y < 116; y += 4)
                 for (int x = 12; x < 186; x += 4) FillRect(img, x, y, 2, 2, false);
         }},
        {"table with black header cells and white body cells",
         [](BitImage &img) {
             FillRect(img, 10, 10, 181, 121);
             for (int r = 1; r < 4; ++r)
                 for (int c = 0; c < 6; ++c) FillRect(img, 12 + c * 30, 12 + r * 30, 28, 28, false);
         }},
    };
    for (const Case &c : cases) {
        BitImage page(200, 140);
        c.draw(page);
        const BitImage before = page;
        ASSERT_EQ(Apply(page, Params(20, 20)), kDone) << c.name;
        EXPECT_EQ(page, before) << c.name;
    }
}

TEST(InvertedText, TextTouchingTheBlockFromOutsideStaysBlackOnWhite) {
    // A line of black letters just above the block, whose descenders reach
    // down to the block's top edge: the block is restored, the line (and
    // the descenders) stay as they were.
    const TextBlock block{20, 40, 3, 12};
    BitImage page(200, 140), expected(200, 140);
    DrawInverted(page, block);
    DrawText(expected, block);
    const TextBlock above{20, 40 - kLetterH - 6 - kMargin, 1, 12};
    for (BitImage *img : {&page, &expected}) {
        DrawText(*img, above);
        // A descender under every third letter, 3 px wide, ending on the row
        // just above the block (touching it, 8-connected).
        for (int k = 0; k < above.letters; k += 3) {
            const int x = above.x + kMargin + k * kPitch;
            FillRect(*img, x, above.y + kMargin + kLetterH, 3, block.y - (above.y + kMargin + kLetterH));
        }
    }
    ASSERT_EQ(Apply(page, Params(50, 30)), kDone);
    EXPECT_EQ(page, expected);
}

// White letters without counters (L, I, T, H, 1, 7 as strokes), in a line
// on a black bar: nothing black inside any of them.
void DrawCounterlessHeading(BitImage &img, int x, int y, int letters, bool ink) {
    constexpr int kCapH = 24, kCapW = 16, kStroke = 4, kGap = 6, kPad = 10;
    FillRect(img, x, y, 2 * kPad + letters * (kCapW + kGap) - kGap, 2 * kPad + kCapH, !ink);
    for (int k = 0; k < letters; ++k) {
        const int lx = x + kPad + k * (kCapW + kGap), ly = y + kPad;
        switch (k % 5) {
            case 0:  // L
                FillRect(img, lx, ly, kStroke, kCapH, ink);
                FillRect(img, lx, ly + kCapH - kStroke, kCapW, kStroke, ink);
                break;
            case 1:  // I
                FillRect(img, lx + (kCapW - kStroke) / 2, ly, kStroke, kCapH, ink);
                break;
            case 2:  // T
                FillRect(img, lx, ly, kCapW, kStroke, ink);
                FillRect(img, lx + (kCapW - kStroke) / 2, ly, kStroke, kCapH, ink);
                break;
            case 3:  // H
                FillRect(img, lx, ly, kStroke, kCapH, ink);
                FillRect(img, lx + kCapW - kStroke, ly, kStroke, kCapH, ink);
                FillRect(img, lx, ly + (kCapH - kStroke) / 2, kCapW, kStroke, ink);
                break;
            default:  // 7: a bar and a stair down to the left
                FillRect(img, lx, ly, kCapW, kStroke, ink);
                for (int s = 0; s < kCapH - kStroke; s += 2)
                    FillRect(img, lx + kCapW - kStroke - s * (kCapW - kStroke) / kCapH, ly + kStroke + s, kStroke, 2,
                             ink);
                break;
        }
    }
}

TEST(InvertedText, WhiteHeadingWithoutCountersIsInverted) {
    BitImage page(260, 80), expected(260, 80);
    DrawCounterlessHeading(page, 10, 10, 10, false);
    DrawCounterlessHeading(expected, 10, 10, 10, true);
    const std::vector<InvertedArea> areas = FindInvertedAreas(page.View(), ResolveInvertedRule(Params(1, 1), 300));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].letterCounters, 0);
    EXPECT_TRUE(areas[0].blockShaped);
    ASSERT_EQ(Apply(page, Params(50, 30)), kDone);
    EXPECT_EQ(page, expected);
}

TEST(InvertedText, BlackBoldWordsStay) {
    // Heavy black words whose letters touch, so each word is one component
    // whose counters (empty paper) stand in a line: a lowercase word with
    // ascenders, and a capital word whose letters open to its top.
    BitImage page(300, 160);
    constexpr int kStroke = 7, kW = 26, kX = 30, kAsc = 14;
    auto ring = [&](int x, int y, int w, int h) {
        FillRect(page, x, y, w, h);
        FillRect(page, x + kStroke, y + kStroke, w - 2 * kStroke, h - 2 * kStroke, false);
    };
    // "bodob": b and d carry ascenders, o a ring; letters touch.
    const int base = 20;
    for (int k = 0; k < 5; ++k) {
        const int x = 20 + k * kW;
        ring(x, base + kAsc, kW, kX);
        if (k % 2 == 0) FillRect(page, k == 2 ? x + kW - kStroke : x, base, kStroke, kAsc + 1);
    }
    // "HOLD": H and L open to the top, O and D rings; full cap height.
    const int caps = 90;
    FillRect(page, 20, caps, kStroke, 40);
    FillRect(page, 20 + kW - kStroke, caps, kStroke, 40);
    FillRect(page, 20, caps + 16, kW, kStroke);
    ring(20 + kW, caps, kW, 40);
    FillRect(page, 20 + 2 * kW, caps, kStroke, 40);
    FillRect(page, 20 + 2 * kW, caps + 40 - kStroke, kW, kStroke);
    ring(20 + 3 * kW, caps, kW, 40);
    ring(20 + 4 * kW, caps, kW, 40);
    const BitImage before = page;
    ASSERT_EQ(Apply(page, Params(1, 1)), kDone);
    EXPECT_EQ(page, before);
}

TEST(InvertedText, BlockInTheCornerOfAnotherJoinedByAStrokeFlipsOnce) {
    // An L of two blocks that touch along an edge (one body), and a third
    // block in the L's corner, joined to it by a thin stroke: two pieces
    // whose boxes overlap. Every block reads as text afterwards, and each
    // pixel flips once (the stroke turns white, as the ink of the area it
    // lies in).
    const TextBlock top{10, 10, 4, 12}, left{10, 10 + top.Height(), 3, 5};
    const TextBlock corner{10 + left.Width() + 6, 10 + top.Height() + 6, 2, 5};
    BitImage page(200, 220), expected(200, 220);
    for (const TextBlock &b : {top, left, corner}) {
        DrawInverted(page, b);
        DrawText(expected, b);
    }
    const int strokeX = corner.x + corner.Width() / 2;
    FillRect(page, strokeX, top.y + top.Height(), 3, corner.y - (top.y + top.Height()));
    ASSERT_EQ(Apply(page, Params(40, 30)), kDone);
    EXPECT_EQ(page, expected);
}

TEST(InvertedText, SizeAndShareBoundsAreInclusive) {
    const TextBlock block{10, 10, 2, 8};
    BitImage page(140, 90);
    DrawInverted(page, block);
    const std::vector<InvertedArea> areas =
        FindInvertedAreas(page.View(), ResolveInvertedRule(Params(1, 1), 300));
    ASSERT_EQ(areas.size(), 1u);
    const int share = areas[0].blackPercent;
    ASSERT_TRUE(areas[0].text);
    const int w = block.Width(), h = block.Height();
    struct Case {
        InvertedTextParams params;
        bool inverted;
    };
    const Case cases[] = {
        {Params(w, h), true},
        {Params(w + 1, h), false},
        {Params(w, h + 1), false},
        {Params(1, 1, share, share), true},
        {Params(1, 1, share + 1, 100), false},
        {Params(1, 1, 0, share - 1), false},
    };
    for (const Case &c : cases) {
        BitImage work = page;
        ASSERT_EQ(Apply(work, c.params), kDone);
        EXPECT_EQ(!(work == page), c.inverted) << c.params.minWidth << "x" << c.params.minHeight << " "
                                               << c.params.minBlackPercent << ".." << c.params.maxBlackPercent;
    }
}

TEST(InvertedText, ThousandthsUseTheHorizontalResolution) {
    const TextBlock block{10, 10, 2, 8};  // 109 px wide: 0.363 inch at 300 dpi
    BitImage page(140, 90);
    DrawInverted(page, block);
    ASSERT_EQ(block.Width(), 109);
    BitImage work = page;
    ASSERT_EQ(Apply(work, Params(363, 1, 0, 100, kUnitThousandths)), kDone);
    EXPECT_FALSE(work == page);
    work = page;
    ASSERT_EQ(Apply(work, Params(370, 1, 0, 100, kUnitThousandths)), kDone);
    EXPECT_EQ(work, page);
    // The same thousandths at 150 dpi ask for half the pixels.
    ASSERT_EQ(Apply(work, Params(726, 1, 0, 100, kUnitThousandths), EffectContext{}, 150), kDone);
    EXPECT_FALSE(work == page);
}

TEST(InvertedText, BlocksTouchingThePageEdgeOrEachOtherAreFound) {
    // One block in the top-left corner, one in the bottom-right corner, and
    // two side by side that touch.
    const TextBlock corner{0, 0, 2, 6}, last{0, 0, 2, 6};
    BitImage page(260, 200), expected(260, 200);
    DrawInverted(page, corner);
    DrawText(expected, corner);
    const TextBlock far{260 - last.Width(), 200 - last.Height(), 2, 6};
    DrawInverted(page, far);
    DrawText(expected, far);
    const TextBlock left{20, 90, 2, 5};
    const TextBlock right{20 + left.Width(), 90, 2, 5};
    DrawInverted(page, left);
    DrawInverted(page, right);
    DrawText(expected, left);
    DrawText(expected, right);
    ASSERT_EQ(Apply(page, Params(40, 30)), kDone);
    EXPECT_EQ(page, expected);
}

TEST(InvertedText, LetterTouchingTheBlockEdgeIsRestored) {
    // The third letter of the top line reaches the block's top edge: it is a
    // notch open to the outside, not a hole, and still becomes ink.
    const TextBlock block{20, 20, 2, 8};
    BitImage page(160, 100), expected(160, 100);
    DrawInverted(page, block);
    DrawText(expected, block);
    const int x = block.x + kMargin + 2 * kPitch + 3;
    FillRect(page, x, block.y, 3, kMargin, false);
    FillRect(expected, x, block.y, 3, kMargin, true);
    ASSERT_EQ(Apply(page, Params(40, 30)), kDone);
    EXPECT_EQ(page, expected);
}

TEST(InvertedText, RegionLimitsTheChangeAndChangedPixelsAreReported) {
    const TextBlock block{10, 10, 3, 10};
    BitImage page(150, 100);
    DrawInverted(page, block);
    const BitImage before = page;
    BitImage whole = page;
    ASSERT_EQ(Apply(whole, Params(40, 30)), kDone);
    // The region is the left half: the block is judged whole, changed there only.
    Mask region(150, 100);
    FillRect(region, 0, 0, 60, 100);
    Mask changed;
    EffectContext ctx;
    ctx.region = &region;
    ctx.changed = &changed;
    ASSERT_EQ(Apply(page, Params(40, 30), ctx), kDone);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x) {
            ASSERT_EQ(page.Get(x, y), x < 60 ? whole.Get(x, y) : before.Get(x, y)) << x << "," << y;
            ASSERT_EQ(changed.Get(x, y), page.Get(x, y) != before.Get(x, y)) << x << "," << y;
        }
}

TEST(InvertedText, ACallStartsFromNothingWhateverTheCallBeforeFlipped) {
    // Without a changed mask the flips are kept from one call to the next
    // (a preview refresh): neither a finished call nor one stopped after
    // its judging may leave any of them for the next page.
    const TextBlock top{10, 5, 2, 8}, bottom{10, 60, 2, 8};
    BitImage first(130, 110), second(130, 110), expected(130, 110);
    DrawInverted(first, top);
    DrawInverted(second, bottom);
    DrawText(expected, bottom);
    for (const bool stopFirst : {false, true}) {
        BitImage a = first, b = second;
        EffectContext stopping;
        stopping.progress.fn = [](int percent, void *) { return percent < 100 ? 1 : 0; };
        ASSERT_EQ(Apply(a, Params(40, 30), stopFirst ? stopping : EffectContext{}), stopFirst ? kStopped : kDone);
        ASSERT_EQ(Apply(b, Params(40, 30)), kDone);
        EXPECT_EQ(b, expected) << (stopFirst ? "after a stopped call" : "after a finished call");
    }
    // Nor a call with a changed mask between two without: the first flips
    // a block on the left, the one with a mask a block lower down, the last
    // a block on the right in the rows of the first.
    const TextBlock left{5, 10, 2, 6}, low{5, 75, 1, 6}, right{90, 14, 2, 6};
    BitImage leftPage(180, 110), lowPage(180, 110), rightPage(180, 110), rightRead(180, 110);
    DrawInverted(leftPage, left);
    DrawInverted(lowPage, low);
    DrawInverted(rightPage, right);
    DrawText(rightRead, right);
    BitImage a = leftPage, withMask = lowPage, b = rightPage;
    ASSERT_EQ(Apply(a, Params(40, 20)), kDone);
    Mask changed;
    EffectContext masked;
    masked.changed = &changed;
    ASSERT_EQ(Apply(withMask, Params(40, 20), masked), kDone);
    ASSERT_EQ(Apply(b, Params(40, 20)), kDone);
    EXPECT_EQ(b, rightRead) << "after a call with a mask";
}

TEST(InvertedText, TheSamePageWithOtherSharesComesOutAsIfJudgedAfresh) {
    // A preview moves the share's markers over one page: the areas judged
    // are remembered and only the shares picked again. An outer block with
    // a window that holds an inner block of another share: at every pair of
    // percentages, the outer alone, the inner alone, both or neither flip
    // exactly as when the page is judged from nothing; the inner block is
    // judged on its own when the outer one is not inverted.
    BitImage page(260, 200);
    const TextBlock outer{10, 10, 2, 18}, inner{60, 95, 2, 6};
    FillRect(page, outer.x, outer.y, outer.Width(), 180, true);
    DrawInverted(page, outer);
    FillRect(page, 40, 80, 170, 95, false);  // the window
    DrawInverted(page, inner);
    int differentResults = 0;
    BitImage last;
    for (int minPct = 0; minPct <= 100; minPct += 10)
        for (int maxPct = minPct; maxPct <= 100; maxPct += 10) {
            BitImage again = page, fresh = page;
            Mask againChanged, freshChanged;
            EffectContext againCtx, freshCtx;
            againCtx.changed = &againChanged;
            freshCtx.changed = &freshChanged;
            ASSERT_EQ(Apply(again, Params(30, 20, minPct, maxPct), againCtx), kDone);
            ForgetInvertedPage();
            ASSERT_EQ(Apply(fresh, Params(30, 20, minPct, maxPct), freshCtx), kDone);
            ASSERT_EQ(again, fresh) << minPct << ".." << maxPct;
            ASSERT_EQ(againChanged, freshChanged) << minPct << ".." << maxPct;
            differentResults += !(fresh == last);
            last = fresh;
        }
    EXPECT_GE(differentResults, 4);  // the sweep saw more than one outcome
    // A page that differs in a few pixels is judged again: one of the three
    // letters of a small block filled, it is no longer text.
    const TextBlock few{10, 10, 1, 3};
    BitImage three(80, 40);
    DrawInverted(three, few);
    BitImage two = three, expected = three;
    FillRect(two, few.x + kMargin, few.y + kMargin, kLetterW, kLetterH, true);
    const BitImage twoBefore = two;
    ASSERT_EQ(Apply(three, Params(20, 20)), kDone);
    EXPECT_FALSE(three == expected);
    ASSERT_EQ(Apply(two, Params(20, 20)), kDone);
    EXPECT_EQ(two, twoBefore);
}

TEST(InvertedText, StopLeavesThePageUnchanged) {
    const TextBlock block{10, 10, 3, 10};
    BitImage page(150, 100);
    DrawInverted(page, block);
    const BitImage before = page;
    struct Counter {
        int calls = 0, stopAt = -1;
        static int Fn(int, void *self) {
            auto *c = static_cast<Counter *>(self);
            return c->calls++ == c->stopAt ? 0 : 1;
        }
    };
    // Judged from nothing, and again on the same page with other shares
    // (the areas remembered from a call before that asked for the changed
    // pixels, as a preview does).
    for (const bool again : {false, true}) {
        Mask changed;
        auto prepare = [&] {
            ForgetInvertedPage();
            if (again) {
                BitImage first = page;
                EffectContext masked;
                masked.changed = &changed;
                ASSERT_EQ(Apply(first, Params(40, 30, 0, 90), masked), kDone);
            }
        };
        Counter count;
        EffectContext ctx;
        ctx.progress.fn = &Counter::Fn;
        ctx.progress.user = &count;
        ctx.changed = &changed;
        BitImage work = page;
        prepare();
        ASSERT_EQ(Apply(work, Params(40, 30), ctx), kDone);
        ASSERT_GE(count.calls, again ? 1 : 3);
        for (int stop = 0; stop < count.calls; ++stop) {
            Counter c;
            c.stopAt = stop;
            ctx.progress.user = &c;
            work = page;
            prepare();
            EXPECT_EQ(Apply(work, Params(40, 30), ctx), kStopped) << stop << (again ? " again" : "");
            EXPECT_EQ(work, before) << stop << (again ? " again" : "");
        }
    }
}

TEST(InvertedText, BadParametersAndPagesAreRefusedUntouched) {
    const InvertedTextParams bad[] = {Params(0, 10), Params(10, 0), Params(10, 10, -1, 50), Params(10, 10, 0, 101),
                                      Params(10, 10, 60, 50), Params(10, 10, 101, 101), Params(10, 10, -2, -1)};
    BitImage page(100, 60);
    DrawInverted(page, TextBlock{5, 5, 2, 6});
    const BitImage before = page;
    for (const InvertedTextParams &p : bad) {
        EXPECT_EQ(Apply(page, p), kBadParams) << p.minWidth << " " << p.minHeight << " " << p.minBlackPercent;
        EXPECT_EQ(page, before);
    }
    Mask wrongRegion(10, 10);
    EffectContext ctx;
    ctx.region = &wrongRegion;
    EXPECT_EQ(Apply(page, Params(10, 10), ctx), kBadParams);
    PageRecord rec = PageOf(page);
    rec.bitsPerPixel = 8;
    EXPECT_EQ(InvertedText(rec, Params(10, 10), EffectContext{}), kBadParams);
    rec = PageOf(page);
    rec.flags |= kBitmapCompressed;
    EXPECT_EQ(InvertedText(rec, Params(10, 10), EffectContext{}), kCompressed);
    EXPECT_EQ(page, before);
}

TEST(InvertedText, RandomPagesOfBlocksAndTextComeOutAsText) {
    // Pages with blocks of white letters and lines of black letters at
    // random places, never closer than 4 px, every component judged (least
    // size 1 x 1, so each black letter with its counter too): every block
    // reads as text afterwards, and nothing else changes.
    std::mt19937 rng(20261224);
    for (int round = 0; round < 40; ++round) {
        BitImage page(400, 300), expected(400, 300), used(400, 300);
        std::uniform_int_distribution<int> lines(1, 4), letters(3, 12), inverted(0, 1);
        for (int tries = 0, placed = 0; tries < 60 && placed < 5; ++tries) {
            TextBlock b{0, 0, lines(rng), letters(rng)};
            std::uniform_int_distribution<int> px(0, 400 - b.Width()), py(0, 300 - b.Height());
            b.x = px(rng);
            b.y = py(rng);
            bool free = true;
            for (int y = std::max(0, b.y - 4); y < std::min(300, b.y + b.Height() + 4) && free; ++y)
                for (int x = std::max(0, b.x - 4); x < std::min(400, b.x + b.Width() + 4) && free; ++x)
                    free = !used.Get(x, y);
            if (!free) continue;
            FillRect(used, b.x, b.y, b.Width(), b.Height());
            if (inverted(rng)) {
                DrawInverted(page, b);
            } else {
                DrawText(page, b);
            }
            DrawText(expected, b);
            ++placed;
        }
        ASSERT_EQ(Apply(page, Params(1, 1)), kDone) << round;
        EXPECT_EQ(page, expected) << round;
    }
}

TEST(InvertedText, RealWhiteOnBlackPageReadsBlackOnWhite) {
    BitImage page;
    if (!support::LoadDataPage("inverted/invertedtext.tif", page)) GTEST_SKIP() << "page not available";
    auto share = [](const BitImage &img) {
        int64_t black = 0;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) black += img.Get(x, y);
        return black * 100 / (static_cast<int64_t>(img.Width()) * img.Height());
    };
    ASSERT_GT(share(page), 80);
    ASSERT_EQ(Apply(page, Params(100, 50, 50, 95)), kDone);
    EXPECT_LT(share(page), 20);
}

TEST(InvertedText, APageOfManyRunsIsJudgedAlikeWithTheMaskAndWithout) {
    // With the mask asked for, a page whose runs would take more than the
    // mask (pageseg2 at 600 dpi, one component of most of the page) is
    // labelled as its components close, their runs gathered as the census
    // walks the page, and the mask made after the judging; without it, the
    // runs are kept. Both give the same pixels, the mask says which, and
    // the same page with another share is answered as if judged afresh.
    constexpr int kScale = 2, kDpi = 600;
    BitImage page;
    if (!support::LoadDataPage("inverted/pageseg2.tif", page, kScale)) GTEST_SKIP() << "page not available";
    // With the mask first at both shares (the second is answered from the
    // areas remembered), then without it.
    const int shares[] = {0, 60};
    BitImage masked[2] = {page, page};
    Mask changed[2];
    for (int i = 0; i < 2; ++i) {
        InvertedTextParams params;
        params.minBlackPercent = shares[i];
        EffectContext ctx;
        ctx.changed = &changed[i];
        ASSERT_EQ(InvertedText(PageRecordOf(masked[i], kDpi), params, ctx), kDone);
    }
    for (int i = 0; i < 2; ++i) {
        InvertedTextParams params;
        params.minBlackPercent = shares[i];
        BitImage plain = page;
        ASSERT_EQ(InvertedText(PageRecordOf(plain, kDpi), params, EffectContext{}), kDone);
        EXPECT_EQ(masked[i], plain) << shares[i];
        int64_t flipped = 0;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x) {
                ASSERT_EQ(changed[i].Get(x, y), page.Get(x, y) != plain.Get(x, y)) << shares[i] << ", " << x << "," << y;
                flipped += changed[i].Get(x, y);
            }
        EXPECT_GT(flipped, 0) << shares[i];  // the block on the page flips
    }
}

}  // namespace
}  // namespace ks

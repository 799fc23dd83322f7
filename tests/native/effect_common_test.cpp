// Tests of the pieces every effect shares: page checks, the commit step
// (region limits, changed pixels, stop) and the unit conversion.
#include <gtest/gtest.h>

#include <climits>

#include "effect_common.h"

namespace ks {
namespace {

// Small images built in memory stand in for host pages, and each test compares a return code, and
// where pixels are involved the pixels too, with values worked out in the test itself. The commit
// tests pass page, result and an EffectContext whose region and changed pointers refer to locals,
// so those must outlive the call. A refused or stopped commit is checked against a fresh blank
// image, which shows that nothing was written before the return.
PageRecord PageOf(BitImage &img) { return PageRecordOf(img); }

TEST(CheckPage, CodesInOrder) {
    BitImage img(10, 4);
    struct Case { const char *what; void (*edit)(PageRecord &); int expected; };
    // Some rows fix the order of the checks: with only the compressed flag set the answer is
    // kNoBitmap, so allocation is tested before compression.
    const Case cases[] = {
        {"usable", [](PageRecord &) {}, kDone},
        {"not allocated", [](PageRecord &p) { p.flags = 0; }, kNoBitmap},
        {"not allocated and compressed", [](PageRecord &p) { p.flags = kBitmapCompressed; }, kNoBitmap},
        {"compressed", [](PageRecord &p) { p.flags |= kBitmapCompressed; }, kCompressed},
        {"null pixels", [](PageRecord &p) { p.bits = nullptr; }, kNoBitmap},
        {"zero width", [](PageRecord &p) { p.width = 0; }, kNoBitmap},
        {"zero height", [](PageRecord &p) { p.height = 0; }, kNoBitmap},
        {"8 bits", [](PageRecord &p) { p.bitsPerPixel = 8; }, kBadParams},
        {"row distance too small", [](PageRecord &p) { p.stride = 1; }, kNoBitmap},
    };
    for (const Case &c : cases) {
        // A fresh record for each case, so that one edit can't carry over into the next.
        PageRecord p = PageOf(img);
        c.edit(p);
        EXPECT_EQ(CheckPage(p), c.expected) << c.what;
    }
}

// The row-layout test alone, as the exports call it before a dialog: any
// height a host passes is compared in 64 bits (INT_MIN did overflow), and
// rows past the address space are refused.
TEST(CheckRowLayout, TakesAnyHeightWithoutWrapping) {
    EXPECT_EQ(CheckRowLayout(4, INT_MIN, 2), kDone);  // no rows to address; sides are checked elsewhere
    EXPECT_EQ(CheckRowLayout(-4, 10, 2), kNoBitmap);
    // 4 bytes times INT_MAX rows is about 8 GiB, which a 64-bit address space can hold and a
    // 32-bit one can't.
    EXPECT_EQ(CheckRowLayout(4, INT_MAX, 2), sizeof(void *) > 4 ? kDone : kNoBitmap);
}

TEST(CommitResult, WritesOnlyInsideRegionAndReportsChanges) {
    BitImage page(13, 3), result(13, 3), region(13, 3);
    result.Fill(true);
    // The region ends after six pixels, inside a byte, so the other two bits of that byte must
    // survive the commit.
    for (int x = 0; x < 6; ++x) region.Set(x, 1, true);
    Mask changed;
    EffectContext ctx;
    ctx.region = &region;
    ctx.changed = &changed;
    ASSERT_EQ(CommitResult(page.View(), result, ctx), kDone);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x) {
            const bool inside = y == 1 && x < 6;
            EXPECT_EQ(page.Get(x, y), inside) << x << "," << y;
            EXPECT_EQ(changed.Get(x, y), inside) << x << "," << y;
        }
}

TEST(CommitResult, WideRowsWithRegionMatchPixelByPixel) {
    // Rows long enough for the 8-byte steps, odd widths for the last byte.
    for (int w : {64, 77, 130}) {
        // Width 64 fills 8 bytes exactly; 77 leaves 5 pixels in its last byte and 130 leaves 2.
        BitImage page(w, 3), result(w, 3), region(w, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) {
                page.Set(x, y, (x * 7 + y) % 3 == 0);
                result.Set(x, y, (x * 5 + y) % 4 == 0);
                // Stripes 9 pixels wide shift against the byte grid, so many bytes are partly
                // inside the region.
                region.Set(x, y, (x / 9 + y) % 2 == 0);
            }
        // The commit writes into the page itself, so the old pixels must be copied first.
        const BitImage before = page;
        Mask changed;
        EffectContext ctx;
        ctx.region = &region;
        ctx.changed = &changed;
        ASSERT_EQ(CommitResult(page.View(), result, ctx), kDone);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) {
                // At (9,0) the page is set and the result clear, but 9 / 9 is odd, so the pixel
                // lies outside the region, stays set and isn't reported as changed.
                const bool want = region.Get(x, y) ? result.Get(x, y) : before.Get(x, y);
                ASSERT_EQ(page.Get(x, y), want) << w << ": " << x << "," << y;
                ASSERT_EQ(changed.Get(x, y), want != before.Get(x, y)) << w << ": " << x << "," << y;
            }
    }
}

TEST(CommitResult, TakingTheResultsBufferGivesTheSamePageAndChangedPixels) {
    for (int w : {13, 64, 77, 130})
        for (bool limited : {false, true}) {
            BitImage page(w, 4), result(w, 4), region(w, 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < w; ++x) {
                    page.Set(x, y, (x * 7 + y) % 3 == 0);
                    result.Set(x, y, (x * 5 + y) % 4 == 0);
                    region.Set(x, y, (x / 9 + y) % 2 == 0);
                }
            BitImage viaCopy = page, viaBuffer = page;
            Mask changedCopy, changedBuffer;
            EffectContext ctx;
            // A null region means the whole page may change.
            ctx.region = limited ? &region : nullptr;
            ctx.changed = &changedCopy;
            ASSERT_EQ(CommitResult(viaCopy.View(), result, ctx), kDone);
            ctx.changed = &changedBuffer;
            // The temporary copy gives up its buffer, so result keeps its own pixels.
            ASSERT_EQ(CommitResultTakingBuffer(viaBuffer.View(), BitImage(result), ctx), kDone);
            EXPECT_EQ(viaBuffer, viaCopy) << w << " region " << limited;
            EXPECT_EQ(changedBuffer, changedCopy) << w << " region " << limited;  // pad bits too
        }
}

TEST(CommitResult, RegionOfAnotherSizeIsRefused) {
    BitImage page(16, 4), result(16, 4), small(8, 2);
    result.Fill(true);
    EffectContext ctx;
    ctx.region = &small;
    EXPECT_EQ(CommitResult(page.View(), result, ctx), kBadParams);
    // The result is fully set, so even one row committed before the size check would show here.
    EXPECT_EQ(page, BitImage(16, 4));
}

TEST(CommitResult, StopLeavesPageUntouched) {
    BitImage page(9, 2), result(9, 2);
    result.Fill(true);
    EffectContext ctx;
    // Returning 0 asks for a stop, here at the very first progress call.
    ctx.progress.fn = [](int, void *) { return 0; };
    EXPECT_EQ(CommitResult(page.View(), result, ctx), kStopped);
    EXPECT_EQ(page, BitImage(9, 2));
}

TEST(CommitResult, KeepsBitsBeyondRowEndOfCallerMemory) {
    // A caller's row may be longer than its pixels; bytes past them stay.
    uint8_t mem[2 * 4] = {0, 0, 0xAA, 0xAA, 0, 0, 0x55, 0x55};
    // Rows are 4 bytes apart but 12 pixels use only 2, so bytes 2, 3, 6 and 7 belong to the
    // caller.
    const BitView page{mem, 4, 12, 2};
    BitImage result(12, 2);
    result.Fill(true);
    ASSERT_EQ(CommitResult(page, result, EffectContext{}), kDone);
    EXPECT_EQ(mem[0], 0xFF);
    // The leftmost pixel is the highest bit: pixels 8 to 11 fill the upper half, and the four
    // unused bits stay 0.
    EXPECT_EQ(mem[1], 0xF0);
    EXPECT_EQ(mem[2], 0xAA);
    EXPECT_EQ(mem[7], 0x55);
}

TEST(ThousandthsToPixels, TruncatesLiftsAndGuardsResolution) {
    EXPECT_EQ(ThousandthsToPixels(500, 300), 150);
    // 23 * 300 / 1000 is 6.9, cut to 6; in the next case 0.3 would become 0 and is lifted to 1.
    EXPECT_EQ(ThousandthsToPixels(23, 300), 6);
    EXPECT_EQ(ThousandthsToPixels(1, 300), 1);
    EXPECT_EQ(ThousandthsToPixels(0, 300), 1);
    // A resolution of 0 is replaced by the fallback, and 1000 thousandths then give exactly that
    // number of pixels.
    EXPECT_EQ(ThousandthsToPixels(1000, 0), kFallbackDpi);
}

}  // namespace
}  // namespace ks

// imaging_test.cpp - regions (mask <-> HRGN), CKsBitmap's copy, depth
// conversion and region semantics as the modification display uses them,
// and the display library's region query.
#include <gtest/gtest.h>

#include <random>

#include "imaging/display.h"
#include "imaging/ks_bitmap.h"
#include "imaging/region.h"
#include "imaging_test_support.h"

using imgtest::BitPage;

namespace {

ks::Mask MaskFrom(const std::vector<std::string> &rows) {
    ks::Mask m(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x) m.Set(x, y, rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#');
    return m;
}

// The colour of pixel (x, y) of a 24-bit B, G, R bitmap.
COLORREF Pixel24(const CKsBitmap &b, int x, int y) {
    const auto *row = static_cast<const uint8_t *>(b.Record()->pBits) + y * b.Record()->nBytesPerLine;
    return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
}

TEST(Region, MaskRoundTripsThroughAnHrgn) {
    std::mt19937 rng(7);
    ks::Mask m(61, 37);
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x) m.Set(x, y, (rng() % 3) == 0 || (y > 10 && y < 20 && x > 5 && x < 50));
    HRGN r = KsMaskToRegion(m);
    ASSERT_NE(r, nullptr);
    ks::Mask back;
    ASSERT_TRUE(KsRegionToMask(r, m.Width(), m.Height(), back));
    EXPECT_TRUE(back == m);
    // With a shift: the region is moved, and reading it back with the same
    // shift gives the mask again.
    HRGN shifted = KsMaskToRegion(m, 100, -3);
    RECT box;
    GetRgnBox(shifted, &box);
    EXPECT_GE(box.left, 100);
    ASSERT_TRUE(KsRegionToMask(shifted, m.Width(), m.Height(), back, 100, -3));
    EXPECT_TRUE(back == m);
    DeleteObject(r);
    DeleteObject(shifted);

    ks::Mask empty(8, 8);
    HRGN none = KsMaskToRegion(empty);
    ASSERT_NE(none, nullptr);
    RECT rc;
    EXPECT_EQ(GetRgnBox(none, &rc), NULLREGION);
    DeleteObject(none);
    EXPECT_FALSE(KsRegionToMask(nullptr, 8, 8, back));
}

TEST(Region, LargeRegionOfManyRunsRoundTrips) {
    // 1000 x 800 with runs of 4 pixels, every row shifted: about 100,000
    // rectangles that cannot be merged into bands.
    ks::Mask m(1000, 800);
    for (int y = 0; y < m.Height(); ++y)
        for (int x = (y % 8); x + 4 <= m.Width(); x += 8)
            for (int k = 0; k < 4; ++k) m.Set(x + k, y, true);
    HRGN r = KsMaskToRegion(m);
    ASSERT_NE(r, nullptr);
    ks::Mask back;
    ASSERT_TRUE(KsRegionToMask(r, m.Width(), m.Height(), back));
    EXPECT_TRUE(back == m);
    DeleteObject(r);
}

TEST(KsBitmapCopy, RefusesUnreadableRecordsAndPixels) {
    BitPage page(imgtest::BumpRows());
    CKsBitmap b;
    ASSERT_EQ(b.CopyFrom(&page.rec), 1);
    EXPECT_EQ(b.Width(), page.rec.nWidth);
    EXPECT_EQ(b.Record()->hRgn, nullptr);

    EXPECT_EQ(b.CopyFrom(static_cast<const struct_VORX_Bitmap *>(nullptr)), 0);
    EXPECT_TRUE(b.IsEmpty());

    imgtest::ProtectedPages noAccess(4096, PAGE_NOACCESS);
    struct_VORX_Bitmap rec = page.rec;
    rec.pBits = noAccess.get();
    EXPECT_EQ(b.CopyFrom(&rec), 0);
    // Pixels that run past the end of the committed memory.
    imgtest::ProtectedPages small(4096, PAGE_READWRITE);
    rec.pBits = small.get() + 4096 - 8;
    EXPECT_EQ(b.CopyFrom(&rec), 0);
    // An unreadable record.
    EXPECT_EQ(b.CopyFrom(reinterpret_cast<const struct_VORX_Bitmap *>(noAccess.get())), 0);
    // A palette that cannot be read.
    rec = page.rec;
    rec.nColors = 2;
    rec.pPalette = reinterpret_cast<RGBQUAD *>(noAccess.get());
    EXPECT_EQ(b.CopyFrom(&rec), 0);
    // Compressed, or not allocated.
    rec = page.rec;
    rec.uFlags |= BITMAP_COMPRESSED;
    EXPECT_EQ(b.CopyFrom(&rec), 0);
    rec.uFlags = 0;
    EXPECT_EQ(b.CopyFrom(&rec), 0);
}

TEST(KsBitmapColorRes, OneBitBecomesBlackAndWhiteAt24Bits) {
    BitPage page({"#..#.", ".##..", "....#"});
    CKsBitmap b;
    ASSERT_EQ(b.CopyFrom(&page.rec), 1);
    ks::Mask region = MaskFrom({"#....", ".....", "....#"});
    b.SetRegion(region);
    ASSERT_EQ(b.ColorRes(24, 4, nullptr, 0), 1);
    EXPECT_EQ(b.BitsPerPixel(), 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel24(b, x, y), page.Black(x, y) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    ASSERT_TRUE(b.HasRgn());
    EXPECT_TRUE(*b.Region() == region);  // the region is kept
    EXPECT_EQ(b.ColorRes(8, 0, nullptr, 0), 0);
}

// The modification display's sequence on a preview whose region is the
// changed pixels: changed pixels that are black take crWhiteArea, changed
// pixels that are white take crBlackArea, nothing else changes.
void PaintChanges(CKsBitmap &b, COLORREF whiteArea, COLORREF blackArea) {
    ASSERT_EQ(b.ColorRes(24, 4, nullptr, 0), 1);
    HRGN h = nullptr;
    ASSERT_EQ(b.GetRgnHandle(nullptr, &h), 1);
    ASSERT_EQ(b.SetRgnColor(0x000000, 1), 1);
    ASSERT_EQ(b.SetRgnHandle(nullptr, h, 0), 1);
    ASSERT_EQ(b.Fill(whiteArea), 1);
    ASSERT_EQ(b.SetRgnColor(0xFFFFFF, 1), 1);
    ASSERT_EQ(b.SetRgnHandle(nullptr, h, 0), 1);
    ASSERT_EQ(b.Fill(blackArea), 1);
    DeleteObject(h);
}

TEST(KsBitmapRegion, ModificationDisplaySequencePaintsExactlyTheChangedPixels) {
    // A small page, and a wider one whose rows take whole words and a rest.
    std::vector<std::string> wideAfter(5, std::string(77, '.')), wideChanged = wideAfter;
    std::mt19937 rng(3);
    for (size_t y = 0; y < wideAfter.size(); ++y)
        for (size_t x = 0; x < wideAfter[y].size(); ++x) {
            if (rng() % 2) wideAfter[y][x] = '#';
            if (rng() % 3 == 0) wideChanged[y][x] = '#';
        }
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pages = {
        {{"##..##", "#....#", "..##.."}, {"#....#", ".#..#.", "..#..."}}, {wideAfter, wideChanged}};
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    struct Case {
        COLORREF whiteArea;
        const char *name;
    } cases[] = {{red, "two colours"}, {RGB(255, 255, 255), "white area white: all in black-area colour"}};
    for (const auto &[after, changed] : pages)
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BitPage page(after);
        CKsBitmap b;
        ASSERT_EQ(b.CopyFrom(&page.rec), 1);
        b.SetRegion(MaskFrom(changed));
        PaintChanges(b, c.whiteArea, blue);
        for (int y = 0; y < static_cast<int>(after.size()); ++y) {
            for (int x = 0; x < static_cast<int>(after[0].size()); ++x) {
                const bool black = after[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
                const bool chg = changed[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
                COLORREF want = black ? RGB(0, 0, 0) : RGB(255, 255, 255);
                if (chg) want = black ? c.whiteArea : blue;
                if (chg && want == RGB(255, 255, 255)) want = blue;  // filled white, then selected as white
                EXPECT_EQ(Pixel24(b, x, y), want) << "x=" << x << " y=" << y;
            }
        }
    }
}

TEST(KsBitmapRegion, CombineModesAndFillWithoutRegion) {
    BitPage page({"##..", "..##"});
    CKsBitmap b;
    ASSERT_EQ(b.CopyFrom(&page.rec), 1);
    EXPECT_FALSE(b.HasRgn());
    HRGN h = nullptr;
    EXPECT_EQ(b.GetRgnHandle(nullptr, &h), 0);  // no region yet
    ASSERT_EQ(b.SetRgnColor(0x000000, 1), 1);  // replace: the black pixels
    EXPECT_TRUE(*b.Region() == MaskFrom({"##..", "..##"}));
    HRGN left = CreateRectRgn(0, 0, 2, 2);
    ASSERT_EQ(b.SetRgnHandle(nullptr, left, 0), 1);  // intersect
    EXPECT_TRUE(*b.Region() == MaskFrom({"##..", "...."}));
    ASSERT_EQ(b.SetRgnHandle(nullptr, left, 1), 1);  // replace
    EXPECT_TRUE(*b.Region() == MaskFrom({"##..", "##.."}));
    EXPECT_EQ(b.SetRgnHandle(nullptr, nullptr, 0), 0);
    EXPECT_EQ(b.SetRgnColor(0x000000, 9), 0);
    DeleteObject(left);
    // Fill on the 1-bit page: a light colour makes the region white.
    ASSERT_EQ(b.Fill(RGB(250, 250, 0)), 1);
    EXPECT_FALSE((static_cast<const uint8_t *>(b.Record()->pBits)[0] & 0xC0) != 0);
    b.ClearRgn();
    ASSERT_EQ(b.Fill(RGB(0, 0, 0)), 1);  // no region: everything
    EXPECT_EQ(static_cast<const uint8_t *>(b.Record()->pBits)[0] & 0xF0, 0xF0);
}

TEST(KsBitmapRegion, ColourSelectionMeansTheSameWhenReadLaterOrOtherwiseCombined) {
    // At 24 bits the replacing colour selection is evaluated lazily; every
    // way of using it must see the pixels as they were when it was made.
    const std::vector<std::string> rows = {"##..#", "..##.", "#...#"};
    const ks::Mask black = MaskFrom(rows);
    auto colourPage = [&](CKsBitmap &b, BitPage &page) {
        ASSERT_EQ(b.CopyFrom(&page.rec), 1);
        ASSERT_EQ(b.ColorRes(24, 4, nullptr, 0), 1);
    };
    {
        SCOPED_TRACE("read back");
        BitPage page(rows);
        CKsBitmap b;
        colourPage(b, page);
        ASSERT_EQ(b.SetRgnColor(RGB(0, 0, 0), 1), 1);
        EXPECT_TRUE(b.HasRgn());
        EXPECT_TRUE(*b.Region() == black);
    }
    {
        SCOPED_TRACE("pixels filled after the selection");
        BitPage page(rows);
        CKsBitmap b;
        colourPage(b, page);
        ASSERT_EQ(b.SetRgnColor(RGB(0, 0, 0), 1), 1);
        ASSERT_EQ(b.Fill(RGB(10, 20, 30)), 1);  // paints the selection
        EXPECT_TRUE(*b.Region() == black);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(Pixel24(b, x, y), page.Black(x, y) ? RGB(10, 20, 30) : RGB(255, 255, 255));
        ASSERT_EQ(b.SetRgnColor(RGB(10, 20, 30), 1), 1);  // the new colour is selected
        EXPECT_TRUE(*b.Region() == black);
    }
    {
        SCOPED_TRACE("union and intersection with a handle");
        BitPage page(rows);
        CKsBitmap b;
        colourPage(b, page);
        HRGN left = CreateRectRgn(0, 0, 2, 3);
        ASSERT_EQ(b.SetRgnColor(RGB(0, 0, 0), 1), 1);
        ASSERT_EQ(b.SetRgnHandle(nullptr, left, 2), 1);  // union
        EXPECT_TRUE(*b.Region() == MaskFrom({"##..#", "####.", "##..#"}));
        ASSERT_EQ(b.SetRgnColor(RGB(0, 0, 0), 1), 1);
        ASSERT_EQ(b.SetRgnHandle(nullptr, left, 0), 1);  // intersection, tested at the handle's pixels
        EXPECT_TRUE(*b.Region() == MaskFrom({"##...", ".....", "#...."}));
        HRGN out = nullptr;
        ASSERT_EQ(b.SetRgnColor(RGB(255, 255, 255), 1), 1);
        ASSERT_EQ(b.GetRgnHandle(nullptr, &out), 1);  // a handle of the white pixels
        CKsBitmap check;
        colourPage(check, page);
        ASSERT_EQ(check.SetRgnHandle(nullptr, out, 1), 1);
        EXPECT_TRUE(*check.Region() == MaskFrom({"..##.", "##..#", ".###."}));
        DeleteObject(out);
        DeleteObject(left);
    }
}

TEST(KsBitmapRegion, AHandedOutRegionChangedByTheCallerIsReadAgain) {
    // The bitmap remembers the mask of the handle it handed out; a handle
    // the caller changed since must be read as it is now.
    BitPage page({"##..#", "..##.", "#...#"});
    CKsBitmap b;
    ASSERT_EQ(b.CopyFrom(&page.rec), 1);
    b.SetRegion(MaskFrom({"#....", ".#...", "....#"}));
    HRGN h = nullptr;
    ASSERT_EQ(b.GetRgnHandle(nullptr, &h), 1);
    ASSERT_EQ(b.SetRgnHandle(nullptr, h, 1), 1);  // as handed out
    EXPECT_TRUE(*b.Region() == MaskFrom({"#....", ".#...", "....#"}));
    HRGN extra = CreateRectRgn(2, 0, 4, 1);
    ASSERT_NE(CombineRgn(h, h, extra, RGN_OR), ERROR);
    ASSERT_EQ(b.SetRgnHandle(nullptr, h, 1), 1);
    EXPECT_TRUE(*b.Region() == MaskFrom({"#.##.", ".#...", "....#"}));
    DeleteObject(extra);
    DeleteObject(h);
}

// A copy tells the rows its picture may differ in from its source: those
// of the fills and of the pixels an effect changed; not once the pixels
// were handed out for writing, or the source changed. Copying the source
// again, which then copies only those rows, gives the source's pixels.
TEST(KsBitmapChangedRows, CopiesTellTheRowsTheyChanged) {
    constexpr int kW = 20, kH = 12;
    std::vector<uint8_t> pixels(static_cast<size_t>(kW) * 3 * kH);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    const struct_VORX_Bitmap photo = ks::HostBitmap(pixels.data(), kW * 3, kW, kH, 24, 96);
    CKsBitmap source, copy;
    ASSERT_EQ(source.CopyFrom(&photo), 1);
    std::vector<int> rows;
    EXPECT_FALSE(copy.ChangedRowsSince(source, rows)) << "not a copy yet";
    ASSERT_EQ(copy.CopyFrom(source), 1);
    ASSERT_TRUE(copy.ChangedRowsSince(source, rows));
    EXPECT_TRUE(rows.empty());
    ks::Mask some(kW, kH);
    some.Set(3, 2, true);
    some.Set(19, 3, true);
    some.Set(0, 7, true);
    const auto fillRows = [&](const ks::Mask &where) {
        copy.SetRegion(where);
        ASSERT_EQ(copy.Fill(RGB(1, 2, 3)), 1);
        copy.ClearRgn();
    };
    fillRows(some);
    ASSERT_TRUE(copy.ChangedRowsSince(source, rows));
    EXPECT_EQ(rows, (std::vector<int>{2, 4, 7, 8}));
    EXPECT_FALSE(copy.ChangedRowsSince(copy, rows)) << "only its source";
    // Copied again: only those rows come back, and the copy is the source.
    ASSERT_EQ(copy.CopyFrom(source), 1);
    ASSERT_TRUE(copy.ChangedRowsSince(source, rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(std::memcmp(copy.Record()->pBits, source.Record()->pBits, pixels.size()), 0);
    // Pixels handed out for writing: not known any more, and the next copy
    // is a whole one.
    ASSERT_EQ(copy.CopyFrom(source), 1);
    static_cast<uint8_t *>(copy.Record()->pBits)[5 * kW * 3] ^= 0xFF;
    EXPECT_FALSE(copy.ChangedRowsSince(source, rows));
    ASSERT_EQ(copy.CopyFrom(source), 1);
    EXPECT_EQ(std::memcmp(copy.Record()->pBits, source.Record()->pBits, pixels.size()), 0);
    // The source changed after the copy: the copy is no longer its copy,
    // and copying again takes the changed source whole.
    fillRows(some);
    ASSERT_EQ(source.Fill(RGB(9, 9, 9)), 1);
    EXPECT_FALSE(copy.ChangedRowsSince(source, rows));
    ASSERT_EQ(copy.CopyFrom(source), 1);
    EXPECT_EQ(Pixel24(copy, 10, 10), RGB(9, 9, 9));
    // An effect with its changed pixels asked for tells their rows.
    BitPage page({"......", "......", "##....", "......"});
    CKsBitmap pageCopy, pageSource;
    ASSERT_EQ(pageSource.CopyFrom(&page.rec), 1);
    ASSERT_EQ(pageCopy.CopyFrom(pageSource), 1);
    tagDOTREMOVE dots{};
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    dots.uStructSize = sizeof dots;
    dots.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    dots.nMinWidth = dots.nMinHeight = 1;
    dots.nMaxWidth = dots.nMaxHeight = 3;
    dots.pAuxBitmap = &aux;
    dots.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
    ASSERT_EQ(pageCopy.DotRemoveBitmap(&dots, nullptr), 1);
    ASSERT_TRUE(pageCopy.ChangedRowsSince(pageSource, rows));
    EXPECT_EQ(rows, (std::vector<int>{2, 3}));
    // Without them, every row may have changed: not known.
    dots.uFlags = 0;
    ASSERT_EQ(pageCopy.CopyFrom(pageSource), 1);
    ASSERT_EQ(pageCopy.DotRemoveBitmap(&dots, nullptr), 1);
    ASSERT_TRUE(pageCopy.ChangedRowsSince(pageSource, rows));
    EXPECT_EQ(rows, (std::vector<int>{0, 4}));
}

// What a viewer shows of a pixel of a preview held as a 1-bit page with
// colour layers (read without painting the layers into the pixels, which
// would change how the preview is held).
COLORREF ShownPixel(const CKsBitmap &b, int x, int y) {
    const ks::LayeredPage &p = *b.Layered();
    for (int k = p.layerCount; k-- > 0;)
        if (p.layers[k].mask.Get(x, y)) return RGB(p.layers[k].r, p.layers[k].g, p.layers[k].b);
    return p.base.Get(x, y) ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// One preview object used for refresh after refresh (its page copied back
// row by row, its masks reusing their memory and the rows noted in them)
// shows what a fresh preview shows, also where the last run changed rows
// that this one leaves alone: a ragged page smoothed (pixels removed and
// added, both colours painted) in one part of the page, then another, then
// everywhere, each coloured by the modification display.
TEST(KsBitmapChangedRows, APreviewUsedAgainShowsWhatAFreshOneShows) {
    std::vector<std::string> rows(24, std::string(70, '.'));
    std::mt19937 rng(11);
    for (auto &row : rows)
        for (char &c : row)
            if (rng() % 2) c = '#';
    BitPage page(rows);
    CKsBitmap source, preview;
    ASSERT_EQ(source.CopyFrom(&page.rec), 1);
    tagSMOOTH smooth{};
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    smooth.uStructSize = sizeof smooth;
    smooth.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    smooth.nLength = 2;
    smooth.pAuxBitmap = &aux;
    smooth.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
    const RECT top{0, 0, 70, 9}, bottom{0, 15, 70, 24}, left{0, 0, 30, 24}, band{0, 5, 70, 8};
    const RECT *limits[] = {&top, &bottom, &top, nullptr, &left, &bottom, &band, &bottom};
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    int step = 0, painted[2] = {0, 0};  // pixels added, removed
    for (const RECT *limit : limits) {
        SCOPED_TRACE(::testing::Message() << "refresh " << step++);
        HRGN region = limit != nullptr ? CreateRectRgnIndirect(limit) : nullptr;
        ASSERT_EQ(preview.CopyFrom(source), 1);
        ASSERT_EQ(preview.SmoothBitmap(&smooth, region), 1);
        PaintChanges(preview, red, blue);
        CKsBitmap fresh;
        ASSERT_EQ(fresh.CopyFrom(source), 1);
        ASSERT_EQ(fresh.SmoothBitmap(&smooth, region), 1);
        PaintChanges(fresh, red, blue);
        if (region != nullptr) DeleteObject(region);
        ASSERT_NE(preview.Layered()->base.bits, nullptr);
        // Against the fresh preview, and against the colours the page
        // before and after the effect call for.
        int differing = 0, wrong = 0;
        const ks::BitView &after = preview.Layered()->base;
        for (int y = 0; y < page.rec.nHeight; ++y)
            for (int x = 0; x < page.rec.nWidth; ++x) {
                const COLORREF shown = ShownPixel(preview, x, y);
                if (shown != ShownPixel(fresh, x, y)) ++differing;
                const bool black = after.Get(x, y);
                const COLORREF want = black != page.Black(x, y) ? (black ? red : blue) : black ? RGB(0, 0, 0) : RGB(255, 255, 255);
                if (shown != want) ++wrong;
                if (shown == red) ++painted[0];
                if (shown == blue) ++painted[1];
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(wrong, 0);
        std::vector<int> spans, freshSpans;
        ASSERT_TRUE(preview.ChangedRowsSince(source, spans));
        ASSERT_TRUE(fresh.ChangedRowsSince(source, freshSpans));
        EXPECT_EQ(spans, freshSpans) << "the rows of this run only";
    }
    EXPECT_GT(painted[0], 0) << "both colours painted";
    EXPECT_GT(painted[1], 0);
}

TEST(Display, RegionQueryAndCopy) {
    EXPECT_EQ(KsDisplayHasRgn(nullptr), 0);
    HRGN out = reinterpret_cast<HRGN>(1);
    EXPECT_EQ(KsDisplayGetRgn(nullptr, nullptr, &out), 0);
    EXPECT_EQ(out, nullptr);
    imgtest::ProtectedPages noAccess(4096, PAGE_NOACCESS);
    EXPECT_EQ(KsDisplayHasRgn(reinterpret_cast<const struct_VORX_Bitmap *>(noAccess.get())), 0);

    BitPage page({"....", "...."});
    EXPECT_EQ(KsDisplayHasRgn(&page.rec), 0);
    page.rec.hRgn = CreateRectRgn(1, 0, 3, 2);
    EXPECT_EQ(KsDisplayHasRgn(&page.rec), 1);
    ASSERT_EQ(KsDisplayGetRgn(&page.rec, nullptr, &out), 1);
    EXPECT_NE(out, page.rec.hRgn);
    EXPECT_TRUE(EqualRgn(out, page.rec.hRgn));
    DeleteObject(out);
    RGNXFORM shift{sizeof(RGNXFORM), 5, 0};
    ASSERT_EQ(KsDisplayGetRgn(&page.rec, &shift, &out), 1);
    RECT box;
    GetRgnBox(out, &box);
    EXPECT_EQ(box.left, 6);
    DeleteObject(out);
    DeleteObject(page.rec.hRgn);
}

}  // namespace

// ks_effects_test.cpp - the Ks* entry points: the result codes of their
// checks, a stop through the progress callback, the region limit, and the
// preview's effect methods giving the changed pixels as the region.
#include <gtest/gtest.h>

#include <functional>

#include "imaging/ks_bitmap.h"
#include "imaging/ks_effects.h"
#include "imaging_test_support.h"

using imgtest::BitPage;

namespace {

// Calls the four Ks* functions on small 1-bit pages built in memory and checks result codes,
// pixels and regions. The builders make parameter structures that pass the checks, and Entries
// wraps each function in a callable of one shape, so one table of spoiled records runs through all
// four. Later tests use KsSmooth on the bump page, then the same effect through
// CKsBitmap::SmoothBitmap, with KsSmooth's result as the reference. Pages are built inside each
// test, so pixels changed in one do not reach another.
tagSMOOTH SmoothParams(int length) {
    tagSMOOTH s{};
    s.uStructSize = sizeof s;
    s.nLength = length;
    s.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
    return s;
}

tagDOTREMOVE DotParams() {
    tagDOTREMOVE d{};
    d.uStructSize = sizeof d;
    d.uFlags = DOT_USE_SIZE;
    d.nMinWidth = d.nMinHeight = 1;
    d.nMaxWidth = d.nMaxHeight = 2;
    return d;
}

tagHOLEPUNCH HoleParams() {
    tagHOLEPUNCH h{};
    h.uStructSize = sizeof h;
    h.nMinHoleCount = 2;
    h.nMaxHoleCount = 4;
    h.nMinHoleWidth = h.nMinHoleHeight = 1;
    h.nMaxHoleWidth = h.nMaxHoleHeight = 2;
    h.uLocation = HOLE_LOCATION_LEFT;
    return h;
}

tagINVERTEDTEXT InvertedParams() {
    tagINVERTEDTEXT t{};
    t.uStructSize = sizeof t;
    t.nMinWidth = t.nMinHeight = 1;
    t.nMaxBlackPercent = 100;
    return t;  // pAuxBitmap null: the effect never reads it
}

// Each entry point, called on a record with its own good structure.
struct Entry {
    const char *name;
    std::function<int(struct_VORX_Bitmap *, bool badStruct)> call;
};

// Each lambda builds its structure anew per call, so a spoiled size cannot carry over to the next
// case. The wrong sizes differ (20, 0, 32 and 44), and CheckCodes expects -13 for each.
std::vector<Entry> Entries() {
    return {
        {"KsSmooth",
         [](struct_VORX_Bitmap *b, bool bad) {
             tagSMOOTH s = SmoothParams(3);
             if (bad) s.uStructSize = 20;
             return KsSmooth(b, &s, nullptr, nullptr);
         }},
        {"KsDotRemove",
         [](struct_VORX_Bitmap *b, bool bad) {
             tagDOTREMOVE d = DotParams();
             if (bad) d.uStructSize = 0;
             return KsDotRemove(b, &d, nullptr, nullptr);
         }},
        {"KsInvertedText",
         [](struct_VORX_Bitmap *b, bool bad) {
             tagINVERTEDTEXT t = InvertedParams();
             if (bad) t.uStructSize = 32;
             return KsInvertedText(b, &t, nullptr, nullptr);
         }},
        {"KsHolePunchRemove",
         [](struct_VORX_Bitmap *b, bool bad) {
             tagHOLEPUNCH h = HoleParams();
             if (bad) h.uStructSize = 44;
             return KsHolePunchRemove(b, &h, nullptr, nullptr);
         }},
    };
}

TEST(KsEntryPoints, CheckCodes) {
    imgtest::ProtectedPages noAccess(4096, PAGE_NOACCESS);
    imgtest::ProtectedPages readOnly(4096, PAGE_READONLY);
    struct Case {
        const char *what;
        std::function<void(struct_VORX_Bitmap &)> spoil;
        bool nullRecord, badStruct;
        int expected;
    };
    // After the good row, each row breaks one thing, and all four functions must give the same
    // code for it. A page 24 pixels wide at 1 bit needs 24 / 8 = 3 bytes a row, so a row distance
    // of 2 is too small. The compressed row uses |= to keep BITMAP_ALLOCATED set; without it the
    // record would count as not allocated. The last row passes a GDI handle of another kind, a
    // stock brush.
    const Case cases[] = {
        {"good", [](struct_VORX_Bitmap &) {}, false, false, 1},
        {"null record", [](struct_VORX_Bitmap &) {}, true, false, -2},
        {"not allocated", [](struct_VORX_Bitmap &r) { r.uFlags = 0; }, false, false, -2},
        {"compressed", [](struct_VORX_Bitmap &r) { r.uFlags |= BITMAP_COMPRESSED; }, false, false, -1360},
        {"null pixels", [](struct_VORX_Bitmap &r) { r.pBits = nullptr; }, false, false, -2},
        {"row distance too small", [](struct_VORX_Bitmap &r) { r.nBytesPerLine = 2; }, false, false, -2},
        {"8 bits per pixel", [](struct_VORX_Bitmap &r) { r.nBitsPerPixel = 8; }, false, false, -13},
        {"structure size", [](struct_VORX_Bitmap &) {}, false, true, -13},
        {"unreadable pixels", [&](struct_VORX_Bitmap &r) { r.pBits = noAccess.get(); }, false, false, -2},
        {"read-only pixels", [&](struct_VORX_Bitmap &r) { r.pBits = readOnly.get(); }, false, false, -2},
        {"region handle not a region",
         [](struct_VORX_Bitmap &r) { r.hRgn = reinterpret_cast<HRGN>(GetStockObject(BLACK_BRUSH)); }, false, false, -2},
    };
    for (const Entry &e : Entries()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.what);
            // Built anew for each case, since spoil changes the record and a call that succeeds
            // may change the pixels.
            BitPage page(imgtest::BumpRows());
            c.spoil(page.rec);
            EXPECT_EQ(e.call(c.nullRecord ? nullptr : &page.rec, c.badStruct), c.expected);
        }
    }
    // An unreadable record counts as no bitmap.
    tagSMOOTH s = SmoothParams(3);
    EXPECT_EQ(KsSmooth(reinterpret_cast<struct_VORX_Bitmap *>(noAccess.get()), &s, nullptr, nullptr), -2);
    BitPage page(imgtest::BumpRows());
    EXPECT_EQ(KsSmooth(&page.rec, nullptr, nullptr, nullptr), -13);
    s.nLength = 0;  // range checked by the core
    EXPECT_EQ(KsSmooth(&page.rec, &s, nullptr, nullptr), -13);
}

// Counts its calls through the user pointer and asks for a stop by returning 0.
int CALLBACK StopAtOnce(int, void *user) {
    ++*static_cast<int *>(user);
    return 0;
}

TEST(KsEntryPoints, SmoothRemovesTheBumpAndAStopLeavesThePageAsItWas) {
    BitPage page(imgtest::BumpRows());
    // A copy is needed because rec.pBits points into page.bits, so KsSmooth writes to that vector
    // itself.
    const std::vector<uint8_t> original = page.bits;
    tagSMOOTH s = SmoothParams(3);
    int calls = 0;
    EXPECT_EQ(KsSmooth(&page.rec, &s, &StopAtOnce, &calls), -15);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(page.bits, original);

    ASSERT_EQ(KsSmooth(&page.rec, &s, nullptr, nullptr), 1);
    EXPECT_NE(page.bits, original);
    EXPECT_FALSE(page.Black(11, 2));  // the bump is gone
    EXPECT_TRUE(page.Black(11, 5));   // the stroke stays
}

TEST(KsEntryPoints, TheBitmapsRegionLimitsTheEffectAndIsKept) {
    BitPage page(imgtest::BumpRows());
    const std::vector<uint8_t> original = page.bits;
    // The right and bottom edges are exclusive: the region is columns 0 to 4 of the ten rows,
    // while the bump fills columns 10 to 12 of rows 2 and 3.
    HRGN outside = CreateRectRgn(0, 0, 5, 10);  // away from the bump
    page.rec.hRgn = outside;
    tagSMOOTH s = SmoothParams(3);
    ASSERT_EQ(KsSmooth(&page.rec, &s, nullptr, nullptr), 1);
    EXPECT_EQ(page.bits, original);
    // The caller still owns the region: the record must hold the same handle, and the handle must
    // still name a live region.
    EXPECT_EQ(page.rec.hRgn, outside);
    EXPECT_EQ(GetObjectType(outside), static_cast<DWORD>(OBJ_REGION));
    DeleteObject(outside);
}

TEST(KsBitmapEffects, ChangedPixelsBecomeTheRegionWhenAsked) {
    BitPage page(imgtest::BumpRows());
    CKsBitmap b;
    ASSERT_EQ(b.CopyFrom(&page.rec), 1);
    tagSMOOTH s = SmoothParams(3);
    ASSERT_EQ(b.SmoothBitmap(&s, nullptr), 1);
    EXPECT_FALSE(b.HasRgn());  // not asked

    // The same effect on the caller's page gives the reference result.
    BitPage reference(imgtest::BumpRows());
    ASSERT_EQ(KsSmooth(&reference.rec, &s, nullptr, nullptr), 1);

    // Copied afresh because the first pass already smoothed b; a second pass needs the original
    // pixels to have changes to mark.
    ASSERT_EQ(b.CopyFrom(&page.rec), 1);
    s.uFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    ASSERT_EQ(b.SmoothBitmap(&s, nullptr), 1);
    ASSERT_TRUE(b.HasRgn());
    const ks::Mask &changed = *b.Region();
    const auto *bits = static_cast<const uint8_t *>(b.Record()->pBits);
    for (int y = 0; y < page.rec.nHeight; ++y) {
        for (int x = 0; x < page.rec.nWidth; ++x) {
            // Uses b's own row distance, which need not equal the page's. The leftmost pixel is
            // the top bit of its byte: x = 11 is in byte 1 at bit 7 - 3 = 4.
            const bool now = (bits[y * b.Record()->nBytesPerLine + x / 8] >> (7 - x % 8)) & 1u;
            EXPECT_EQ(now, reference.Black(x, y));
            // No effect ran on page itself, so it still holds the pixels from before; the region
            // must contain exactly those that differ.
            EXPECT_EQ(changed.Get(x, y), now != page.Black(x, y));
        }
    }
    // A failing effect method reports 0 and keeps its code.
    s.nLength = 0;
    EXPECT_EQ(b.SmoothBitmap(&s, nullptr), 0);
    EXPECT_EQ(b.GetLastResult(), -13);
}

}  // namespace

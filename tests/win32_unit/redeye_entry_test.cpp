// redeye_entry_test.cpp - KsRemoveRedeye over a caller's bitmap record:
// the checks of its memory and palette, the bitmap's own region, palette
// photos, and the preview's RemoveRedeyeBitmap giving what the caller gets.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/ks_bitmap.h"
#include "imaging/ks_effects.h"
#include "imaging/region.h"
#include "imaging_test_support.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr unsigned kThreshold = 120;
constexpr int kLightness = 100;
constexpr int kNoResolution = 0;  // a photo need not state one

// A 24-bit photo of pink skin with two red pupils (radius 4) at (20, 20)
// and (60, 20), each with a white catch-light pixel.
struct RedeyePhoto {
    static constexpr int kWidth = 80, kHeight = 40;
    std::vector<uint8_t> bits;
    struct_VORX_Bitmap rec{};
    explicit RedeyePhoto(unsigned order = VORX_COLOR_ORDER_BGR) {
        const int stride = kWidth * 3 + 2;  // not a multiple of 4 on purpose
        bits.assign(static_cast<size_t>(stride) * kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                COLORREF c = RGB(225, 170, 150);
                for (const int cx : {20, 60}) {
                    const int dx = x - cx, dy = y - 20;
                    // Radius 4 squared is 16. The catch-light at (-1, -1) from the centre has
                    // squared distance 2 and so lies inside the pupil; it must be set after the
                    // red or it would be painted over.
                    if (dx * dx + dy * dy <= 16) c = RGB(230, 30, 60);
                    if (dx == -1 && dy == -1) c = RGB(255, 255, 255);
                }
                uint8_t *p = bits.data() + y * stride + x * 3;
                // The first and third bytes swap with the colour order, green stays in the middle;
                // At() undoes the same swap.
                p[0] = order == VORX_COLOR_ORDER_RGB ? GetRValue(c) : GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = order == VORX_COLOR_ORDER_RGB ? GetBValue(c) : GetRValue(c);
            }
        // The record points into this object's own vector. A copied RedeyePhoto would have its own
        // bits but a record still pointing at the original's, so the tests construct new photos
        // instead.
        rec = ks::HostBitmap(bits.data(), stride, kWidth, kHeight, 24, kNoResolution);
        rec.uColorOrder = order;
    }
    COLORREF At(int x, int y) const {
        const uint8_t *p = bits.data() + y * rec.nBytesPerLine + x * 3;
        return rec.uColorOrder == VORX_COLOR_ORDER_RGB ? RGB(p[0], p[1], p[2]) : RGB(p[2], p[1], p[0]);
    }
};

TEST(KsRemoveRedeye, Checks) {
    RedeyePhoto photo;
    // Every default photo is built with the same bytes, so this one copy serves to check each
    // case's fresh photo.
    const std::vector<uint8_t> before = photo.bits;
    imgtest::ProtectedPages readOnly(4096, PAGE_READONLY);
    imgtest::ProtectedPages noAccess(4096, PAGE_NOACCESS);
    RGBQUAD palette[4]{};
    struct Case {
        const char *what;
        // A plain function pointer, which a lambda without captures converts to; that is why the
        // protected pages and the palette come in as parameters.
        void (*spoil)(struct_VORX_Bitmap &, uint8_t *readOnly, uint8_t *noAccess, RGBQUAD *palette);
        unsigned threshold;
        int lightness;
        int expected;
    };
    const Case cases[] = {
        {"usable", [](struct_VORX_Bitmap &, uint8_t *, uint8_t *, RGBQUAD *) {}, kThreshold, kLightness, 1},
        {"not allocated", [](struct_VORX_Bitmap &b, uint8_t *, uint8_t *, RGBQUAD *) { b.uFlags = 0; }, kThreshold,
         kLightness, -2},
        {"compressed", [](struct_VORX_Bitmap &b, uint8_t *, uint8_t *, RGBQUAD *) { b.uFlags |= BITMAP_COMPRESSED; },
         kThreshold, kLightness, -1360},
        {"1 bit", [](struct_VORX_Bitmap &b, uint8_t *, uint8_t *, RGBQUAD *) { b.nBitsPerPixel = 1; }, kThreshold,
         kLightness, -13},
        {"threshold 256", [](struct_VORX_Bitmap &, uint8_t *, uint8_t *, RGBQUAD *) {}, 256, kLightness, -13},
        {"lightness 501", [](struct_VORX_Bitmap &, uint8_t *, uint8_t *, RGBQUAD *) {}, kThreshold, 501, -13},
        {"row distance too small", [](struct_VORX_Bitmap &b, uint8_t *, uint8_t *, RGBQUAD *) { b.nBytesPerLine = 10; },
         kThreshold, kLightness, -2},
        {"pixels read-only",
         [](struct_VORX_Bitmap &b, uint8_t *ro, uint8_t *, RGBQUAD *) {
             // The size shrinks with the pointer: 4 rows of 8 * 3 = 24 bytes are 96, well inside
             // the 4096-byte page. The protection is then the one thing wrong with the record.
             b.pBits = ro;
             b.nWidth = 8;
             b.nHeight = 4;
             b.nBytesPerLine = 24;
         },
         kThreshold, kLightness, -2},
        {"8-bit palette unreadable",
         [](struct_VORX_Bitmap &b, uint8_t *, uint8_t *na, RGBQUAD *) {
             // The pixels stay valid, as 80 one-byte pixels fit the 242-byte rows, so the refusal
             // must come from the palette's memory.
             b.nBitsPerPixel = 8;
             b.pPalette = reinterpret_cast<RGBQUAD *>(na);
             b.nColors = 4;
         },
         kThreshold, kLightness, -2},
        {"8-bit gray palette: nothing red",
         [](struct_VORX_Bitmap &b, uint8_t *, uint8_t *, RGBQUAD *pal) {
             // All four entries are zero, hence black. Finding nothing to correct counts as done,
             // not as an error.
             b.nBitsPerPixel = 8;
             b.pPalette = pal;
             b.nColors = 4;
         },
         kThreshold, kLightness, 1},
        {"16-bit gray", [](struct_VORX_Bitmap &b, uint8_t *, uint8_t *, RGBQUAD *) {
             // Two bytes a pixel need 160 of the row's 242 bytes, so the record is usable; gray
             // has no red to find, and the answer is 1.
             b.nBitsPerPixel = 16;
             b.nPixelKind = VORX_PIXEL_KIND_GRAY;
         },
         kThreshold, kLightness, 1},
        {"region handle that is no region",
         [](struct_VORX_Bitmap &b, uint8_t *, uint8_t *, RGBQUAD *) { b.hRgn = reinterpret_cast<HRGN>(0x1234); },
         kThreshold, kLightness, -2},
    };
    for (const Case &c : cases) {
        // A new photo for each case, since a successful run may change pixels. The spoiled record
        // is a copy that, unless a case redirects it, still points at fresh's pixels, so the check
        // below sees a write made before a refusal.
        RedeyePhoto fresh;
        struct_VORX_Bitmap rec = fresh.rec;
        c.spoil(rec, readOnly.get(), noAccess.get(), palette);
        EXPECT_EQ(KsRemoveRedeye(&rec, kBlack, c.threshold, c.lightness, nullptr, nullptr), c.expected) << c.what;
        if (c.expected != 1) EXPECT_EQ(fresh.bits, before) << c.what;
    }
    EXPECT_EQ(KsRemoveRedeye(nullptr, kBlack, kThreshold, kLightness, nullptr, nullptr), -2);
    // Here the record itself cannot be read, so its memory must be checked before its first field
    // is used; the call has to return -2 instead of faulting.
    EXPECT_EQ(KsRemoveRedeye(reinterpret_cast<struct_VORX_Bitmap *>(noAccess.get()), kBlack, kThreshold, kLightness,
                             nullptr, nullptr),
              -2);
}

TEST(KsRemoveRedeye, PupilsOnlyAndTheBitmapsRegion) {
    // Both byte orders must give the same colours through At(). A mix-up of red and blue would
    // make the pupils look blue and leave them unchanged.
    for (const unsigned order : {VORX_COLOR_ORDER_BGR, VORX_COLOR_ORDER_RGB}) {
        RedeyePhoto photo(order);
        ASSERT_EQ(KsRemoveRedeye(&photo.rec, kBlack, kThreshold, kLightness, nullptr, nullptr), 1);
        EXPECT_EQ(photo.At(20, 20), RGB(45, 45, 45)) << order;
        // Two rows below the right pupil's centre, squared distance 4 of 16: the whole disc is
        // changed, not just its middle.
        EXPECT_EQ(photo.At(60, 22), RGB(45, 45, 45)) << order;
        EXPECT_EQ(photo.At(19, 19), RGB(255, 255, 255)) << order;  // the catch-light
        EXPECT_EQ(photo.At(5, 5), RGB(225, 170, 150)) << order;
    }
    // The region limits the change to the left eye; the handle is the caller's.
    RedeyePhoto photo;
    // GDI leaves out the right and bottom edges, so this covers x 0 to 39. The left pupil (x 16 to
    // 24) lies inside and the right one (x 56 to 64) outside.
    HRGN left = CreateRectRgn(0, 0, 40, 40);
    photo.rec.hRgn = left;
    ASSERT_EQ(KsRemoveRedeye(&photo.rec, kBlack, kThreshold, kLightness, nullptr, nullptr), 1);
    EXPECT_EQ(photo.At(20, 20), RGB(45, 45, 45));
    EXPECT_EQ(photo.At(60, 20), RGB(230, 30, 60));
    RECT box{};
    // The box can still be read after the call, so the effect neither deleted the region nor
    // handed it to the system, and the test must delete it.
    EXPECT_EQ(GetRgnBox(left, &box), SIMPLEREGION);
    DeleteObject(left);
}

// Returning 0 asks the effect to stop; the second argument is the caller's pointer, here a
// counter.
int CALLBACK StopAtOnce(int, void *calls) {
    ++*static_cast<int *>(calls);
    return 0;
}

TEST(KsRemoveRedeye, StopLeavesThePhotoAsItWas) {
    RedeyePhoto photo;
    const std::vector<uint8_t> before = photo.bits;
    int calls = 0;
    EXPECT_EQ(KsRemoveRedeye(&photo.rec, kBlack, kThreshold, kLightness, &StopAtOnce, &calls), -15);
    // Once told to stop, the effect must not call back again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(photo.bits, before);
}

// An 8-bit photo: pupils take the nearest dark entry; the palette and a red
// patch elsewhere of the pupils' own entry stay.
TEST(KsRemoveRedeye, PalettePhotoChangesPixelsOnly) {
    constexpr int w = 64, h = 32, stride = 64;
    std::vector<uint8_t> bits(stride * h, 0);  // entry 0: skin
    // RGBQUAD stores blue, green, red: entry 0 is the skin and entry 1 the pupil red of
    // RedeyePhoto, and entry 2 is a dark gray that no pixel uses at first.
    RGBQUAD palette[3] = {{150, 170, 225, 0}, {60, 30, 230, 0}, {40, 40, 40, 0}};
    const std::vector<RGBQUAD> paletteBefore(palette, palette + 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy <= 16) bits[y * stride + x] = 1;  // a pupil
            // The bar covers x 36 to 63 and y 4 to 9, clear of the pupil, which ends at x = 20.
            if (x >= 36 && y >= 4 && y < 10) bits[y * stride + x] = 1;  // a red bar of the same entry
        }
    struct_VORX_Bitmap rec = ks::HostBitmap(bits.data(), stride, w, h, 8, kNoResolution);
    // The palette is not among HostBitmap's arguments, so it is attached to the finished record.
    rec.nColors = 3;
    rec.pPalette = palette;
    ASSERT_EQ(KsRemoveRedeye(&rec, kBlack, kThreshold, kLightness, nullptr, nullptr), 1);
    EXPECT_EQ(bits[16 * stride + 16], 2);
    // Recolouring entry 1 would have corrected the pupil too, but it would have changed this bar
    // with it; a pixel must get another index instead.
    EXPECT_EQ(bits[6 * stride + 50], 1);
    EXPECT_EQ(0, memcmp(palette, paletteBefore.data(), sizeof palette));
}

// The preview runs the same code: a copy processed by RemoveRedeyeBitmap
// with the caller's region as its own equals the caller's bitmap processed
// on OK.
TEST(KsRemoveRedeye, PreviewGivesWhatTheCallerGets) {
    RedeyePhoto photo;
    HRGN left = CreateRectRgn(0, 0, 40, 40);
    photo.rec.hRgn = left;
    CKsBitmap preview;
    // Copied before KsRemoveRedeye runs on the photo, so that both start from the same uncorrected
    // pixels.
    ASSERT_EQ(preview.CopyFrom(&photo.rec), 1);
    ks::Mask region;
    ASSERT_TRUE(KsRegionToMask(left, RedeyePhoto::kWidth, RedeyePhoto::kHeight, region));
    // The preview takes its region as a mask of the photo's size, while the caller's record
    // carries the GDI handle; both limit the change to the same area.
    preview.SetRegion(std::move(region));
    ASSERT_EQ(preview.RemoveRedeyeBitmap(kBlack, kThreshold, kLightness), 1);
    ASSERT_EQ(KsRemoveRedeye(&photo.rec, kBlack, kThreshold, kLightness, nullptr, nullptr), 1);
    const struct_VORX_Bitmap *p = preview.Record();
    for (int y = 0; y < RedeyePhoto::kHeight; ++y)
        ASSERT_EQ(0, memcmp(static_cast<const uint8_t *>(p->pBits) + y * p->nBytesPerLine,
                            photo.bits.data() + y * photo.rec.nBytesPerLine, RedeyePhoto::kWidth * 3))
            << "row " << y;
    DeleteObject(left);
    // Without a bitmap there is nothing to run on.
    CKsBitmap empty;
    // The method answers 0 for failure; the reason has to be fetched with GetLastResult, which
    // gives the same -2 that KsRemoveRedeye returns for a null record.
    EXPECT_EQ(empty.RemoveRedeyeBitmap(kBlack, kThreshold, kLightness), 0);
    EXPECT_EQ(empty.GetLastResult(), -2);
}

}  // namespace

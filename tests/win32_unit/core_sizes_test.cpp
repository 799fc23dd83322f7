// core_sizes_test.cpp - hostile sizes in the 32-bit build, where a size_t
// is 32 bits: a page whose row bytes would wrap is refused by every entry
// point and by the preview's copy alike, an owned image too big for the
// address space is out of memory, never a wrapped allocation, and the worst
// page for hole and dot removal is done or out of memory, never a crash.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "imaging/ks_bitmap.h"
#include "imaging/ks_effects.h"
#include "processing/bit_image.h"
#include "tools/support/host_bitmap.h"

namespace {

template <class T>
T Structure() {
    T s{};
    s.uStructSize = sizeof s;
    return s;
}

// Every entry point with parameters its checks accept.
std::vector<std::pair<const char *, std::function<int(struct_VORX_Bitmap *)>>> EntryPoints() {
    return {
        {"KsSmooth",
         [](struct_VORX_Bitmap *b) {
             tagSMOOTH s = Structure<tagSMOOTH>();
             s.nLength = 3;
             return KsSmooth(b, &s, nullptr, nullptr);
         }},
        {"KsLineRemove",
         [](struct_VORX_Bitmap *b) {
             tagLINEREMOVE l = Structure<tagLINEREMOVE>();
             l.nMinLineLength = l.nMaxLineWidth = l.nWallHeight = 1;
             l.uRemoveType = LINE_REMOVE_HORIZONTAL;
             return KsLineRemove(b, &l, nullptr, nullptr);
         }},
        {"KsBorderRemove",
         [](struct_VORX_Bitmap *b) {
             tagBORDERREMOVE r = Structure<tagBORDERREMOVE>();
             r.uBorderToRemove = 0xF;
             r.nBorderPercent = 10;
             return KsBorderRemove(b, &r, nullptr, nullptr);
         }},
        {"KsInvertedText",
         [](struct_VORX_Bitmap *b) {
             tagINVERTEDTEXT t = Structure<tagINVERTEDTEXT>();
             t.nMinWidth = t.nMinHeight = 1;
             t.nMaxBlackPercent = 100;
             return KsInvertedText(b, &t, nullptr, nullptr);
         }},
        {"KsDotRemove",
         [](struct_VORX_Bitmap *b) {
             tagDOTREMOVE d = Structure<tagDOTREMOVE>();
             d.nMinWidth = d.nMinHeight = 1;
             d.nMaxWidth = d.nMaxHeight = 2;
             return KsDotRemove(b, &d, nullptr, nullptr);
         }},
        {"KsHolePunchRemove",
         [](struct_VORX_Bitmap *b) {
             tagHOLEPUNCH h = Structure<tagHOLEPUNCH>();
             h.nMinHoleCount = 2;
             h.nMaxHoleCount = 4;
             h.nMinHoleWidth = h.nMinHoleHeight = 1;
             h.nMaxHoleWidth = h.nMaxHoleHeight = 2;
             h.uLocation = HOLE_LOCATION_LEFT;
             return KsHolePunchRemove(b, &h, nullptr, nullptr);
         }},
    };
}

struct_VORX_Bitmap OneByteRecord(uint8_t *byte, int width, int bitsPerPixel) {
    struct_VORX_Bitmap r{};
    r.uStructSize = VORX_BITMAP_SIZE;
    r.pBits = byte;
    r.nBytesPerLine = 1;
    r.nWidth = width;
    r.nHeight = 1;
    r.nBitsPerPixel = bitsPerPixel;
    r.uFlags = BITMAP_ALLOCATED;
    r.nXResolution = r.nYResolution = 300;
    return r;
}

TEST(HostileSizes, APageWhoseRowBytesWouldWrapIsNoBitmapEverywhere) {
    for (int width : {INT_MAX, INT_MAX - 6}) {
        uint8_t byte = 0x5A;
        struct_VORX_Bitmap rec = OneByteRecord(&byte, width, 1);
        for (const auto &[name, call] : EntryPoints()) {
            EXPECT_EQ(call(&rec), -2) << name << " width " << width;
            EXPECT_EQ(byte, 0x5A) << name;
        }
        CKsBitmap preview;
        EXPECT_EQ(preview.CopyFrom(&rec), 0) << "preview copy, width " << width;
    }
    // 2^27 pixels of 32 bits are 2^32 bits: a 32-bit product wraps to 0.
    uint8_t byte = 0;
    struct_VORX_Bitmap colour = OneByteRecord(&byte, 1 << 27, 32);
    CKsBitmap preview;
    EXPECT_EQ(preview.CopyFrom(&colour), 0);
}

TEST(HostileSizes, AnImageBeyondTheAddressSpaceIsOutOfMemory) {
    if (sizeof(void *) < 8) {
        // 1 x 600,000,000: rows of 8 bytes make 4.8 GB, which a 32-bit
        // product wraps to about 505 MB.
        EXPECT_THROW(ks::BitImage(1, 600'000'000), std::bad_alloc);
        EXPECT_THROW(ks::BitImage(1 << 30, 64), std::bad_alloc);
    } else {
        // x64: 2^59 and 2^48 bytes, beyond the 2^47 bytes of a process's
        // user address space (sizes that fit it are limited by memory only).
        EXPECT_THROW(ks::BitImage(INT_MAX, INT_MAX), std::bad_alloc);
        EXPECT_THROW(ks::BitImage(INT_MAX, 1 << 20), std::bad_alloc);
    }
}

}  // namespace

namespace {

// A checkerboard holds the most runs and, in 4-connectivity, the most
// components a page can: labelled whole, one of 16384 x 16384 needs more
// memory than a 32-bit process has. The page owns its pixels and keeps a
// copy to tell that an effect left it as it was.
struct CheckerboardPage {
    static constexpr int kSide = 16384;
    static constexpr int kStride = kSide / 8;
    std::vector<uint8_t> bits;
    std::vector<uint8_t> original;
    struct_VORX_Bitmap rec{};

    explicit CheckerboardPage(int dpi) : bits(static_cast<size_t>(kStride) * kSide) {
        for (int y = 0; y < kSide; ++y)
            std::memset(bits.data() + static_cast<size_t>(y) * kStride, (y & 1) ? 0x55 : 0xAA, kStride);
        original = bits;
        rec = ks::HostBitmap(bits.data(), kStride, kSide, kSide, 1, dpi);
    }
};

TEST(HostileSizes, AWorstCasePageIsDoneOrOutOfMemoryWithThePageAsItWas) {
    CheckerboardPage page(300);
    tagHOLEPUNCH h = Structure<tagHOLEPUNCH>();
    h.uFlags = HOLE_CUSTOM_SIZE;  // a greatest size of the page: the whole page is searched
    h.nMinHoleCount = 2;
    h.nMaxHoleCount = 4;
    h.nMinHoleWidth = h.nMinHoleHeight = 1;
    h.nMaxHoleWidth = h.nMaxHoleHeight = CheckerboardPage::kSide;
    h.uLocation = HOLE_LOCATION_LEFT;
    const int result = KsHolePunchRemove(&page.rec, &h, nullptr, nullptr);
    EXPECT_TRUE(result == 1 || result == -1) << result;
    if (result == -1) EXPECT_TRUE(page.bits == page.original) << "out of memory changed the page";
}

// Dot removal on the same page: every black pixel is a component of its
// own, 134 million of them. Labelled as they close, they need 4 bytes a
// label (537 MB, in blocks) and nothing per component: a 32-bit process
// finishes it.
TEST(DotWorstPage, CheckerboardIsDone) {
    CheckerboardPage page(600);
    tagDOTREMOVE d = Structure<tagDOTREMOVE>();
    d.nMinWidth = d.nMinHeight = 1;
    d.nMaxWidth = d.nMaxHeight = 5;  // defaults: DOT_USE_SIZE clear
    const int result = KsDotRemove(&page.rec, &d, nullptr, nullptr);
    RecordProperty("result", result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(page.bits == page.original) << "a field of dots lost pixels";
}

// Line removal on the same page with every setting at its largest: every
// one of its 134 million runs is part of a line.
TEST(LineWorstPage, CheckerboardIsDoneOrOutOfMemoryWithThePageAsItWas) {
    CheckerboardPage page(600);
    tagLINEREMOVE l = Structure<tagLINEREMOVE>();
    l.uFlags = LINE_USE_GAP | LINE_USE_VARIANCE;
    l.nMinLineLength = 10;
    l.nMaxLineWidth = 100;
    l.nWallHeight = l.nGapLength = l.nVariance = 32767;
    l.nMaxWallPercent = 100;
    l.uRemoveType = LINE_REMOVE_HORIZONTAL;
    const int result = KsLineRemove(&page.rec, &l, nullptr, nullptr);
    RecordProperty("result", result);
    EXPECT_TRUE(result == 1 || result == -1) << result;
    if (result == -1) EXPECT_TRUE(page.bits == page.original) << "out of memory changed the page";
}

}  // namespace

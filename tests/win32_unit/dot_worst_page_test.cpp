// dot_worst_page_test.cpp - dot removal in the 32-bit product on the page
// with the most components a page can have: done, or out of memory with the
// page as it was, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/ks_effects.h"

namespace {

// A checkerboard in 4-connectivity makes every black pixel a component of
// its own: 134 million of them on 16384 x 16384 pixels, whose labels need
// more memory than a 32-bit process has.
TEST(DotWorstPage, CheckerboardIsDoneOrOutOfMemoryWithThePageAsItWas) {
    constexpr int kSide = 16384;
    constexpr int kStride = kSide / 8;
    std::vector<uint8_t> bits(static_cast<size_t>(kStride) * kSide);
    for (int y = 0; y < kSide; ++y)
        std::memset(bits.data() + static_cast<size_t>(y) * kStride, (y & 1) ? 0x55 : 0xAA, kStride);
    const std::vector<uint8_t> original = bits;
    struct_VORX_Bitmap rec{};
    rec.uStructSize = VORX_BITMAP_SIZE;
    rec.pBits = bits.data();
    rec.nBytesPerLine = kStride;
    rec.nWidth = rec.nHeight = kSide;
    rec.nBitsPerPixel = 1;
    rec.uFlags = BITMAP_ALLOCATED;
    rec.nXResolution = rec.nYResolution = 600;
    tagDOTREMOVE d{};
    d.uStructSize = sizeof d;
    d.nMinWidth = d.nMinHeight = 1;
    d.nMaxWidth = d.nMaxHeight = 5;  // defaults: DOT_USE_SIZE clear
    const int result = KsDotRemove(&rec, &d, nullptr, nullptr);
    RecordProperty("result", result);
    EXPECT_TRUE(result == 1 || result == -1) << result;
    if (result == -1) EXPECT_TRUE(bits == original) << "out of memory changed the page";
}

}  // namespace

// smooth_sizes_test.cpp - smoothing a page whose working copy does not fit
// the 32-bit address space: a 1 x 600,000,000 page (600 MB of the host's,
// reserved but hardly touched) needs rows of 8 bytes in the effect's copy,
// 4.8 GB, which a 32-bit size product wraps to about 505 MB. The effect
// must say out of memory and leave the page as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include "imaging/ks_effects.h"
#include "tools/support/host_bitmap.h"

namespace {

constexpr int kTallPageRows = 540'000'000;  // 4.32 GB in rows of 8 bytes

TEST(SmoothSizes, APageWhoseCopyWouldWrapIsOutOfMemoryAndUnchanged) {
    // In a 64-bit process the copy fits the address space and nothing wraps:
    // the page would be processed, given the memory.
    if (sizeof(void *) >= 8) GTEST_SKIP() << "a 32-bit address-space case";
    void *pixels = VirtualAlloc(nullptr, kTallPageRows, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (pixels == nullptr) GTEST_SKIP() << "600 MB of address space not available";
    auto *bytes = static_cast<uint8_t *>(pixels);
    // A bump on the left edge near the top and near the bottom: work for the
    // effect if it ever ran, and the bytes to check afterwards.
    for (int y : {10, 11, 12, kTallPageRows - 13, kTallPageRows - 12}) bytes[y] = 0x80;
    struct_VORX_Bitmap rec = ks::HostBitmap(pixels, 1, 1, kTallPageRows, 1, 300);
    tagSMOOTH s{};
    s.uStructSize = sizeof s;
    s.nLength = 2;
    s.uFlags = SMOOTH_FAVOR;
    EXPECT_EQ(KsSmooth(&rec, &s, nullptr, nullptr), -1);
    for (int y : {10, 11, 12, kTallPageRows - 13, kTallPageRows - 12}) EXPECT_EQ(bytes[y], 0x80) << y;
    EXPECT_EQ(bytes[0], 0);
    VirtualFree(pixels, 0, MEM_RELEASE);
}

}  // namespace

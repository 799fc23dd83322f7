// worst_pages_test.cpp - each effect's processing entry point in the 32-bit
// build on the page that costs it most (tools/memory/worst_pages.h): the
// result is done or out of memory, and out of memory leaves the page as it
// was. The pages are small, so the suite stays quick; bench/worst_cases
// measures the same cases on 600-dpi A3 pages natively. Dot and line
// removal, whose memory is bounded well below what a 32-bit process has,
// run on a 600-dpi A3 checkerboard (35 million components) and must
// finish; so must inverted text on its worst page.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../tools/memory/worst_pages.h"
#include "imaging/ks_effects.h"

namespace {

constexpr int kSide = 1024;
// 600-dpi A3, the pages bench/worst_cases measures.
constexpr int kA3Width600 = 7016, kA3Height600 = 9921;

template <class T>
T Structure() {
    T s{};
    s.uStructSize = sizeof s;
    return s;
}

// Hole removal with every size from 1 to the greatest accepted, on every
// edge (a location is given, as the record must have one, but not used).
tagHOLEPUNCH GreatestHoleSize() {
    tagHOLEPUNCH h = Structure<tagHOLEPUNCH>();
    h.uFlags = HOLE_CUSTOM_SIZE;
    h.nMinHoleCount = 2;
    h.nMaxHoleCount = 4;
    h.nMinHoleWidth = h.nMinHoleHeight = 1;
    h.nMaxHoleWidth = h.nMaxHoleHeight = 32767;
    h.uLocation = HOLE_LOCATION_LEFT;
    return h;
}

// The caller's bitmap record over owned pixels, 1 or 24 bits.
struct HostPage {
    std::vector<uint8_t> bits;
    struct_VORX_Bitmap rec{};

    HostPage(const std::string &name, bool photo, int width, int height) {
        ks::BitImage page = ks::worst::MakePage(name, width, height);
        std::ptrdiff_t stride = 0;
        if (photo) {
            bits = ks::worst::PhotoOf(page, stride);
        } else {
            stride = static_cast<std::ptrdiff_t>(page.View().RowBytes());
            bits.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
            for (int y = 0; y < height; ++y) std::memcpy(bits.data() + y * stride, page.Row(y), page.View().RowBytes());
        }
        rec.uStructSize = VORX_BITMAP_SIZE;
        rec.pBits = bits.data();
        rec.nBytesPerLine = static_cast<int>(stride);
        rec.nWidth = width;
        rec.nHeight = height;
        rec.nBitsPerPixel = photo ? 24 : 1;
        rec.uFlags = BITMAP_ALLOCATED;
        rec.nXResolution = rec.nYResolution = 600;
    }
};

struct WorstCase {
    const char *effect;
    const char *page;
    bool photo;
    std::function<int(struct_VORX_Bitmap *)> run;
    int width = kSide, height = kSide;
    bool mustFinish = false;  // out of memory is a fault, not an answer
};

std::vector<WorstCase> Cases() {
    return {
        {"KsSmooth, length 8", "noise20", false,
         [](struct_VORX_Bitmap *b) {
             tagSMOOTH s = Structure<tagSMOOTH>();
             s.uFlags = SMOOTH_FAVOR;
             s.nLength = 8;
             return KsSmooth(b, &s, nullptr, nullptr);
         }},
        {"KsLineRemove, horizontal", "checker", false,
         [](struct_VORX_Bitmap *b) {
             tagLINEREMOVE l = Structure<tagLINEREMOVE>();
             l.nMinLineLength = 50;
             l.nMaxLineWidth = 8;
             l.nWallHeight = 10;
             l.nMaxWallPercent = 50;
             l.uRemoveType = LINE_REMOVE_HORIZONTAL;
             return KsLineRemove(b, &l, nullptr, nullptr);
         },
         kA3Width600, kA3Height600, true},
        {"KsBorderRemove", "checker", false,
         [](struct_VORX_Bitmap *b) {
             tagBORDERREMOVE r = Structure<tagBORDERREMOVE>();
             r.uBorderToRemove = 0xF;
             r.nBorderPercent = 20;
             return KsBorderRemove(b, &r, nullptr, nullptr);
         }},
        {"KsInvertedText", "slits", false,
         [](struct_VORX_Bitmap *b) {
             tagINVERTEDTEXT t = Structure<tagINVERTEDTEXT>();
             t.nMinWidth = t.nMinHeight = 1;
             t.nMaxBlackPercent = 100;
             return KsInvertedText(b, &t, nullptr, nullptr);
         },
         kSide, kSide, true},
        {"KsDotRemove, 4-connected", "checker", false,
         [](struct_VORX_Bitmap *b) {
             tagDOTREMOVE d = Structure<tagDOTREMOVE>();
             d.nMinWidth = d.nMinHeight = 1;
             d.nMaxWidth = d.nMaxHeight = 5;
             return KsDotRemove(b, &d, nullptr, nullptr);
         },
         kA3Width600, kA3Height600, true},
        {"KsHolePunchRemove, greatest size the page", "stripes", false,
         [](struct_VORX_Bitmap *b) {
             tagHOLEPUNCH h = GreatestHoleSize();
             return KsHolePunchRemove(b, &h, nullptr, nullptr);
         }},
        {"KsRemoveRedeye, threshold 0", "checker", true,
         [](struct_VORX_Bitmap *b) { return KsRemoveRedeye(b, 0, 0, 100, nullptr, nullptr); }},
    };
}

TEST(WorstPages, EveryEffectIsDoneOrOutOfMemoryWithThePageAsItWas) {
    for (const WorstCase &c : Cases()) {
        HostPage page(c.page, c.photo, c.width, c.height);
        const std::vector<uint8_t> original = page.bits;
        const int result = c.run(&page.rec);
        if (c.mustFinish) EXPECT_EQ(result, 1) << c.effect << " on " << c.page;
        EXPECT_TRUE(result == 1 || result == -1) << c.effect << " on " << c.page << ": " << result;
        if (result == -1) EXPECT_TRUE(page.bits == original) << c.effect << ": out of memory changed the page";
    }
}

// Hole removal and red-eye keep within 256 MB beyond the page on every
// worst page (docs/reliability.md); in the 32-bit DLL they process the
// costliest of them at 600-dpi A3: hole removal with the greatest size
// 32767 on 20 % noise (its largest peak), red-eye at threshold 0 on a
// checkerboard photo, and with a region over the whole photo on the slit
// page (every red pixel changes, and the old bytes of each are kept until
// the write pass ends).
TEST(WorstPages, HolesAndRedeyeProcessTheirCostliestA3Pages) {
    {
        HostPage page("noise20", false, kA3Width600, kA3Height600);
        tagHOLEPUNCH h = GreatestHoleSize();
        EXPECT_EQ(KsHolePunchRemove(&page.rec, &h, nullptr, nullptr), 1);
    }
    for (const bool region : {false, true}) {
        HostPage page(region ? "slits" : "checker", true, kA3Width600, kA3Height600);
        page.rec.hRgn = region ? CreateRectRgn(0, 0, kA3Width600, kA3Height600) : nullptr;
        EXPECT_EQ(KsRemoveRedeye(&page.rec, 0, 0, 100, nullptr, nullptr), 1) << (region ? "region" : "no region");
        if (page.rec.hRgn) DeleteObject(page.rec.hRgn);
    }
}

// Inverted text keeps within its bound on every worst page of 600-dpi A3,
// so the 32-bit DLL does the work instead of running out of memory.
TEST(WorstPages, InvertedTextIsDoneOnEveryA3WorstPage) {
    for (const std::string &name : ks::worst::PageNames()) {
        HostPage page(name, false, kA3Width600, kA3Height600);
        tagINVERTEDTEXT t = Structure<tagINVERTEDTEXT>();
        t.nMinWidth = t.nMinHeight = 1;
        t.nMaxBlackPercent = 100;
        EXPECT_EQ(KsInvertedText(&page.rec, &t, nullptr, nullptr), 1) << name;
    }
}

}  // namespace

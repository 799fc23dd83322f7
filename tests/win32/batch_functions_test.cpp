// batch_functions_test.cpp - cleandlg_batch.dll through its import library,
// as a batch host calls it: the processing functions change the page, report
// rising progress, and a stop from the callback leaves the page as it was.
#include <gtest/gtest.h>

#include <vector>

#include "batch/cleandlg_batch.h"
#include "test_records.h"

namespace {

// A page with a bump on a bar and a speck: something for smoothing to do.
test::Page RoughPage() {
    // The bar covers x 8 to 55 and y 20 to 29, ten rows deep, so the bump at (30, 19) touches its
    // top edge and has white on both sides.
    test::Page page(64, 48);
    for (int y = 20; y < 30; ++y)
        for (int x = 8; x < 56; ++x) test::SetPixel(page, x, y);
    test::SetPixel(page, 30, 19);  // a 1-pixel bump on the bar's top edge
    return page;
}

// The callback is a plain function pointer, so Report is static and finds its log through the user
// pointer; each call must therefore be given the address of a live ProgressLog.
struct ProgressLog {
    std::vector<int> percents;
    int stopAtCall = -1;  // 0-based call that answers stop; -1 never
    static int CALLBACK Report(int percent, void *self) {
        auto *log = static_cast<ProgressLog *>(self);
        log->percents.push_back(percent);
        // The percent is stored first, so size() - 1 is the index of the current call. With
        // stopAtCall 2 the third call sees 3 - 1 == 2 and answers 0, which asks for a stop; with
        // -1 no index matches and each call answers 1.
        return static_cast<int>(log->percents.size()) - 1 == log->stopAtCall ? 0 : 1;
    }
};

// The aux bitmap belongs to the caller because the record is returned by value: an address of a
// local in here would dangle once the function returned.
tagSMOOTH SmoothLength2(struct_VORX_Bitmap *aux) {
    tagSMOOTH smooth{};
    test::FillEffectFrame(smooth, aux);
    smooth.nLength = 2;
    smooth.uFlags = SMOOTH_FAVOR;
    return smooth;
}

}  // namespace

TEST(BatchFunctions, SmoothChangesThePageAndReportsRisingProgressTo100) {
    test::Page page = RoughPage();
    // A full copy of the pixel buffer, so that a change anywhere on the page shows up.
    const std::vector<unsigned char> before = page.pixels;
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    tagSMOOTH smooth = SmoothLength2(&aux);
    ProgressLog log;
    EXPECT_EQ(KsBatchSmooth(&page.bitmap, &smooth, ProgressLog::Report, &log), KSBATCH_DONE);
    EXPECT_NE(page.pixels, before);
    EXPECT_FALSE(test::Black(page, 30, 19));
    // Fatal on purpose: back() on an empty vector below would be undefined.
    ASSERT_FALSE(log.percents.empty());
    // Neighbours may be equal: 40, 40, 41 passes and 41, 40 fails.
    for (size_t i = 1; i < log.percents.size(); ++i) EXPECT_GE(log.percents[i], log.percents[i - 1]);
    EXPECT_EQ(log.percents.back(), 100);
}

TEST(BatchFunctions, AStopFromTheCallbackLeavesThePageAsItWas) {
    // Stops once at the very first report and once at the third, after the work has had time to
    // advance. Page and log are built anew for each round.
    for (int stopAt : {0, 2}) {
        test::Page page = RoughPage();
        const std::vector<unsigned char> before = page.pixels;
        struct_VORX_Bitmap aux{};
        aux.uStructSize = VORX_BITMAP_SIZE;
        tagSMOOTH smooth = SmoothLength2(&aux);
        ProgressLog log;
        log.stopAtCall = stopAt;
        EXPECT_EQ(KsBatchSmooth(&page.bitmap, &smooth, ProgressLog::Report, &log), KSBATCH_STOPPED) << stopAt;
        EXPECT_EQ(page.pixels, before) << stopAt;
        // The call that answers stop is counted too, so stopAt 2 must give exactly three entries;
        // a fourth would mean the callback was called again after its refusal.
        EXPECT_EQ(log.percents.size(), static_cast<size_t>(stopAt) + 1) << "no report after the stop";
    }
}

TEST(BatchFunctions, LineRemovalThenTheSpareBuffersGoBack) {
    test::Page page(200, 40);
    for (int x = 10; x < 190; ++x) test::SetPixel(page, x, 20);  // a ruled line
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    tagLINEREMOVE lines{};
    test::FillEffectFrame(lines, &aux);
    lines.nMinLineLength = 100;
    lines.nMaxLineWidth = 3;
    lines.nWallHeight = 8;
    lines.nMaxWallPercent = 30;
    lines.uRemoveType = LINE_REMOVE_HORIZONTAL;
    // Both the callback and its user pointer may be null; the work then runs without reports. The
    // line is 180 pixels long and one high, inside the limits of at least 100 long and at most 3
    // wide.
    EXPECT_EQ(KsBatchLineRemove(&page.bitmap, &lines, nullptr, nullptr), KSBATCH_DONE);
    EXPECT_EQ(test::CountBlack(page), 0);
    KsBatchReleaseBuffers();
    // The page is already blank here, so this run proves only that the function still succeeds
    // once the buffers were released.
    EXPECT_EQ(KsBatchLineRemove(&page.bitmap, &lines, nullptr, nullptr), KSBATCH_DONE) << "works again after";
}

TEST(BatchFunctions, RefuseWhatTheDialogsRefuse) {
    test::Page page = RoughPage();
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    tagSMOOTH smooth = SmoothLength2(&aux);
    EXPECT_EQ(KsBatchSmooth(nullptr, &smooth, nullptr, nullptr), KSBATCH_NO_BITMAP);
    EXPECT_EQ(KsBatchSmooth(&page.bitmap, nullptr, nullptr, nullptr), KSBATCH_BAD_PARAMS);
    smooth.nLength = 0;
    EXPECT_EQ(KsBatchSmooth(&page.bitmap, &smooth, nullptr, nullptr), KSBATCH_BAD_PARAMS);
    test::Page colour(16, 16, 24);
    EXPECT_EQ(KsBatchSmooth(&colour.bitmap, &smooth, nullptr, nullptr), KSBATCH_BAD_PARAMS);
    // Red-eye takes the colour page and refuses a lightness out of range.
    EXPECT_EQ(KsBatchRemoveRedeye(&colour.bitmap, RGB(0, 0, 0), 120, 100, nullptr, nullptr), KSBATCH_DONE);
    // Only the lightness differs from the accepted call above, 501 against 100, so the refusal has
    // to come from it.
    EXPECT_EQ(KsBatchRemoveRedeye(&colour.bitmap, RGB(0, 0, 0), 120, 501, nullptr, nullptr), KSBATCH_BAD_PARAMS);
}

TEST(BatchFunctions, AreExportedByNameAndOrdinalBesideTheSevenDialogs) {
    // This finds a module that is already loaded and takes no reference, so there is nothing to
    // free.
    HMODULE batch = GetModuleHandleW(L"cleandlg_batch.dll");
    ASSERT_NE(batch, nullptr);
    const char *names[] = {"KsBatchRemoveRedeye", "KsBatchSmooth",       "KsBatchLineRemove",     "KsBatchBorderRemove",
                           "KsBatchInvertedText", "KsBatchDotRemove",    "KsBatchHolePunchRemove"};
    // The array order is the ordinal order: index 0 is 200 and index 6 is 206. The null check
    // matters, since two failed lookups would compare equal.
    for (int i = 0; i < 7; ++i) {
        FARPROC byName = GetProcAddress(batch, names[i]);
        EXPECT_NE(byName, nullptr) << names[i];
        EXPECT_EQ(byName, GetProcAddress(batch, MAKEINTRESOURCEA(200 + i))) << names[i];
    }
    EXPECT_NE(GetProcAddress(batch, "KsBatchReleaseBuffers"), nullptr);
}

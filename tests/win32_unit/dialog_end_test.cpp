// dialog_end_test.cpp - what a dialog leaves behind when it ends: the spare
// page buffers the effects keep between preview runs go with it.
#include <gtest/gtest.h>

#include "dialogs/line_removal/line_removal_dlg.h"
#include "imaging/ks_effects.h"
#include "imaging_test_support.h"
#include "processing/working_buffers.h"

namespace {

// A ruled line across a page with a speck: line removal and dot removal
// both have work to do.
imgtest::BitPage RuledPage() {
    std::vector<std::string> rows(24, std::string(40, '.'));
    rows[10] = std::string(40, '#');
    rows[3][5] = '#';
    return imgtest::BitPage(rows);
}

TEST(DialogEnd, TheEffectsSpareBuffersGoWithTheDialog) {
    imgtest::BitPage page = RuledPage();
    struct_VORX_Bitmap aux{};
    aux.uStructSize = VORX_BITMAP_SIZE;
    ks::ReleaseWorkingBuffers();
    {
        CLineRemoveDlg dialog(&page.rec, nullptr, 0);
        // What the dialog's previews and its OK run while it lives.
        tagLINEREMOVE line{};
        line.uStructSize = sizeof line;
        line.nMinLineLength = 20;
        line.nMaxLineWidth = 2;
        line.nWallHeight = 2;
        line.uRemoveType = LINE_REMOVE_HORIZONTAL;
        line.pAuxBitmap = &aux;
        line.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
        ASSERT_EQ(KsLineRemove(&page.rec, &line, nullptr, nullptr), 1);
        tagDOTREMOVE dot{};
        dot.uStructSize = sizeof dot;
        dot.nMinWidth = dot.nMinHeight = 1;
        dot.nMaxWidth = dot.nMaxHeight = 2;
        dot.uFlags = DOT_USE_SIZE;
        dot.pAuxBitmap = &aux;
        dot.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
        ASSERT_EQ(KsDotRemove(&page.rec, &dot, nullptr, nullptr), 1);
        EXPECT_TRUE(ks::WorkingBuffersHeld()) << "kept for the next preview run";
    }
    EXPECT_FALSE(ks::WorkingBuffersHeld());
    EXPECT_FALSE(page.Black(20, 10)) << "the line went";
}

}  // namespace

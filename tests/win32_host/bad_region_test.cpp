// bad_region_test.cpp - a bitmap whose hRgn is not a region (deleted, a
// made-up value, a pen). The preview could not show it and the processing
// on OK would refuse it, so every export refuses it with -2 before the
// dialog, whenever it looks at the bitmap; the record and the bitmap stay as
// they were. A real region, and no region, pass.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host_library.h"

namespace {

using host::ExportInfo;
using host::kExports;

class BadRegion : public ::testing::TestWithParam<int> {};

TEST_P(BadRegion, IsRefusedBeforeTheDialogForPreviewAndProcessingAlike) {
    const ExportInfo &e = kExports[GetParam()];
    host::Library library;
    ASSERT_TRUE(library.Loaded());
    HRGN deleted = CreateRectRgn(0, 0, 10, 10);
    DeleteObject(deleted);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HRGN real = CreateRectRgn(2, 2, 20, 20);
    const struct {
        const char *what;
        HRGN region;
        int expected;  // with a null owner: -150 means every bitmap test passed
    } cases[] = {
        {"a deleted region", deleted, KSDLG_ERR_NO_BITMAP},
        {"a made-up handle", reinterpret_cast<HRGN>(static_cast<ULONG_PTR>(0x0badf00du)), KSDLG_ERR_NO_BITMAP},
        {"a pen", reinterpret_cast<HRGN>(pen), KSDLG_ERR_NO_BITMAP},
        {"a region", real, KSDLG_ERR_NO_DIALOG},
        {"no region", nullptr, KSDLG_ERR_NO_DIALOG},
    };
    const int bitsPerPixel = e.document ? 1 : 24;
    for (const auto &c : cases) {
        for (unsigned flags : {DLG_SHOW_PREVIEW, DLG_PROCESS_BITMAP, DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP}) {
            SCOPED_TRACE(testing::Message() << c.what << ", flags " << flags);
            test::Page page(64, 48, bitsPerPixel);
            page.bitmap.hRgn = c.region;
            test::Records records(&page.bitmap, flags);
            void *record = e.record(records);
            const std::vector<unsigned char> before(static_cast<unsigned char *>(record),
                                                    static_cast<unsigned char *>(record) + e.size);
            struct_VORX_Bitmap bitmapBefore;
            test::CopyBytes(bitmapBefore, page.bitmap);
            EXPECT_EQ(library.Call(e, nullptr, record), c.expected);
            EXPECT_EQ(std::memcmp(before.data(), record, e.size), 0);
            EXPECT_EQ(std::memcmp(&bitmapBefore, &page.bitmap, sizeof bitmapBefore), 0);
        }
    }
    EXPECT_EQ(GetObjectType(real), static_cast<DWORD>(OBJ_REGION));  // the caller's region is left alone
    DeleteObject(real);
    DeleteObject(pen);
}

INSTANTIATE_TEST_SUITE_P(EveryExport, BadRegion, ::testing::Range(0, host::kExportCount), host::ExportTestName);

}  // namespace

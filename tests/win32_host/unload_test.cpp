// unload_test.cpp - a host that loads the library, calls an export, unloads
// the library and goes on using its own window. Nothing of the library may
// stay on the owner window after an export returns (its procedure and its
// properties are as before the call), so the owner still answers once the
// library's code is gone; then a second load works as the first.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "host_library.h"

namespace {

using host::ExportInfo;
using host::kExports;

class UnloadTest : public ::testing::TestWithParam<int> {};

TEST_P(UnloadTest, OwnerCarriesNothingAndOutlivesTheLibrary) {
    const ExportInfo &e = kExports[GetParam()];
    HWND owner = host::MakeOwnerWindow();
    ASSERT_NE(owner, nullptr);
    const host::WindowSnapshot before = host::Snapshot(owner);
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(testing::Message() << e.name << ", load " << load);
        host::Library library;
        ASSERT_TRUE(library.Loaded());

        test::Page page;
        test::Records records(&page.bitmap, 0);
        bool drove = false;
        const int cancelled = test::RunModal([&] { return library.Call(e, owner, e.record(records)); },
                                             [](HWND dialog) { test::PressButton(dialog, IDCANCEL); }, &drove);
        // An export whose dialog is not in this build stops after its checks.
        EXPECT_EQ(cancelled, drove ? KSDLG_RESULT_CANCEL : KSDLG_ERR_NO_DIALOG);
        EXPECT_EQ(host::Snapshot(owner), before) << "after Cancel";

        test::Records spoiled(&page.bitmap, 0);
        const int refusal = e.spoil(spoiled);
        EXPECT_EQ(library.Call(e, owner, e.record(spoiled)),
                  drove || !e.document ? refusal : KSDLG_ERR_NO_DIALOG);
        EXPECT_EQ(host::Snapshot(owner), before) << "after a refusal";

        library.Unload();
        EXPECT_TRUE(host::OwnerStillAnswers(owner));
    }
    EXPECT_TRUE(DestroyWindow(owner));
}

INSTANTIATE_TEST_SUITE_P(EveryExport, UnloadTest, ::testing::Range(0, host::kExportCount), host::ExportTestName);

}  // namespace

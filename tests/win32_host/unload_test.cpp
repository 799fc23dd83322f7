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

// The host drops its only reference to the library while a dialog of the
// library is up (FreeLibrary from the help callback): the library stays
// resident (it is pinned), the call still ends as Cancel, and the owner
// answers afterwards.
struct HelpUnload {
    HMODULE module = nullptr;
    int calls = 0;
};
void CALLBACK UnloadFromHelp(unsigned long, int, void *user) {
    auto *u = static_cast<HelpUnload *>(user);
    if (u->calls++ == 0) FreeLibrary(u->module);
}

TEST_P(UnloadTest, UnloadedFromTheHelpCallbackWhileTheDialogIsUp) {
    const ExportInfo &e = kExports[GetParam()];
    HWND owner = host::MakeOwnerWindow();
    host::Library library;
    ASSERT_TRUE(library.Loaded());
    // The help callback drops the host's only reference.
    HelpUnload unload;
    unload.module = library.Module();
    test::Page page;
    test::Records records(&page.bitmap, 0);
    void *record = e.record(records);
    host::TailOf(e, record).pfnHelpCallback = UnloadFromHelp;
    host::TailOf(e, record).pHelpCallBackUserData = &unload;
    bool drove = false;
    const int result = test::RunModal([&] { return library.Call(e, owner, record); },
                                      [](HWND dialog) {
                                          test::PressButton(dialog, IDHELP);
                                          test::PressButton(dialog, IDCANCEL);
                                      },
                                      &drove);
    if (drove) {
        EXPECT_EQ(unload.calls, 1);
        EXPECT_EQ(result, KSDLG_RESULT_CANCEL);
        library.Forget();
    } else {
        library.Unload();  // no dialog for this export in the build
    }
    EXPECT_TRUE(host::OwnerStillAnswers(owner));
    EXPECT_TRUE(DestroyWindow(owner));
}

INSTANTIATE_TEST_SUITE_P(EveryExport, UnloadTest, ::testing::Range(0, host::kExportCount), host::ExportTestName);

}  // namespace

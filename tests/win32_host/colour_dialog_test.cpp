// colour_dialog_test.cpp - a host timer that destroys its own window, or
// the effect dialog, while the system colour dialog of one of the dialog's
// colour pickers is open. The call ends with -150, and the heaps are
// sound afterwards: under Wine's heap checking (CTest runs this suite once
// more with WINEDEBUG=warn+heap) a write into a freed block shows here.
#include <gtest/gtest.h>

#include "colour_dialog_teardown.h"
#include "dialog_driver.h"
#include "host_library.h"

namespace {

using host::ExportInfo;
using host::kExports;

BOOL CALLBACK FindPicker(HWND w, LPARAM out) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (lstrcmpiW(cls, L"Button") == 0 && (GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW) {
        *reinterpret_cast<HWND *>(out) = w;
        return FALSE;
    }
    return TRUE;
}

bool HeapsAreSound() {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    bool sound = true;
    for (DWORD h = 0; h < count && h < 256; ++h) sound = HeapValidate(heaps[h], 0, nullptr) && sound;
    return sound;
}

class ColourDialog : public ::testing::TestWithParam<int> {};

TEST_P(ColourDialog, OwnerOrDialogDestroyedUnderIt) {
    const ExportInfo &e = kExports[GetParam()];
    host::Library library;
    ASSERT_TRUE(library.Loaded());
    for (bool destroyOwner : {true, false}) {
        SCOPED_TRACE(destroyOwner ? "the host's window destroyed" : "the effect dialog destroyed");
        HWND owner = host::MakeOwnerWindow();
        test::Page page(64, 48, e.document ? 1 : 24);
        test::Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        test::ColourDialogTeardown teardown;
        HWND effectDialog = nullptr;
        bool picked = false;
        bool drove = false;
        const int result = test::RunModal([&] { return library.Call(e, owner, e.record(records)); },
                                          [&](HWND dialog) {
                                              HWND picker = nullptr;
                                              EnumChildWindows(dialog, FindPicker, reinterpret_cast<LPARAM>(&picker));
                                              if (picker == nullptr) {
                                                  test::PressButton(dialog, IDCANCEL);
                                                  return;
                                              }
                                              picked = true;
                                              effectDialog = dialog;
                                              teardown.colourDialogOwner = dialog;
                                              teardown.victim = destroyOwner ? owner : dialog;
                                              EnableWindow(picker, TRUE);  // whatever its check box says
                                              teardown.Start();
                                              SendMessageW(picker, BM_CLICK, 0, 0);
                                          },
                                          &drove);
        if (!drove) {
            EXPECT_EQ(result, KSDLG_ERR_NO_DIALOG);  // no dialog for this export in the build
        } else if (picked) {
            EXPECT_TRUE(teardown.colourDialogSeen);
            EXPECT_EQ(result, KSDLG_ERR_NO_DIALOG);
            EXPECT_FALSE(IsWindow(effectDialog));
        }
        EXPECT_TRUE(HeapsAreSound());
        if (IsWindow(owner)) {
            EXPECT_TRUE(IsWindowEnabled(owner));
            DestroyWindow(owner);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryExport, ColourDialog, ::testing::Range(0, host::kExportCount), host::ExportTestName);

}  // namespace

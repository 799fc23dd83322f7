// hostile_owner_test.cpp - owners a careless host may hand in, and dialogs
// that a host destroys under the library.
//
// An owner that is not a window (HWND_MESSAGE, HWND_BROADCAST, a destroyed
// window, a made-up value) or a message-only window is refused with -150
// at once: no dialog is made that nobody could reach. A dialog destroyed
// from outside (a host timer, the help callback) ends the call with -150
// and the owner enabled again, as Cancel leaves it. Owners of every other
// kind (a child window, a hidden or minimised one, one of another thread)
// get their dialog and keep nothing of it.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "host_library.h"

namespace {

using host::ExportInfo;
using host::kExports;

// Ends any dialog of this thread, message-only ones included, so that a
// call that made an unreachable dialog fails instead of hanging.
struct StrayDialogs {
    bool found = false;
};
StrayDialogs *g_stray = nullptr;

BOOL CALLBACK EndThreadDialog(HWND w, LPARAM) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0) {
        g_stray->found = true;
        EndDialog(w, IDCANCEL);
    }
    return TRUE;
}

void CALLBACK EndStrayDialogs(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), EndThreadDialog, 0);
    for (HWND w = nullptr; (w = FindWindowExW(HWND_MESSAGE, w, L"#32770", nullptr)) != nullptr;) {
        g_stray->found = true;
        EndDialog(w, IDCANCEL);
    }
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

HWND MessageOnlyWindow() {
    static const ATOM cls = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CleandlgMessageOnly";
        return RegisterClassW(&wc);
    }();
    return CreateWindowW(reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(cls)), L"", 0, 0, 0, 0, 0,
                         HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
}

class HostileOwner : public ::testing::TestWithParam<int> {};

TEST_P(HostileOwner, AnythingButAWindowIsRefusedAtOnce) {
    const ExportInfo &e = kExports[GetParam()];
    host::Library library;
    ASSERT_TRUE(library.Loaded());
    HWND destroyed = host::MakeOwnerWindow();
    DestroyWindow(destroyed);
    HWND messageOnly = MessageOnlyWindow();
    ASSERT_NE(messageOnly, nullptr);
    const struct {
        const char *what;
        HWND owner;
    } owners[] = {
        {"HWND_MESSAGE", HWND_MESSAGE},
        {"HWND_BROADCAST", HWND_BROADCAST},
        {"a destroyed window", destroyed},
        {"a made-up handle", reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x4B5A1230u))},
        {"a message-only window", messageOnly},
    };
    for (const auto &o : owners) {
        SCOPED_TRACE(o.what);
        test::Page page;
        test::Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        StrayDialogs stray;
        g_stray = &stray;
        const UINT_PTR timer = SetTimer(nullptr, 0, 2000, EndStrayDialogs);
        EXPECT_EQ(library.Call(e, o.owner, e.record(records)), KSDLG_ERR_NO_DIALOG);
        KillTimer(nullptr, timer);
        g_stray = nullptr;
        EXPECT_FALSE(stray.found) << "a dialog was made for it";
    }
    DestroyWindow(messageOnly);
}

INSTANTIATE_TEST_SUITE_P(EveryExport, HostileOwner, ::testing::Range(0, host::kExportCount), host::ExportTestName);

// A window on a thread of its own that pumps its messages until WM_QUIT.
class OwnerOnAnotherThread {
public:
    OwnerOnAnotherThread() {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &Run, this, 0, &threadId_);
        WaitForSingleObject(ready_, 5000);
    }
    ~OwnerOnAnotherThread() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
        CloseHandle(ready_);
    }
    OwnerOnAnotherThread(const OwnerOnAnotherThread &) = delete;
    OwnerOnAnotherThread &operator=(const OwnerOnAnotherThread &) = delete;
    HWND Window() const { return window_; }

private:
    static DWORD WINAPI Run(void *self) {
        auto *o = static_cast<OwnerOnAnotherThread *>(self);
        o->window_ = host::MakeOwnerWindow();
        SetEvent(o->ready_);
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
        DestroyWindow(o->window_);
        return 0;
    }
    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

class UsableOwner : public ::testing::TestWithParam<int> {};

// Owners a host may well use: a child window, a hidden or minimised
// window, a window of another thread of the process. Each gets its dialog,
// nothing stays on it, and its top-level window is enabled afterwards.
TEST_P(UsableOwner, OfEveryKindGetsItsDialogAndKeepsNothing) {
    const ExportInfo &e = kExports[GetParam()];
    host::Library library;
    ASSERT_TRUE(library.Loaded());
    HWND top = host::MakeOwnerWindow();
    HWND child = CreateWindowW(L"Static", L"", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, top, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    HWND hidden = host::MakeOwnerWindow();
    ShowWindow(hidden, SW_HIDE);
    HWND minimised = host::MakeOwnerWindow();
    ShowWindow(minimised, SW_SHOWMINNOACTIVE);
    OwnerOnAnotherThread other;
    ASSERT_NE(other.Window(), nullptr);
    const struct {
        const char *what;
        HWND owner;
    } owners[] = {
        {"a child window", child},
        {"a hidden window", hidden},
        {"a minimised window", minimised},
        {"a window of another thread", other.Window()},
    };
    for (const auto &o : owners) {
        SCOPED_TRACE(o.what);
        const host::WindowSnapshot before = host::Snapshot(o.owner);
        test::Page page;
        test::Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        bool drove = false;
        const int result = test::RunModal([&] { return library.Call(e, o.owner, e.record(records)); },
                                          [](HWND dialog) { test::PressButton(dialog, IDCANCEL); }, &drove);
        EXPECT_EQ(result, drove ? KSDLG_RESULT_CANCEL : KSDLG_ERR_NO_DIALOG);
        EXPECT_EQ(host::Snapshot(o.owner), before);
        EXPECT_TRUE(IsWindowEnabled(GetAncestor(o.owner, GA_ROOT)));
        if (!drove) break;  // no dialog for this export in the build
    }
    DestroyWindow(minimised);
    DestroyWindow(hidden);
    DestroyWindow(top);
}

INSTANTIATE_TEST_SUITE_P(EveryExport, UsableOwner, ::testing::Range(0, host::kExportCount), host::ExportTestName);

// The help callback of DestroyedFromOutside: destroys the dialog it is
// called from (the user data holds its handle).
void CALLBACK DestroyDialogFromHelp(unsigned long, int, void *user) { DestroyWindow(*static_cast<HWND *>(user)); }

class DestroyedDialog : public ::testing::TestWithParam<int> {};

TEST_P(DestroyedDialog, OwnerIsEnabledAgainOnEveryWayOut) {
    const ExportInfo &e = kExports[GetParam()];
    host::Library library;
    ASSERT_TRUE(library.Loaded());
    HWND owner = host::MakeOwnerWindow();
    enum class Way { Timer, HelpCallback, Cancel };
    for (Way way : {Way::Timer, Way::HelpCallback, Way::Cancel}) {
        SCOPED_TRACE(static_cast<int>(way));
        test::Page page;
        test::Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        void *record = e.record(records);
        HWND dialogSeen = nullptr;
        host::TailOf(e, record).pfnHelpCallback = DestroyDialogFromHelp;
        host::TailOf(e, record).pHelpCallBackUserData = &dialogSeen;
        bool drove = false;
        const int result = test::RunModal([&] { return library.Call(e, owner, record); },
                                          [&](HWND dialog) {
                                              dialogSeen = dialog;
                                              if (way == Way::Timer)
                                                  DestroyWindow(dialog);
                                              else if (way == Way::HelpCallback)
                                                  test::PressButton(dialog, IDHELP);
                                              else
                                                  test::PressButton(dialog, IDCANCEL);
                                          },
                                          &drove);
        if (!drove) {  // no dialog for this export in the build
            EXPECT_EQ(result, KSDLG_ERR_NO_DIALOG);
            break;
        }
        EXPECT_FALSE(IsWindow(dialogSeen));
        EXPECT_EQ(result, way == Way::Cancel ? KSDLG_RESULT_CANCEL : KSDLG_ERR_NO_DIALOG);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    DestroyWindow(owner);
}

INSTANTIATE_TEST_SUITE_P(EveryExport, DestroyedDialog, ::testing::Range(0, host::kExportCount),
                         host::ExportTestName);

}  // namespace
